#!/usr/bin/env python3
"""Draws ZVSetup's pictures as XPM files into resources/: the program icon, the 36 game icons
(index = game code; each shows the game's abbreviation on a colour of its own) and the three tool
bitmaps. Plain Python 3 with a built-in bitmap font, so anyone can redraw them anywhere.

    python3 tools/make_icons.py [output-directory]    (default: resources/ beside this folder)
"""
import colorsys
import math
import os
import sys

# 5 x 7 capitals and digits.
FONT = {
    'A': ".###.|#...#|#...#|#####|#...#|#...#|#...#",
    'B': "####.|#...#|#...#|####.|#...#|#...#|####.",
    'C': ".###.|#...#|#....|#....|#....|#...#|.###.",
    'D': "###..|#..#.|#...#|#...#|#...#|#..#.|###..",
    'E': "#####|#....|#....|####.|#....|#....|#####",
    'F': "#####|#....|#....|####.|#....|#....|#....",
    'G': ".###.|#...#|#....|#.###|#...#|#...#|.####",
    'H': "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    'I': ".###.|..#..|..#..|..#..|..#..|..#..|.###.",
    'J': "..###|...#.|...#.|...#.|...#.|#..#.|.##..",
    'K': "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",
    'L': "#....|#....|#....|#....|#....|#....|#####",
    'M': "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",
    'N': "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#",
    'O': ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    'P': "####.|#...#|#...#|####.|#....|#....|#....",
    'Q': ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",
    'R': "####.|#...#|#...#|####.|#.#..|#..#.|#...#",
    'S': ".####|#....|#....|.###.|....#|....#|####.",
    'T': "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    'U': "#...#|#...#|#...#|#...#|#...#|#...#|.###.",
    'V': "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",
    'W': "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.",
    'X': "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",
    'Y': "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..",
    'Z': "#####|....#|...#.|..#..|.#...|#....|#####",
    '0': ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",
    '1': "..#..|.##..|..#..|..#..|..#..|..#..|.###.",
    '2': ".###.|#...#|....#|...#.|..#..|.#...|#####",
    '3': "#####|...#.|..#..|...#.|....#|#...#|.###.",
    '4': "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",
    '5': "#####|#....|####.|....#|....#|#...#|.###.",
    '6': "..##.|.#...|#....|####.|#...#|#...#|.###.",
    '7': "#####|....#|...#.|..#..|.#...|.#...|.#...",
    '8': ".###.|#...#|#...#|.###.|#...#|#...#|.###.",
    '9': ".###.|#...#|#...#|.####|....#|...#.|.##..",
    '#': ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#.",
}

# 4 x 7 forms for six-letter abbreviations, which would not fit the icon in the wide font.
NARROW = {
    'A': ".##.|#..#|#..#|####|#..#|#..#|#..#",
    'B': "###.|#..#|#..#|###.|#..#|#..#|###.",
    'C': ".##.|#..#|#...|#...|#...|#..#|.##.",
    'E': "####|#...|#...|###.|#...|#...|####",
    'F': "####|#...|#...|###.|#...|#...|#...",
    'G': ".##.|#..#|#...|#.##|#..#|#..#|.###",
    'H': "#..#|#..#|#..#|####|#..#|#..#|#..#",
    'I': "###.|.#..|.#..|.#..|.#..|.#..|###.",
    'M': "#..#|####|####|#..#|#..#|#..#|#..#",
    'O': ".##.|#..#|#..#|#..#|#..#|#..#|.##.",
    'P': "###.|#..#|#..#|###.|#...|#...|#...",
    'R': "###.|#..#|#..#|###.|#.#.|#..#|#..#",
    'S': ".###|#...|#...|.##.|...#|...#|###.",
    'V': "#..#|#..#|#..#|#..#|#..#|.##.|.##.",
    'Y': "#..#|#..#|#..#|.##.|.##.|.##.|.##.",
    '1': ".#..|##..|.#..|.#..|.#..|.#..|###.",
    '2': ".##.|#..#|...#|..#.|.#..|#...|####",
    '4': "..#.|.##.|#.#.|#.#.|####|..#.|..#.",
    '9': ".##.|#..#|#..#|.###|...#|..#.|.#..",
}

# Game code -> what its icon says. Codes 4 and 10 belong to no game but keep pictures of their
# own; etqw and bfv share 29, so its picture names both.
ICON_TEXT = {
    1: ["AAO"], 2: ["BF2"], 3: ["BF1942"], 4: ["#4"], 5: ["COD"], 6: ["DOOM3"], 7: ["ET"],
    8: ["FARCRY"], 9: ["JOTR"], 10: ["#10"], 11: ["Q3A"], 12: ["RTCW"], 13: ["RVS"],
    14: ["SCPT"], 15: ["SOF2"], 16: ["Q4"], 17: ["PREY"], 18: ["FEAR"], 19: ["R6V4"],
    20: ["COD2"], 21: ["WR"], 22: ["VEGAS"], 23: ["BF2142"], 24: ["FEARPM"], 25: ["NFS"],
    26: ["MOHA"], 27: ["CRYSIS"], 28: ["COD4"], 29: ["ETQW", "BFV"], 30: ["QL"],
    31: ["HEROES"], 32: ["VEGAS2"], 33: ["WAR"], 34: ["TUROK"], 35: ["FFOW"],
}
ICON_COUNT = 36
SIZE = 32


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(3))


def hsv(h, s, v):
    return tuple(clamp(c * 255) for c in colorsys.hsv_to_rgb(h % 1.0, s, v))


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[None] * width for _ in range(height)]  # None: transparent

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill_shape(self, inside, fill, border, samples=4):
        """Fills a shape given by inside(x, y) on continuous coordinates. Pixels at least half
        covered become opaque (an XPM mask has no partial transparency); the outer ring of
        about one pixel is drawn in the border colour."""
        def coverage(px, py, shrink):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = px + (sx + 0.5) / samples
                    y = py + (sy + 0.5) / samples
                    if all(inside(x + dx, y + dy) for dx, dy in shrink):
                        hits += 1
            return hits / (samples * samples)

        ring = [(0, 0), (1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7),
                (-0.7, -0.7)]
        for py in range(self.height):
            for px in range(self.width):
                outer = coverage(px, py, [(0, 0)])
                if outer < 0.5:
                    continue
                inner = coverage(px, py, ring)
                self.pixels[py][px] = mix(border, fill(px, py), inner)

    def text(self, lines, colour, shadow, glyph_width=None, scale=1, dy=0):
        """Centres lines of capitals; each glyph gets a one-pixel shadow down and right."""
        rendered = []
        for line in lines:
            font, width = FONT, 5
            if glyph_width is None and len(line) * 6 - 1 > self.width - 2:
                font, width = NARROW, 4
            rendered.append((line, font, width))
        gap = 3 * scale
        total_h = len(lines) * 7 * scale + (len(lines) - 1) * gap
        y0 = (self.height - total_h) // 2 + dy
        for line, font, width in rendered:
            advance = (width + 1) * scale
            line_w = len(line) * advance - scale
            x0 = (self.width - line_w + 1) // 2
            for layer, offset in ((shadow, 1), (colour, 0)):
                if layer is None:
                    continue
                for i, ch in enumerate(line):
                    rows = font[ch].split('|')
                    for gy, row in enumerate(rows):
                        for gx, bit in enumerate(row):
                            if bit != '#':
                                continue
                            for sy in range(scale):
                                for sx in range(scale):
                                    self.put(x0 + i * advance + gx * scale + sx + offset,
                                             y0 + gy * scale + sy + offset, layer)
            y0 += 7 * scale + gap


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def shield(x, y):
    """The program's shield: flat top with rounded corners, straight sides, a pointed base."""
    if y < 0.5 or y > 31.5:
        return False
    if y < 15:
        return rounded_rect(1, 0.5, 31, 40, 4)(x, y)
    t = (y - 15) / 16.5
    half = 15 * math.sqrt(max(0.0, 1 - t * t)) * (1 - 0.25 * t)
    return abs(x - 16) <= half


def vertical_gradient(top, bottom, height):
    return lambda x, y: mix(top, bottom, y / (height - 1))


def game_colour(code):
    # Golden-ratio hue steps keep neighbouring codes far apart; three brightness bands add
    # a second way to tell icons apart.
    hue = (code * 0.61803398875 + 0.05) % 1.0
    saturation = (0.85, 0.65, 0.95)[code % 3]
    value = (0.80, 0.62, 0.92)[(code // 3) % 3]
    return hsv(hue, saturation, value)


def luminance(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


def program_icon():
    c = Canvas(SIZE, SIZE)
    top, bottom = (74, 134, 222), (18, 50, 122)
    c.fill_shape(shield, vertical_gradient(top, bottom, SIZE), (10, 28, 70))
    c.text(["ZV"], (255, 255, 255), (8, 22, 60), glyph_width=5, scale=2, dy=-2)
    return c


def game_icon(code):
    if code == 0:
        return program_icon()
    base = game_colour(code)
    c = Canvas(SIZE, SIZE)
    light = mix(base, (255, 255, 255), 0.35)
    dark = mix(base, (0, 0, 0), 0.25)
    c.fill_shape(rounded_rect(0.5, 0.5, 31.5, 31.5, 5), vertical_gradient(light, dark, SIZE),
                 mix(base, (0, 0, 0), 0.6))
    if luminance(base) > 150:
        ink, shadow = (20, 20, 20), mix(base, (255, 255, 255), 0.6)
    else:
        ink, shadow = (255, 255, 255), mix(base, (0, 0, 0), 0.65)
    c.text(ICON_TEXT[code], ink, shadow)
    return c


def tool_add():
    c = Canvas(20, 20)
    c.fill_shape(circle(10, 10, 9.5), vertical_gradient((110, 210, 110), (30, 130, 40), 20),
                 (20, 80, 25))
    for i in range(5, 15):
        for w in (9, 10):
            c.put(i, w, (255, 255, 255))
            c.put(w, i, (255, 255, 255))
    return c


def tool_remove():
    c = Canvas(20, 20)
    c.fill_shape(circle(10, 10, 9.5), vertical_gradient((240, 110, 100), (160, 30, 25), 20),
                 (90, 15, 10))
    for i in range(5, 15):
        for w in (9, 10):
            c.put(i, w, (255, 255, 255))
    return c


def tool_quit():
    """A door with an arrow leaving through it."""
    c = Canvas(20, 15)
    frame, door, arrow = (70, 70, 70), (170, 110, 50), (30, 140, 40)
    for y in range(15):
        for x in range(1, 10):
            edge = x in (1, 9) or y in (0, 14)
            c.put(x, y, frame if edge else door)
    c.put(7, 7, (240, 210, 60))
    for x in range(9, 17):
        c.put(x, 7, arrow)
        c.put(x, 8, arrow)
    for d in range(4):
        c.put(16 - d, 7 - d, arrow)
        c.put(16 - d, 8 + d, arrow)
        c.put(15 - d, 7 - d, arrow)
        c.put(15 - d, 8 + d, arrow)
    return c


PALETTE_CHARS = (" .XoO+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZASDFGHJKLPIUYTREWQ"
                 "!~^/()_`'][{}|")


def xpm(canvas, name):
    colours = []
    seen = {}
    for row in canvas.pixels:
        for p in row:
            if p not in seen:
                seen[p] = len(colours)
                colours.append(p)
    # Transparency first, so it gets the blank code.
    colours.sort(key=lambda p: (p is not None, p or (0, 0, 0)))
    per_pixel = 1 if len(colours) <= len(PALETTE_CHARS) else 2
    codes = {}
    for i, p in enumerate(colours):
        if per_pixel == 1:
            codes[p] = PALETTE_CHARS[i]
        else:
            n = len(PALETTE_CHARS)
            codes[p] = PALETTE_CHARS[i // n] + PALETTE_CHARS[i % n]
    out = ["/* XPM */", "static const char* const %s[] = {" % name,
           '"%d %d %d %d",' % (canvas.width, canvas.height, len(colours), per_pixel)]
    for p in colours:
        value = "None" if p is None else "#%02X%02X%02X" % p
        out.append('"%s c %s",' % (codes[p], value))
    rows = ['"%s"' % "".join(codes[p] for p in row) for row in canvas.pixels]
    out.append(",\n".join(rows))
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    os.makedirs(target, exist_ok=True)
    files = {"zvsetup_icon.xpm": xpm(program_icon(), "zvsetup_icon_xpm"),
             "tool_add_game.xpm": xpm(tool_add(), "tool_add_game_xpm"),
             "tool_remove_game.xpm": xpm(tool_remove(), "tool_remove_game_xpm"),
             "tool_quit.xpm": xpm(tool_quit(), "tool_quit_xpm")}
    for code in range(1, ICON_COUNT):
        name = "game_icon_%02d" % code
        files[name + ".xpm"] = xpm(game_icon(code), name + "_xpm")
    for name, text in files.items():
        with open(os.path.join(target, name), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
