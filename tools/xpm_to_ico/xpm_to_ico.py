#!/usr/bin/env python3
"""Writes the program icon (an XPM of the window's) as the Windows icon file the programs carry,
at build time, so that the exe never carries a picture drawn apart from the program's own.
Each size is a 32-bit image with alpha; sizes below the XPM's are averaged down from it.
  xpm_to_ico.py <icon.xpm> <output.ico> <size>...
"""
import re
import struct
import sys


def read_xpm(path):
    rows = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, count, per = (int(v) for v in rows[0].split()[:4])
    colours = {}
    for line in rows[1:1 + count]:
        key, definition = line[:per], line[per:].split()
        value = definition[definition.index("c") + 1]
        if value.lower() == "none":
            colours[key] = (0, 0, 0, 0)
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            colours[key] = (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
        else:
            sys.exit(f"xpm_to_ico: colour \"{value}\" is not #RRGGBB or None")
    pixels = [[colours[row[x * per:(x + 1) * per]] for x in range(width)]
              for row in rows[1 + count:1 + count + height]]
    if len(pixels) != height or any(len(row) != width for row in pixels):
        sys.exit(f"xpm_to_ico: {path} holds fewer pixels than it says")
    return width, height, pixels


def scaled(pixels, width, height, size):
    """The picture at size x size: each pixel the alpha-weighted mean of the source pixels it
    covers (nearest source pixel when enlarging)."""
    out = []
    for y in range(size):
        y0, y1 = y * height // size, max((y + 1) * height // size, y * height // size + 1)
        row = []
        for x in range(size):
            x0, x1 = x * width // size, max((x + 1) * width // size, x * width // size + 1)
            cover = [pixels[j][i] for j in range(y0, y1) for i in range(x0, x1)]
            alpha = sum(p[3] for p in cover)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            row.append(tuple(round(sum(p[c] * p[3] for p in cover) / alpha) for c in range(3)) +
                       (round(alpha / len(cover)),))
        out.append(row)
    return out


def icon_image(pixels, size):
    """A BITMAPINFOHEADER, the BGRA rows bottom up, then the AND mask (1 bit a pixel, rows padded
    to 32 bits), as an icon file holds each image."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(pixels) for p in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + colour + bytes(mask)


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: xpm_to_ico.py <icon.xpm> <output.ico> <size>...")
    width, height, pixels = read_xpm(sys.argv[1])
    sizes = [int(s) for s in sys.argv[3:]]
    if any(not 0 < s < 256 for s in sizes):
        sys.exit("xpm_to_ico: sizes are 1 to 255 pixels")
    images = [icon_image(scaled(pixels, width, height, s), s) for s in sizes]
    offset = 6 + 16 * len(images)
    data = struct.pack("<HHH", 0, 1, len(images))
    for s, image in zip(sizes, images):
        data += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(sys.argv[2], "wb") as out:
        out.write(data + b"".join(images))


if __name__ == "__main__":
    main()
