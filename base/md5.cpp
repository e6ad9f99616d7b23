#include "base/md5.h"

#include <cstring>
#include <memory>

#include <wx/file.h>
#include <wx/filefn.h>

namespace {

// The digest is fed in chunks of this size, the same as the servers' publishing side has always
// used; only the amount fed per call changes, never the digest.
const size_t kFeedChunk = 1025;
// Read through a larger buffer so that a 256 MiB module costs a few thousand system calls.
const size_t kReadChunks = 64;
const size_t kReadBuffer = kFeedChunk * kReadChunks;

// RFC 1321 digest context: state A..D, the bit count (low word first) and the partial block.
struct Md5Context {
    std::uint32_t state[4];
    std::uint32_t count[2];
    unsigned char buffer[64];
};

inline std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline std::uint32_t LoadLittle(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

inline void StoreLittle(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The four auxiliary functions and their round steps; F and G use the forms with one operation
// less, which give the same values as the RFC's.
#define ZV_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define ZV_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define ZV_H(x, y, z) ((x) ^ (y) ^ (z))
#define ZV_I(x, y, z) ((y) ^ ((x) | ~(z)))
#define ZV_STEP(f, a, b, c, d, xk, s, t)  \
    (a) += f((b), (c), (d)) + (xk) + (t); \
    (a) = RotateLeft((a), (s)) + (b)

void Transform(std::uint32_t state[4], const unsigned char block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLittle(block + 4 * i);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    ZV_STEP(ZV_F, a, b, c, d, x[0], 7, 0xd76aa478);
    ZV_STEP(ZV_F, d, a, b, c, x[1], 12, 0xe8c7b756);
    ZV_STEP(ZV_F, c, d, a, b, x[2], 17, 0x242070db);
    ZV_STEP(ZV_F, b, c, d, a, x[3], 22, 0xc1bdceee);
    ZV_STEP(ZV_F, a, b, c, d, x[4], 7, 0xf57c0faf);
    ZV_STEP(ZV_F, d, a, b, c, x[5], 12, 0x4787c62a);
    ZV_STEP(ZV_F, c, d, a, b, x[6], 17, 0xa8304613);
    ZV_STEP(ZV_F, b, c, d, a, x[7], 22, 0xfd469501);
    ZV_STEP(ZV_F, a, b, c, d, x[8], 7, 0x698098d8);
    ZV_STEP(ZV_F, d, a, b, c, x[9], 12, 0x8b44f7af);
    ZV_STEP(ZV_F, c, d, a, b, x[10], 17, 0xffff5bb1);
    ZV_STEP(ZV_F, b, c, d, a, x[11], 22, 0x895cd7be);
    ZV_STEP(ZV_F, a, b, c, d, x[12], 7, 0x6b901122);
    ZV_STEP(ZV_F, d, a, b, c, x[13], 12, 0xfd987193);
    ZV_STEP(ZV_F, c, d, a, b, x[14], 17, 0xa679438e);
    ZV_STEP(ZV_F, b, c, d, a, x[15], 22, 0x49b40821);

    ZV_STEP(ZV_G, a, b, c, d, x[1], 5, 0xf61e2562);
    ZV_STEP(ZV_G, d, a, b, c, x[6], 9, 0xc040b340);
    ZV_STEP(ZV_G, c, d, a, b, x[11], 14, 0x265e5a51);
    ZV_STEP(ZV_G, b, c, d, a, x[0], 20, 0xe9b6c7aa);
    ZV_STEP(ZV_G, a, b, c, d, x[5], 5, 0xd62f105d);
    ZV_STEP(ZV_G, d, a, b, c, x[10], 9, 0x02441453);
    ZV_STEP(ZV_G, c, d, a, b, x[15], 14, 0xd8a1e681);
    ZV_STEP(ZV_G, b, c, d, a, x[4], 20, 0xe7d3fbc8);
    ZV_STEP(ZV_G, a, b, c, d, x[9], 5, 0x21e1cde6);
    ZV_STEP(ZV_G, d, a, b, c, x[14], 9, 0xc33707d6);
    ZV_STEP(ZV_G, c, d, a, b, x[3], 14, 0xf4d50d87);
    ZV_STEP(ZV_G, b, c, d, a, x[8], 20, 0x455a14ed);
    ZV_STEP(ZV_G, a, b, c, d, x[13], 5, 0xa9e3e905);
    ZV_STEP(ZV_G, d, a, b, c, x[2], 9, 0xfcefa3f8);
    ZV_STEP(ZV_G, c, d, a, b, x[7], 14, 0x676f02d9);
    ZV_STEP(ZV_G, b, c, d, a, x[12], 20, 0x8d2a4c8a);

    ZV_STEP(ZV_H, a, b, c, d, x[5], 4, 0xfffa3942);
    ZV_STEP(ZV_H, d, a, b, c, x[8], 11, 0x8771f681);
    ZV_STEP(ZV_H, c, d, a, b, x[11], 16, 0x6d9d6122);
    ZV_STEP(ZV_H, b, c, d, a, x[14], 23, 0xfde5380c);
    ZV_STEP(ZV_H, a, b, c, d, x[1], 4, 0xa4beea44);
    ZV_STEP(ZV_H, d, a, b, c, x[4], 11, 0x4bdecfa9);
    ZV_STEP(ZV_H, c, d, a, b, x[7], 16, 0xf6bb4b60);
    ZV_STEP(ZV_H, b, c, d, a, x[10], 23, 0xbebfbc70);
    ZV_STEP(ZV_H, a, b, c, d, x[13], 4, 0x289b7ec6);
    ZV_STEP(ZV_H, d, a, b, c, x[0], 11, 0xeaa127fa);
    ZV_STEP(ZV_H, c, d, a, b, x[3], 16, 0xd4ef3085);
    ZV_STEP(ZV_H, b, c, d, a, x[6], 23, 0x04881d05);
    ZV_STEP(ZV_H, a, b, c, d, x[9], 4, 0xd9d4d039);
    ZV_STEP(ZV_H, d, a, b, c, x[12], 11, 0xe6db99e5);
    ZV_STEP(ZV_H, c, d, a, b, x[15], 16, 0x1fa27cf8);
    ZV_STEP(ZV_H, b, c, d, a, x[2], 23, 0xc4ac5665);

    ZV_STEP(ZV_I, a, b, c, d, x[0], 6, 0xf4292244);
    ZV_STEP(ZV_I, d, a, b, c, x[7], 10, 0x432aff97);
    ZV_STEP(ZV_I, c, d, a, b, x[14], 15, 0xab9423a7);
    ZV_STEP(ZV_I, b, c, d, a, x[5], 21, 0xfc93a039);
    ZV_STEP(ZV_I, a, b, c, d, x[12], 6, 0x655b59c3);
    ZV_STEP(ZV_I, d, a, b, c, x[3], 10, 0x8f0ccc92);
    ZV_STEP(ZV_I, c, d, a, b, x[10], 15, 0xffeff47d);
    ZV_STEP(ZV_I, b, c, d, a, x[1], 21, 0x85845dd1);
    ZV_STEP(ZV_I, a, b, c, d, x[8], 6, 0x6fa87e4f);
    ZV_STEP(ZV_I, d, a, b, c, x[15], 10, 0xfe2ce6e0);
    ZV_STEP(ZV_I, c, d, a, b, x[6], 15, 0xa3014314);
    ZV_STEP(ZV_I, b, c, d, a, x[13], 21, 0x4e0811a1);
    ZV_STEP(ZV_I, a, b, c, d, x[4], 6, 0xf7537e82);
    ZV_STEP(ZV_I, d, a, b, c, x[11], 10, 0xbd3af235);
    ZV_STEP(ZV_I, c, d, a, b, x[2], 15, 0x2ad7d2bb);
    ZV_STEP(ZV_I, b, c, d, a, x[9], 21, 0xeb86d391);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef ZV_F
#undef ZV_G
#undef ZV_H
#undef ZV_I
#undef ZV_STEP

void Init(Md5Context& ctx) {
    ctx.state[0] = 0x67452301;
    ctx.state[1] = 0xefcdab89;
    ctx.state[2] = 0x98badcfe;
    ctx.state[3] = 0x10325476;
    ctx.count[0] = ctx.count[1] = 0;
}

void Update(Md5Context& ctx, const unsigned char* input, size_t length) {
    size_t index = (ctx.count[0] >> 3) & 0x3F;
    const std::uint64_t bits = std::uint64_t(length) << 3;
    const std::uint32_t low = ctx.count[0] + static_cast<std::uint32_t>(bits);
    if (low < ctx.count[0]) ++ctx.count[1];
    ctx.count[0] = low;
    ctx.count[1] += static_cast<std::uint32_t>(bits >> 32);

    size_t used = 0;
    const size_t room = 64 - index;
    if (length >= room) {
        std::memcpy(ctx.buffer + index, input, room);
        Transform(ctx.state, ctx.buffer);
        // Whole blocks straight from the caller's memory: no copy on the hot path.
        for (used = room; used + 64 <= length; used += 64) Transform(ctx.state, input + used);
        index = 0;
    }
    std::memcpy(ctx.buffer + index, input + used, length - used);
}

void Final(Md5Context& ctx, unsigned char digest[16]) {
    unsigned char bitCount[8];
    StoreLittle(bitCount, ctx.count[0]);
    StoreLittle(bitCount + 4, ctx.count[1]);
    static const unsigned char kPadding[64] = {0x80};
    const size_t index = (ctx.count[0] >> 3) & 0x3F;
    Update(ctx, kPadding, index < 56 ? 56 - index : 120 - index);
    Update(ctx, bitCount, 8);
    for (int i = 0; i < 4; ++i) StoreLittle(digest + 4 * i, ctx.state[i]);
    // The context held the tail of the file; leave nothing of it behind.
    volatile unsigned char* wipe = reinterpret_cast<volatile unsigned char*>(&ctx);
    for (size_t i = 0; i < sizeof ctx; ++i) wipe[i] = 0;
}

wxString FormatDigest(const unsigned char digest[16]) {
    static const char kHex[] = "0123456789ABCDEF";
    char text[33];
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    text[32] = '\0';
    return wxString::FromAscii(text);
}

}  // namespace

namespace {

// Feeds the file from `offset` to `whole` and, when given, from one byte further to `fromNext`,
// in one read. False when the file cannot be digested from `offset` (missing, a directory,
// unreadable, or `offset` at or past its end); `fromNext` is then left unfed too.
bool ReadOpenFile(wxFile& file, std::uint32_t offset, Md5Context& whole, Md5Context* fromNext) {
    if (!file.IsOpened()) return false;
    const wxFileOffset length = file.Length();
    if (length == wxInvalidOffset || wxFileOffset(offset) >= length) return false;
    if (offset != 0 && file.Seek(wxFileOffset(offset)) == wxInvalidOffset) return false;

    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kReadBuffer]);
    bool first = true;
    for (;;) {
        const ssize_t got = file.Read(buffer.get(), kReadBuffer);
        // A failed read must not pass for the digest of a shorter file.
        if (got == wxInvalidOffset) return false;
        if (got == 0) return true;
        for (size_t fed = 0; fed < size_t(got); fed += kFeedChunk) {
            const size_t left = size_t(got) - fed;
            const size_t size = left < kFeedChunk ? left : kFeedChunk;
            Update(whole, buffer.get() + fed, size);
            if (!fromNext) continue;
            // The first byte of the file goes to the whole digest only.
            const size_t skip = first ? 1 : 0;
            Update(*fromNext, buffer.get() + fed + skip, size - skip);
            first = false;
        }
    }
}

bool ReadFile(const wxString& path, std::uint32_t offset, Md5Context& whole, Md5Context* fromNext) {
    if (!wxFileExists(path)) return false;  // also false for a directory
    wxFile file;                            // closes itself on every way out
    return file.Open(path, wxFile::read) && ReadOpenFile(file, offset, whole, fromNext);
}

// The digest's text, or the empty text when the file was not read; the context is wiped either
// way.
wxString Finish(Md5Context& ctx, bool read) {
    unsigned char digest[16];
    Final(ctx, digest);
    return read ? FormatDigest(digest) : wxString();
}

}  // namespace

wxString ZVMd5::FileDigest(const wxString& path) { return FileDigest(path, 0); }

wxString ZVMd5::FileDigest(const wxString& path, std::uint32_t offset) {
    Md5Context ctx;
    Init(ctx);
    const bool read = ReadFile(path, offset, ctx, nullptr);
    return Finish(ctx, read);
}

void ZVMd5::FileDigests(const wxString& path, wxString& whole, wxString& fromSecondByte) {
    wxFile file;
    if (wxFileExists(path)) file.Open(path, wxFile::read);
    FileDigests(file, whole, fromSecondByte);
}

void ZVMd5::FileDigests(wxFile& file, wxString& whole, wxString& fromSecondByte) {
    Md5Context wholeCtx;
    Md5Context nextCtx;
    Init(wholeCtx);
    Init(nextCtx);
    const bool read = ReadOpenFile(file, 0, wholeCtx, &nextCtx);
    // A one-byte file has a whole digest but nothing from its second byte.
    const bool secondByteRead = (nextCtx.count[0] | nextCtx.count[1]) != 0;
    whole = Finish(wholeCtx, read);
    fromSecondByte = Finish(nextCtx, read && secondByteRead);
}

struct ZVMd5Pair::State {
    Md5Context whole;
    Md5Context next;
};

ZVMd5Pair::ZVMd5Pair() : m_state(new State) {
    ::Init(m_state->whole);
    ::Init(m_state->next);
}

ZVMd5Pair::~ZVMd5Pair() = default;

void ZVMd5Pair::Update(const void* data, size_t size) {
    if (size == 0) return;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    ::Update(m_state->whole, bytes, size);
    // The first byte of all goes to the whole digest only.
    const size_t skip = m_size == 0 ? 1 : 0;
    ::Update(m_state->next, bytes + skip, size - skip);
    m_size += size;
}

void ZVMd5Pair::Finish(wxString& whole, wxString& fromSecondByte) {
    whole = ::Finish(m_state->whole, m_size > 0);
    fromSecondByte = ::Finish(m_state->next, m_size > 1);
}

wxString ZVMd5::Digest(const void* data, size_t size) {
    ZVMd5Pair digests;
    digests.Update(data, size);
    wxString whole, fromSecondByte;
    digests.Finish(whole, fromSecondByte);
    return whole;
}
