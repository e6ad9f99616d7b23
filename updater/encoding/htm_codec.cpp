#include "updater/encoding/htm_codec.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/regex.h>
#include <zlib.h>

#include <cstring>
#include <memory>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#define ZV_HEX_VECTORS 1
#endif

#include "base/file_replacement.h"
#include "base/md5.h"
#include "updater/game_updater.h"
#include "updater/transport/commit_result.h"
#include "updater/transport/transfer_texts.h"

namespace ZVHtmCodec {
const char* const kNotSupportedMarker = "Not Yet Supported";
const char* const kHeaderStart = "<html><body><p>S";
}  // namespace ZVHtmCodec

namespace {

// Error texts of the conversion; the installer shows its own message instead, but support staff
// know these.
wxString MissingText(const wxString& path) { return "ERROR:  \"" + path + "\" does not exist."; }
wxString CannotOpenText(const wxString& path) { return "ERROR:  Cannot open \"" + path + "\"."; }
const char* const kBadHeaderText = "ERROR:  The HTM file did not have a valid header.";
const char* const kNotSupportedText = "ERROR:  This platform is not yet supported.";
wxString CannotWriteText(const wxString& path) { return "ERROR:  Cannot write \"" + path + "\"."; }
wxString DamagedText(const wxString& path) {
    return "ERROR:  \"" + path + "\" is damaged or carries more than its module.";
}

// The first finds the header and gives its length; the second checks the five fields.
const char* const kHeaderExpression = "(<html><body><p>[^<]+<p>)";
const char* const kFieldsExpression = "<html><body><p>S([^ ]+) ([^ ]+) ([^ ]+) ([^ ]+) ([^<]+)<p>";

const size_t kReadBlock = 256 * 1024;
const size_t kInflateBlock = 256 * 1024;

// Value of an upper-case hexadecimal digit, or 0xFF for any other character.
struct DigitTable {
    unsigned char value[256];
    DigitTable() {
        std::memset(value, 0xFF, sizeof value);
        for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<unsigned char>(c - '0');
        for (int c = 'A'; c <= 'F'; ++c) value[c] = static_cast<unsigned char>(c - 'A' + 10);
    }
};
const DigitTable kDigits;

// Checks the header in the file's first bytes, read as text up to the first zero byte. Returns
// 0 and the header's length, or the result code.
int CheckHeader(const unsigned char* start, size_t length, size_t& headerLength) {
    const void* zero = std::memchr(start, 0, length);
    if (zero) length = static_cast<const unsigned char*>(zero) - start;
    // Latin-1 keeps one character per byte, so match lengths are byte offsets.
    const wxString text(reinterpret_cast<const char*>(start), wxConvISO8859_1, length);

    if (text.Contains(ZVHtmCodec::kNotSupportedMarker)) return ZV_NOT_SUPPORTED;
    wxRegEx header(kHeaderExpression, wxRE_EXTENDED);
    wxRegEx fields(kFieldsExpression, wxRE_EXTENDED);
    size_t matchStart = 0, matchLength = 0;
    if (!header.Matches(text) || !fields.Matches(text) ||
        !header.GetMatch(&matchStart, &matchLength, 0)) {
        return ZV_HTM_BAD_HEADER;
    }
    // The body starts where a header at the very start of the file would end: a header behind
    // leading text is found, but the body is then read from the wrong place, as it always was.
    headerLength = matchLength;
    return ZV_OK;
}

// Where the decoded module goes: a file that replaces the destination, or only its digests.
class ModuleSink {
public:
    virtual ~ModuleSink() = default;
    virtual bool Write(const void* data, size_t size) = 0;
    virtual unsigned long long Size() const = 0;
};

class FileSink : public ModuleSink {
public:
    explicit FileSink(ZVFileReplacement& out) : m_out(out) {}
    bool Write(const void* data, size_t size) override { return m_out.Write(data, size); }
    unsigned long long Size() const override {
        return static_cast<unsigned long long>(m_out.Size());
    }

private:
    ZVFileReplacement& m_out;
};

class MemorySink : public ModuleSink {
public:
    explicit MemorySink(std::string& out) : m_out(out) {}
    bool Write(const void* data, size_t size) override {
        m_out.append(static_cast<const char*>(data), size);
        return true;
    }
    unsigned long long Size() const override { return m_out.size(); }

private:
    std::string& m_out;
};

class DigestSink : public ModuleSink {
public:
    bool Write(const void* data, size_t size) override {
        m_digests.Update(data, size);
        return true;
    }
    unsigned long long Size() const override { return m_digests.Size(); }
    ZVMd5Pair& Digests() { return m_digests; }

private:
    ZVMd5Pair m_digests;
};

// Inflates the decoded body as it arrives and writes the module into the sink. A module that
// would grow past the size limit is refused: a few kilobytes of text must not fill the disk.
class BodyInflater {
public:
    enum Outcome { kWritten, kCannotWrite, kTooLarge };

    explicit BodyInflater(ModuleSink& out)
        : m_out(out), m_buffer(new unsigned char[kInflateBlock]) {
        m_stream.zalloc = Z_NULL;
        m_stream.zfree = Z_NULL;
        m_stream.opaque = Z_NULL;
        m_stream.next_in = Z_NULL;
        m_stream.avail_in = 0;
        // 15 + 32: the full window, with zlib or gzip framing detected from the first bytes.
        m_active = inflateInit2(&m_stream, 15 + 32) == Z_OK;
        m_stream.next_out = m_buffer.get();
        m_stream.avail_out = static_cast<uInt>(kInflateBlock);
    }
    ~BodyInflater() { inflateEnd(&m_stream); }
    BodyInflater(const BodyInflater&) = delete;
    BodyInflater& operator=(const BodyInflater&) = delete;

    // Takes the bytes and inflates until they are used and the output window is empty, so that
    // the block whose bytes end the stream is the one that says so.
    Outcome Feed(const unsigned char* data, size_t length) {
        if (!m_active) return kWritten;
        m_stream.next_in = const_cast<unsigned char*>(data);
        m_stream.avail_in = static_cast<uInt>(length);
        while (m_active) {
            int status = Z_OK;
            size_t produced = 0;
            const Outcome put = InflateOnce(status, produced);
            if (put != kWritten) return put;
            if (status == Z_STREAM_END) m_ended = true;
            if (status != Z_OK && status != Z_BUF_ERROR) m_active = false;  // end or damage
            if (produced == 0 && (status == Z_BUF_ERROR || m_stream.avail_in == 0)) break;
        }
        return kWritten;
    }
    // Writes what waits in the buffer.
    Outcome Finish() { return WriteBuffer(); }
    // Whether the stream ended or broke: later body bytes can only be what follows the stream.
    bool Done() const { return !m_active; }
    // Whether the stream came to its end, its check value included, and used every byte it was
    // given: anything else is a file changed or cut, whatever module came out of it.
    bool EndedExactly() const { return m_ended && m_stream.avail_in == 0; }

private:
    // One inflate call into the free part of the buffer. The buffer is written only once full
    // (or at the end): the sink then takes whole buffers, which it writes without copying them.
    Outcome InflateOnce(int& status, size_t& produced) {
        const uInt room = m_stream.avail_out;
        status = inflate(&m_stream, Z_NO_FLUSH);
        produced = room - m_stream.avail_out;
        if (m_out.Size() + Buffered() > static_cast<unsigned long long>(kMaxServerFileBytes))
            return kTooLarge;
        return m_stream.avail_out == 0 ? WriteBuffer() : kWritten;
    }

    size_t Buffered() const { return kInflateBlock - m_stream.avail_out; }

    Outcome WriteBuffer() {
        const size_t buffered = Buffered();
        m_stream.next_out = m_buffer.get();
        m_stream.avail_out = static_cast<uInt>(kInflateBlock);
        if (buffered == 0) return kWritten;
        return m_out.Write(m_buffer.get(), buffered) ? kWritten : kCannotWrite;
    }

    ModuleSink& m_out;
    std::unique_ptr<unsigned char[]> m_buffer;
    z_stream m_stream;
    bool m_active = false;
    bool m_ended = false;
};

// The text after the stream's last byte may hold only what the publishing tool writes there:
// line ends and the closing tags, then nothing after "</html>" but line ends. A kept file is
// checked by its module alone and then copied on; anything else here would travel unchecked.
class TrailerCheck {
public:
    explicit TrailerCheck(bool inTag) : m_inTag(inTag), m_tag(inTag ? "<" : "") {}

    bool Feed(const unsigned char* text, size_t length) {
        for (size_t i = 0; i < length && m_clean; ++i) Take(static_cast<char>(text[i]));
        return m_clean;
    }
    bool Clean() const { return m_clean && !m_inTag; }

private:
    void Take(char c) {
        if (m_inTag) {
            m_tag += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (c != '>') {
                m_clean = m_tag.size() < sizeof "</body>";
                return;
            }
            m_inTag = false;
            m_clean = !m_closed && (m_tag == "<br>" || m_tag == "</body>" || m_tag == "</html>");
            m_closed = m_tag == "</html>";
            return;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return;
        m_clean = c == '<';
        m_inTag = true;
        m_tag = "<";
    }

    bool m_inTag;
    std::string m_tag;
    bool m_closed = false;
    bool m_clean = true;
};

#if ZV_HEX_VECTORS
// Sixteen characters as nibble values, with a bit mask of those that are hexadecimal digits
// (the values of the others are of no use). Signed compares: bytes from 0x80 up count as
// negative, below '0', so they are no digits either.
inline __m128i Nibbles(__m128i text, unsigned& digits) {
    const __m128i decimal = _mm_and_si128(_mm_cmpgt_epi8(text, _mm_set1_epi8('0' - 1)),
                                          _mm_cmplt_epi8(text, _mm_set1_epi8('9' + 1)));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(text, _mm_set1_epi8('A' - 1)),
                                         _mm_cmplt_epi8(text, _mm_set1_epi8('F' + 1)));
    digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(decimal, letter)));
    // 'A' - '0' is 17 and stands for 10: letters take 7 more off.
    return _mm_sub_epi8(_mm_sub_epi8(text, _mm_set1_epi8('0')),
                        _mm_and_si128(letter, _mm_set1_epi8(7)));
}

// Each pair of nibbles (the first the high one) as one byte in a 16-bit lane.
inline __m128i Pairs(__m128i nibbles) {
    const __m128i high = _mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0x00FF)), 4);
    return _mm_or_si128(high, _mm_srli_epi16(nibbles, 8));
}

// Of 32 characters, the bits of those equal to c.
inline unsigned Matches(__m128i front, __m128i back, char c) {
    const __m128i wanted = _mm_set1_epi8(c);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(front, wanted))) |
           static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(back, wanted))) << 16;
}

// Where decoding between bytes goes on after a run of digit pairs that ends at bit `at` of the
// 32 characters: past the ignored characters and the tags closed within them, to the next digit
// (32 when there is none in them). A tag still open at their end is left to the state machine:
// the return value is then its "<" with `open` set.
inline unsigned SkipNoise(unsigned at, unsigned digits, unsigned opens, unsigned closes,
                          bool& open) {
    open = false;
    while (at < 32) {
        const unsigned ahead = ~0u << at;
        const unsigned nextDigit = digits & ahead, nextOpen = opens & ahead;
        if (nextOpen == 0 || (nextDigit != 0 && __builtin_ctz(nextDigit) < __builtin_ctz(nextOpen)))
            return nextDigit == 0 ? 32 : static_cast<unsigned>(__builtin_ctz(nextDigit));
        const unsigned tag = static_cast<unsigned>(__builtin_ctz(nextOpen));
        const unsigned close = closes & (~0u << tag);
        if (close == 0) {
            open = true;
            return tag;
        }
        at = static_cast<unsigned>(__builtin_ctz(close)) + 1;
    }
    return 32;
}

// Decodes digit pairs 32 characters at a time, with the line ends and tags between them, and
// moves p and o past them. It stops at a digit left without its pair, at a tag that does not
// close within its 32 characters, or with fewer than 32 left; the state machine takes it from
// there, in the state between bytes. Each output byte has taken two characters, but a byte left
// open by the previous call takes one, so o - out <= (p - text + 1) / 2: with 32 characters
// left, the 16 bytes stored stay within the length / 2 + 1 the caller provides.
inline void DecodeDigitRuns(const unsigned char*& p, const unsigned char* end, unsigned char*& o) {
    while (end - p >= 32) {
        const __m128i frontText = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i backText = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        unsigned first = 0, second = 0;
        const __m128i front = Nibbles(frontText, first);
        const __m128i back = Nibbles(backText, second);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                         _mm_packus_epi16(Pairs(front), Pairs(back)));
        const unsigned digits = first | second << 16;
        if (digits == 0xFFFFFFFFu) {
            p += 32;
            o += 16;
            continue;
        }
        const unsigned run = static_cast<unsigned>(__builtin_ctz(~digits));
        o += run / 2;
        if (run % 2 != 0) {
            p += run - 1;
            return;
        }
        bool open = false;
        p += SkipNoise(run, digits, Matches(frontText, backText, '<'),
                       Matches(frontText, backText, '>'), open);
        if (open) return;
    }
}
#endif

}  // namespace

namespace ZVHtmCodec {

size_t HexTagDecoder::Decode(const unsigned char* text, size_t length, unsigned char* out) {
    const unsigned char* p = text;
    const unsigned char* const end = text + length;
    unsigned char* o = out;
    const unsigned char* const digit = kDigits.value;
    while (p < end) {
        switch (m_state) {
            case kBetweenBytes: {
                // The common case, whole lines of digit pairs, without the state machine.
#if ZV_HEX_VECTORS
                DecodeDigitRuns(p, end, o);
#endif
                while (end - p >= 2) {
                    const unsigned high = digit[p[0]], low = digit[p[1]];
                    if ((high | low) > 0x0F) break;
                    *o++ = static_cast<unsigned char>((high << 4) | low);
                    p += 2;
                }
                if (p == end) break;
                const unsigned char c = *p++;
                if (digit[c] <= 0x0F) {
                    m_high = digit[c];
                    m_state = kAfterFirstDigit;
                } else if (c == '<') {
                    m_state = kInTag;
                }
                break;
            }
            case kAfterFirstDigit: {
                // The character after a digit belongs to the byte whatever it is.
                const unsigned char c = *p++;
                const unsigned low = digit[c];
                *o++ = static_cast<unsigned char>(low <= 0x0F ? (m_high << 4) | low : m_high);
                m_state = c == '<' ? kInTag : kBetweenBytes;
                break;
            }
            case kInTag: {
                const void* close = std::memchr(p, '>', end - p);
                if (!close) {
                    p = end;
                    break;
                }
                p = static_cast<const unsigned char*>(close) + 1;
                m_state = kBetweenBytes;
                break;
            }
        }
    }
    return o - out;
}

}  // namespace ZVHtmCodec

namespace {

// Opens the encoded file and checks its header; in holds the file and block its first bytes,
// got of them, the body starting at headerLength.
int OpenEncoded(const wxString& source, wxFile& in, std::unique_ptr<unsigned char[]>& block,
                ssize_t& got, size_t& headerLength, wxString& error) {
    if (!wxFileExists(source)) {
        error = MissingText(source);
        return ZV_HTM_MISSING;
    }
    if (!in.Open(source, wxFile::read)) {
        error = CannotOpenText(source);
        return ZV_HTM_CANNOT_OPEN;
    }
    block.reset(new unsigned char[kReadBlock]);
    got = in.Read(block.get(), ZVHtmCodec::kHeaderWindow);
    if (got == wxInvalidOffset) {
        error = CannotOpenText(source);
        return ZV_HTM_CANNOT_OPEN;
    }
    const int headerResult = CheckHeader(block.get(), size_t(got), headerLength);
    if (headerResult == ZV_NOT_SUPPORTED) {
        error = kNotSupportedText;
        return ZV_NOT_SUPPORTED;
    }
    if (headerResult != ZV_OK) {
        error = kBadHeaderText;
        return ZV_HTM_BAD_HEADER;
    }
    return ZV_OK;
}

// Where in text, decoded by a decoder that stood as `decoder` stands, its count-th byte ended;
// inTag tells whether the character that ended it opened a tag.
size_t OffsetAfterBytes(ZVHtmCodec::HexTagDecoder decoder, const unsigned char* text, size_t length,
                        size_t count, bool& inTag) {
    unsigned char byte[ZVHtmCodec::HexTagDecoder::MaxOutput(1)];
    size_t made = 0, at = 0;
    while (made < count && at < length) made += decoder.Decode(text + at++, 1, byte);
    inTag = decoder.InTag();
    return at;
}

// Decodes the body that follows the header into the sink. destination names the module in texts.
int DecodeBody(const wxString& source, wxFile& in, std::unique_ptr<unsigned char[]>& block,
               ssize_t got, size_t headerLength, ModuleSink& sink, const wxString& destination,
               wxString& error) {
    BodyInflater inflater(sink);
    ZVHtmCodec::HexTagDecoder decoder;
    std::unique_ptr<unsigned char[]> decoded(
        new unsigned char[ZVHtmCodec::HexTagDecoder::MaxOutput(kReadBlock)]);
    std::unique_ptr<TrailerCheck> trailer;
    size_t offset = headerLength;
    BodyInflater::Outcome written = BodyInflater::kWritten;
    bool damaged = false;
    while (got > 0 && written == BodyInflater::kWritten && !damaged) {
        const unsigned char* const text = block.get() + offset;
        const size_t length = size_t(got) - offset;
        if (trailer) {
            damaged = !trailer->Feed(text, length);
        } else {
            const ZVHtmCodec::HexTagDecoder before = decoder;
            const size_t bytes = decoder.Decode(text, length, decoded.get());
            written = inflater.Feed(decoded.get(), bytes);
            if (written == BodyInflater::kWritten && inflater.Done()) {
                damaged = !inflater.EndedExactly();
                bool inTag = false;
                const size_t end = OffsetAfterBytes(before, text, length, bytes, inTag);
                trailer.reset(new TrailerCheck(inTag));
                damaged = damaged || !trailer->Feed(text + end, length - end);
            }
        }
        offset = 0;
        got = in.Read(block.get(), kReadBlock);
    }
    if (got == wxInvalidOffset) {
        error = CannotOpenText(source);
        return ZV_HTM_CANNOT_OPEN;
    }
    if (written == BodyInflater::kWritten) written = inflater.Finish();
    if (written == BodyInflater::kTooLarge) {
        error = ZVTransferText::TooLarge(destination, kMaxServerFileBytes);
        return ZV_TOO_LARGE;
    }
    if (written != BodyInflater::kWritten) {
        error = CannotWriteText(destination);
        return ZV_CANNOT_WRITE;
    }
    // Cut short, changed, or carrying more than its module: fetched again like any file whose
    // module is not the indexed one.
    if (damaged || !trailer || !trailer->Clean()) {
        error = DamagedText(source);
        return ZV_DIGEST_MISMATCH;
    }
    return ZV_OK;
}

}  // namespace

int ZVHtmCodec::Convert(const wxString& source, const wxString& destination,
                        ZVDurability durability, wxString& error) {
    wxFile in;
    std::unique_ptr<unsigned char[]> block;
    ssize_t got = 0;
    size_t headerLength = 0;
    const int opened = OpenEncoded(source, in, block, got, headerLength, error);
    if (opened != ZV_OK) return opened;

    // The module goes to a temporary file beside the destination and replaces it only when
    // complete, so an older module is never lost to a half-written one.
    ZVFileReplacement out(destination, durability);
    if (!out.Open()) {
        error = CannotWriteText(destination);
        return ZV_CANNOT_WRITE;
    }
    FileSink sink(out);
    const int decoded = DecodeBody(source, in, block, got, headerLength, sink, destination, error);
    if (decoded != ZV_OK) return decoded;  // out discards itself
    if (!out.Commit()) {
        const int failure = ZVCommitFailure(out);
        error = failure == ZV_NOT_ON_DISK ? ZVTransferText::NotOnDisk(destination)
                                          : CannotWriteText(destination);
        return failure;
    }
    return ZV_OK;
}

int ZVHtmCodec::DecodedDigests(const wxString& source, wxString& whole, wxString& fromSecondByte,
                               wxString& error) {
    wxFile in;
    std::unique_ptr<unsigned char[]> block;
    ssize_t got = 0;
    size_t headerLength = 0;
    int result = OpenEncoded(source, in, block, got, headerLength, error);
    DigestSink sink;
    if (result == ZV_OK)
        result = DecodeBody(source, in, block, got, headerLength, sink, source, error);
    if (result == ZV_OK) {
        sink.Digests().Finish(whole, fromSecondByte);
    } else {
        whole.clear();
        fromSecondByte.clear();
    }
    return result;
}

int ZVHtmCodec::Decode(const wxString& source, std::string& module, wxString& error) {
    module.clear();
    wxFile in;
    std::unique_ptr<unsigned char[]> block;
    ssize_t got = 0;
    size_t headerLength = 0;
    int result = OpenEncoded(source, in, block, got, headerLength, error);
    MemorySink sink(module);
    if (result == ZV_OK)
        result = DecodeBody(source, in, block, got, headerLength, sink, source, error);
    if (result != ZV_OK) module.clear();
    return result;
}
