/*
 * Tests the HTM module codec. A hex-tag decoder turns upper-case hex digit pairs scattered among
 * HTML tags and other text into bytes. An encoder writes a module as such a page. The updater's
 * conversion checks the page header, inflates the decoded stream and writes the destination.
 * Helpers make seeded random payloads, zlib or gzip streams and hex text, and they drive the
 * decoder in one call or one character per call, so both paths meet the same expectations. The
 * conversion tests check return codes and exact error texts, and check that a refused file leaves
 * the old destination bytes as they were.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif
#include <zlib.h>

#include "base/md5.h"
#include "support/publish_tool.h"
#include "support/temp_dir.h"
#include "updater/encoding/htm_codec.h"
#include "updater/game_updater.h"

namespace {

// A header line the conversion accepts: the "<html><body><p>" prefix, then the space-separated
// fields, closed by "<p>" and a line break. Tests put it in front of hex bodies to make a valid
// page.
const char* const kHeader = "<html><body><p>S1A 2B wc001234 client Test module 1.234<p>\n";

// Seeded Mersenne Twister output, so every run gets the same bytes. Each byte is taken modulo
// alphabet, so alphabet 12 or 16 gives small, repetitive values that compress well and that Hex
// writes with a leading 0.
std::string RandomBytes(size_t length, unsigned seed, int alphabet = 256) {
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() % alphabet);
    return bytes;
}

// Deflates in a single Z_FINISH call at level 9. windowBits 15 gives a zlib wrapper and 31 (15 +
// 16) a gzip wrapper. The buffer is deflateBound plus slack, so one call is enough, and it is
// trimmed to total_out afterwards. No zlib return value is checked.
std::string Compress(const std::string& bytes, bool gzip) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Two upper-case digits per byte, high nibble first: byte 0x4F gives "4F". Upper case matters
// because the decoder skips lower-case letters.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// Test paths are plain UTF-8 strings, converted here for the codec and updater calls.
wxString Wx(const std::string& path) { return wxString::FromUTF8(path.c_str()); }

// Runs the conversion on a fresh ZVGameUpdater and returns its code; 0 means success, and any
// other code comes with the error text filled in.
int Convert(const std::string& source, const std::string& destination, wxString& error) {
    return ZVGameUpdater().ConvertHtm(Wx(source), Wx(destination), error);
}

// The whole-text path sizes its buffer with MaxOutput. The per-character path feeds one character
// per call, so any state the decoder carries between calls (a pending digit, an open tag) is
// exercised.
std::string Decode(const std::string& text, bool oneCharAtATime) {
    ZVHtmCodec::HexTagDecoder decoder;
    std::string out;
    unsigned char buffer[8];
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (oneCharAtATime) {
        for (size_t i = 0; i < text.size(); ++i) {
            // Each call may also release bytes held back from earlier characters. The code relies
            // on one input character never producing more than the 8 bytes of buffer.
            out.append(reinterpret_cast<char*>(buffer), decoder.Decode(p + i, 1, buffer));
        }
        return out;
    }
    std::vector<unsigned char> all(ZVHtmCodec::HexTagDecoder::MaxOutput(text.size()));
    return std::string(reinterpret_cast<char*>(all.data()),
                       decoder.Decode(p, text.size(), all.data()));
}

// Each row pairs a text with the bytes expected, written in hex. A lone digit ended by a tag, line
// break, space or lower-case letter becomes a byte with high nibble 0. For example, "A<br>B3"
// gives 0A then B3. Inside a tag, digits count for nothing.
TEST(HtmCodec, CharacterRules) {
    struct Row {
        const char* name;
        std::string text;
        std::string bytes;  // as hex
    };
    const Row rows[] = {
        {"digit pairs", "4F00FF", "4F00FF"},
        {"tag between the two digits of a byte", "A<br>B3", "0AB3"},
        {"odd digit before a line break", "A\nB3", "0AB3"},
        {"lower-case letters ignored", "ab12cdef", "12"},
        {"lower-case letter after a digit is consumed", "4f12", "0412"},
        {"space after a digit is consumed", "1 23", "0123"},
        {"file ends after one digit", "12A", "12"},
        {"file ends inside a tag", "12<br 34", "12"},
        {"digits inside a tag are skipped", "<FF>12<A B>34", "1234"},
        {"tag ends at the first closing bracket", "<a<b>12>34", "1234"},
        {"digit closes on the bracket that ends no tag", "1>23", "0123"},
        {"second character opens a tag hiding digits", "1<23>45", "0145"},
        {"punctuation and line breaks ignored", "\r\n.12;\t34\r\n", "1234"},
        {"empty text", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Hex(Decode(row.text, false)), row.bytes) << row.name;
        EXPECT_EQ(Hex(Decode(row.text, true)), row.bytes) << row.name << " (one character a call)";
    }
}

// Long texts are read 32 characters at a time, short ones (and one character a call) by the rules
// alone: both must read an interruption of a line of digits the same way, wherever it falls.
TEST(HtmCodec, AnInterruptionAnywhereInALongLineReadsAsByTheRules) {
    // 48 bytes make 96 digits, so the text is long enough for the 32-character reading wherever
    // the interruption lands.
    const std::string bytes = RandomBytes(48, 3);
    const std::string digits = Hex(bytes);
    // kEveryByte: the interruption loses nothing. kBytesBeforeIt: decoding stops at the
    // interruption. kAsOneCharacterAtATime: no fixed result is expected, only agreement between
    // the two decoding paths.
    enum Expect { kEveryByte, kBytesBeforeIt, kAsOneCharacterAtATime };
    struct Row {
        const char* name;
        std::string interruption;
        Expect atAnEvenPlace;
    };
    const Row rows[] = {
        {"line end with a tag", "<br>\n", kEveryByte},
        {"line end", "\r\n", kEveryByte},
        {"bracket that closes no tag", ">", kEveryByte},
        {"character before 0", "/", kEveryByte},
        {"character after 9", ":", kEveryByte},
        {"character before A", "@", kEveryByte},
        {"letter after F", "G", kEveryByte},
        {"lower-case letter", "f", kEveryByte},
        {"byte 0x80", "\x80", kEveryByte},
        {"byte 0xC6, 'F' with the high bit set", "\xC6", kEveryByte},
        {"tags in a row", "<b><i class=\"A1\">\n", kEveryByte},
        {"tag longer than 32 characters hiding digits", "<i " + digits.substr(0, 40) + ">",
         kEveryByte},
        {"tag that never closes", "<", kBytesBeforeIt},
        {"lone digit", "A", kAsOneCharacterAtATime},
        {"lone digit before a tag", "7<br>", kAsOneCharacterAtATime},
    };
    for (const Row& row : rows) {
        // Every insertion point, from before the first digit to after the last. Even places fall
        // between bytes and odd places fall inside one.
        for (size_t at = 0; at <= digits.size(); ++at) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(at));
            const std::string text = digits.substr(0, at) + row.interruption + digits.substr(at);
            const std::string decoded = Hex(Decode(text, false));
            EXPECT_EQ(decoded, Hex(Decode(text, true)));
            // At an odd place the interruption splits a byte, and a lone digit adds a byte of its
            // own, so only the two paths' agreement is checked. For example, "<" at place 2 must
            // give only the first byte, because the tag never closes.
            if (at % 2 != 0 || row.atAnEvenPlace == kAsOneCharacterAtATime) continue;
            EXPECT_EQ(decoded, row.atAnEvenPlace == kEveryByte ? digits : digits.substr(0, at));
        }
    }
}

// A body written with every liberty the rules allow still converts to the exact module.
TEST(HtmCodec, ConvertsBodiesWrittenWithEveryLiberty) {
    // 20000 bytes with values 0 to 11, deflated with a zlib wrapper.
    const std::string module = RandomBytes(20000, 7, 12);  // compressible, many small bytes
    const std::string compressed = Compress(module, false);
    const char* const noise[] = {"\n", "\r\n", "<br>", "<p class=\"12\">", "abc", " ", "</font>"};
    // After a lone digit any non-digit character ends the byte, a "<" also opening a tag.
    const char* const loneDigitEnd[] = {"\n", "<br>", "x", " ", "<i>"};
    // A fixed seed keeps the generated body the same on every run.
    std::mt19937 generator(11);
    std::string body;
    for (unsigned char b : compressed) {
        // About one byte in four gets one of the seven noise pieces in front of it.
        if (generator() % 4 == 0) body += noise[generator() % 7];
        // Each byte below 16 is written as a single digit about half the time, followed by one of
        // the five endings. For example, 0x0A may be written as "A<br>" instead of "0A".
        if (b < 16 && generator() % 2) {
            body += "0123456789ABCDEF"[b];
            body += loneDigitEnd[generator() % 5];
        } else {
            body += Hex(std::string(1, static_cast<char>(b)));
        }
    }
    TempDir dir;
    dir.Write("m.htm", kHeader + body + "</body>");
    // The preset text shows that a successful conversion writes no error.
    wxString error = "unchanged";
    ASSERT_EQ(Convert(dir / "m.htm", dir / "m.bin", error), 0);
    EXPECT_EQ(error, "unchanged");
    // Comparing inside EXPECT_TRUE means a mismatch is reported without the module bytes being
    // printed.
    EXPECT_TRUE(dir.Read("m.bin") == module);
}

// Each module is written as a page with EncodeModuleFile and converted back. The page must start
// with the header built from the five fields, and the conversion must give the exact input bytes.
TEST(HtmCodec, EncoderRoundTrips) {
    struct Row {
        const char* name;
        std::string module;
        bool gzip;
        size_t lineDigits;
        const char* lineEnd;
    };
    // Reads the running test executable through Linux's /proc/self/exe to get a large real binary.
    // The assertion after the loop makes sure this read was not empty or short.
    std::ifstream self("/proc/self/exe", std::ios::binary);
    const std::string binary{std::istreambuf_iterator<char>(self), {}};
    const Row rows[] = {
        {"this test program, zlib", binary, false, 76, "<br>\n"},
        {"this test program, gzip", binary, true, 76, "<br>\n"},
        {"random bytes, plain line breaks", RandomBytes(300000, 3), false, 64, "\r\n"},
        {"odd line length rounds down to whole bytes", RandomBytes(5000, 4), false, 7, "<br>"},
        {"one line", RandomBytes(5000, 5), true, 0, "\n"},
        {"empty module", "", false, 76, "<br>\n"},
    };
    TempDir dir;
    for (const Row& row : rows) {
        dir.Write("module", row.module);
        ZVHtmCodec::Encoding encoding;
        // Field 0 appears after the "S" that opens the header text, as the expected prefix "S4D2
        // 1F ..." shows.
        encoding.fields[0] = "4D2";
        encoding.fields[1] = "1F";
        encoding.fields[2] = "wc001234";
        encoding.fields[3] = "client";
        encoding.fields[4] = "Test module 1.234";
        encoding.gzip = row.gzip;
        // Rows try 7 digits per line and 0 (named "one line"). Only the header prefix and the
        // round trip are checked, not how lines are laid out.
        encoding.lineDigits = row.lineDigits;
        encoding.lineEnd = row.lineEnd;
        wxString error;
        ASSERT_TRUE(
            ZVHtmCodec::EncodeModuleFile(Wx(dir / "module"), Wx(dir / "m.htm"), encoding, error))
            << row.name << ": " << error;
        const std::string encoded = dir.Read("m.htm");
        // rfind with start position 0 can only match at the very beginning, so a result of 0 means
        // the page starts with this prefix.
        EXPECT_EQ(encoded.rfind("<html><body><p>S4D2 1F wc001234 client Test module 1.234<p>", 0),
                  0u)
            << row.name;
        EXPECT_EQ(Convert(dir / "m.htm", dir / "m.bin", error), 0) << row.name << ": " << error;
        EXPECT_TRUE(dir.Read("m.bin") == row.module) << row.name;
    }
    ASSERT_GT(binary.size(), 100000u);
}

// Each row spoils one input of the encoding. The encoder must return false with a non-empty error
// and must not create the output file.
TEST(HtmCodec, EncoderRefusesWhatTheReaderCouldNotRead) {
    struct Row {
        const char* name;
        int field;
        const char* value;
        const char* lineEnd;
    };
    const Row rows[] = {
        {"space in a word field", 2, "wc 001234", "<br>"},
        {"tag bracket in the text field", 4, "Test <b>", "<br>"},
        {"empty field", 0, "", "<br>"},
        {"line break in a field", 3, "cli\nent", "<br>"},
        {"header longer than the window", 4, nullptr, "<br>"},
        {"digit in the line end", 4, "ok", "<br>A"},
        {"line end leaves a tag open", 4, "ok", "<br"},
    };
    TempDir dir;
    dir.Write("module", "payload");
    for (const Row& row : rows) {
        ZVHtmCodec::Encoding encoding;
        // Every field starts as the valid text "1", so only the row's own field or line end is
        // wrong.
        for (wxString& f : encoding.fields) f = "1";
        // A null value stands for a 4096-character field. A header with that field cannot fit in
        // the first 4096 bytes, where, according to the refusal test below, the reader looks for
        // it.
        encoding.fields[row.field] = row.value ? wxString(row.value) : wxString('x', 4096);
        encoding.lineEnd = row.lineEnd;
        wxString error;
        EXPECT_FALSE(
            ZVHtmCodec::EncodeModuleFile(Wx(dir / "module"), Wx(dir / "m.htm"), encoding, error))
            << row.name;
        EXPECT_FALSE(error.empty()) << row.name;
        EXPECT_FALSE(dir.Exists("m.htm")) << row.name;
    }
}

TEST(HtmCodec, RefusedFilesLeaveTheDestinationAlone) {
    // A valid body: the hex of a zlib stream of "module".
    const std::string body = Hex(Compress("module", false));
    const std::string notSupported = "ERROR:  This platform is not yet supported.";
    const std::string badHeader = "ERROR:  The HTM file did not have a valid header.";
    struct Row {
        const char* name;
        std::string content;
        int code;
        std::string text;
    };
    const Row rows[] = {
        {"marker alone", "<html><body><p>Not Yet Supported<p>", 128, notSupported},
        {"marker with a valid header", kHeader + std::string("Not Yet Supported\n") + body, 128,
         notSupported},
        {"marker inside the header", "<html><body><p>S1 2 a b Not Yet Supported<p>" + body, 128,
         notSupported},
        {"no header", body, 107, badHeader},
        {"empty file", "", 107, badHeader},
        {"four fields", "<html><body><p>S1 2 wc001234 client<p>" + body, 107, badHeader},
        {"letter case of the header", "<HTML><BODY><P>S1 2 a b text<P>" + body, 107, badHeader},
        {"header behind a zero byte", std::string("\0", 1) + kHeader + body, 107, badHeader},
        {"header past the first 4096 bytes", std::string(4096, ' ') + kHeader + body, 107,
         badHeader},
        {"marker past the first 4096 bytes is not seen",
         kHeader + std::string(4096, '\n') + "Not Yet Supported" + body, 0, ""},
    };
    TempDir dir;
    for (const Row& row : rows) {
        dir.Write("m.htm", row.content);
        // The destination is filled beforehand, so any overwrite by a refused conversion shows.
        dir.Write("m.bin", "older module");
        wxString error = "unchanged";
        EXPECT_EQ(Convert(dir / "m.htm", dir / "m.bin", error), row.code) << row.name;
        // A refused row must give its exact message and keep "older module". The last row shows
        // that the marker is only looked for in the first 4096 bytes, so that file converts
        // normally.
        if (row.code != 0) {
            EXPECT_EQ(error, row.text) << row.name;
            EXPECT_EQ(dir.Read("m.bin"), "older module") << row.name;
        } else {
            EXPECT_EQ(error, "unchanged") << row.name;
            EXPECT_EQ(dir.Read("m.bin"), "module") << row.name;
        }
    }
}

TEST(HtmCodec, MissingOrUnopenableSource) {
    TempDir dir;
    dir.Write("m.bin", "older module");
    wxString error;
    // A missing source gives code 105 and a message naming the path in quotes.
    EXPECT_EQ(Convert(dir / "none.htm", dir / "m.bin", error), 105);
    EXPECT_EQ(error, "ERROR:  \"" + dir / "none.htm" + "\" does not exist.");

#if !defined(_WIN32)  // Windows has no descriptor limit to lower
    // No descriptor left to open it with: the open fails even for a privileged user.
    dir.Write("m.htm", kHeader + Hex(Compress("module", false)));
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    // dup returns the lowest free descriptor number. Once it is closed, a soft limit equal to that
    // number makes every new open fail, because a descriptor must be below the limit. The return
    // values of these calls are not checked.
    const int lowestFree = dup(0);
    close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = lowestFree;
    setrlimit(RLIMIT_NOFILE, &tight);
    const int code = Convert(dir / "m.htm", dir / "m.bin", error);
    // The limit is restored before the checks, so the rest of the test has descriptors again.
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(code, 106);
    EXPECT_EQ(error, "ERROR:  Cannot open \"" + dir / "m.htm" + "\".");
    EXPECT_EQ(dir.Read("m.bin"), "older module");
#endif
}

// A kept file is checked by its module and then copied on: a file that carries anything beyond
// what its module and the publishing tool's layout account for, or whose stream does not end
// whole, is refused as one that does not give the indexed module, and nothing is written.
TEST(HtmCodec, AFileCarryingMoreThanItsModuleIsRefused) {
    TempDir dir;
    // 200000 bytes with values 0 to 15, published with PublishTree so the page has the publishing
    // tool's own layout.
    const std::string module = RandomBytes(200000, 9, 16);
    dir.Write("bin/lc001234", module);
    PublishTree("game hs \"Harbor Siege 2\"\ngame_os hs L\nmodule hs L c 1234 " +
                    dir / "bin/lc001234" + "\n",
                dir / "tree");
    const std::string published = dir.Read("tree/downloads/hs/lc001234.htm");
    const std::string trailer = "<br>\n</body></html>\n";
    // The published page must end with this trailer; body is everything before it, and the
    // variants are built on body.
    ASSERT_EQ(published.substr(published.size() - trailer.size()), trailer);
    const std::string body = published.substr(0, published.size() - trailer.size());
    const std::string crlf = body + "<br>\r\n</body></html>\r\n";
    // A complete second stream, a gzip member of "planted" written in hex, to be placed after the
    // module's stream.
    const std::string gzipMember = Hex(Compress("planted", true));
    // Flipping that digit ('0' becomes '1', anything else becomes '0') changes the first of the
    // four check bytes but not the page's length.
    const size_t checkValue = body.size() - 8;  // the stream's last four bytes, as hex
    std::string changedCheck = body;
    changedCheck[checkValue] = changedCheck[checkValue] == '0' ? '1' : '0';
    const std::string damaged =
        "ERROR:  \"" + dir / "m.htm" + "\" is damaged or carries more than its module.";
    struct Row {
        const char* name;
        std::string content;
        bool accepted;
    };
    const Row rows[] = {
        {"as published", published, true},
        {"line ends of another system", crlf, true},
        {"no closing tags", body, true},
        {"bytes after the stream", body + "00FF" + trailer, false},
        {"one digit after the stream", body + "A" + trailer, false},
        {"a second gzip member", body + gzipMember + trailer, false},
        {"text after the closing tag", published + "planted", false},
        {"tag after the closing tag", published + "<br>", false},
        {"comment after the stream", body + "<!-- planted -->" + trailer, false},
        {"tag with attributes after the stream", body + "<br data-x=\"planted\">" + trailer, false},
        {"lower-case text after the stream", body + "planted" + trailer, false},
        {"tag left open at the end", published + "<", false},
        {"check value changed", changedCheck + trailer, false},
        {"stream cut short", body.substr(0, body.size() / 2) + trailer, false},
    };
    for (const Row& row : rows) {
        dir.Write("m.htm", row.content);
        dir.Write("m.bin", "older module");
        wxString error = "unchanged";
        const int code = Convert(dir / "m.htm", dir / "m.bin", error);
        wxString whole, from2;
        // The digest path reads the same page and must agree with the conversion: the same code
        // and, for a refused page, an empty whole digest.
        const int checked = ZVHtmCodec::DecodedDigests(Wx(dir / "m.htm"), whole, from2, error);
        if (row.accepted) {
            EXPECT_EQ(code, 0) << row.name << ": " << error;
            EXPECT_EQ(checked, 0) << row.name;
            EXPECT_TRUE(dir.Read("m.bin") == module) << row.name;
            continue;
        }
        // Both calls write into the same error string, so the damaged message checked here is what
        // is left after both.
        EXPECT_EQ(code, ZV_DIGEST_MISMATCH) << row.name;
        EXPECT_EQ(checked, ZV_DIGEST_MISMATCH) << row.name;
        EXPECT_EQ(error, damaged) << row.name;
        EXPECT_EQ(whole, "") << row.name;
        EXPECT_EQ(dir.Read("m.bin"), "older module") << row.name;
    }
}

// A few hundred kilobytes of text that would inflate past the size limit must not fill the disk.
TEST(HtmCodec, AModuleLargerThanTheLimitIsRefusedAndNothingKept) {
    TempDir dir;
    z_stream stream{};
    // Level 1 is enough: a run of zero bytes shrinks so much that the hex page stays a few hundred
    // kilobytes.
    ASSERT_EQ(deflateInit(&stream, 1), Z_OK);
    const std::string zeros(1 << 20, '\0');
    std::string compressed, chunk(1 << 16, '\0');
    // One byte past kMaxServerFileBytes, so the inflated size just crosses the limit.
    const long long total = kMaxServerFileBytes + 1;
    for (long long fed = 0; fed < total;) {
        // Feeds the zero bytes in pieces of at most 1 MiB. For example, the last piece is whatever
        // remains below 1 MiB, and it is flagged Z_FINISH because fed then reaches total.
        const size_t part = static_cast<size_t>(std::min<long long>(zeros.size(), total - fed));
        fed += static_cast<long long>(part);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(part);
        // Drains output in 64 KiB chunks. A chunk left partly empty means deflate has nothing more
        // to give for this piece.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(&chunk[0]);
            stream.avail_out = static_cast<uInt>(chunk.size());
            deflate(&stream, fed == total ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(chunk, 0, chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    dir.Write("m.htm", kHeader + Hex(compressed));
    dir.Write("m.bin", "older module");

    wxString error;
    EXPECT_EQ(Convert(dir / "m.htm", dir / "m.bin", error), ZV_TOO_LARGE);
    EXPECT_EQ(error, "ERROR:  The file \"" + dir / "m.bin" +
                         "\" is larger than 256 MiB and was not kept.");
    EXPECT_EQ(dir.Read("m.bin"), "older module");
    // Besides the old destination surviving, the temporary name m.bin.zvnew0 beside it must not
    // remain.
    EXPECT_FALSE(dir.Exists("m.bin.zvnew0"));
}

TEST(HtmCodec, UnwritableDestinationIsReported) {
    TempDir dir;
    dir.Write("m.htm", kHeader + Hex(Compress("module", false)));
    wxString error;
    // The destination's directory does not exist, so the write fails with ZV_CANNOT_WRITE and a
    // message naming the path.
    EXPECT_EQ(Convert(dir / "m.htm", dir / "no-such-dir/m.bin", error), ZV_CANNOT_WRITE);
    EXPECT_EQ(error, "ERROR:  Cannot write \"" + dir / "no-such-dir/m.bin" + "\".");
}

}  // namespace
