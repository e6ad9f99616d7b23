/*
 * Checks ZVMd5's file digests in five ways: known digests of short texts, agreement with the
 * system's md5sum over lengths around block and buffer edges, digests from an offset against the
 * digest of that tail written as its own file, empty text wherever no digest can be made, and the
 * whole and second-byte pair from one read. Every input is first written to a temporary file,
 * since ZVMd5 digests files.
 */
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/md5.h"
#include "support/crypto_md5.h"
#include "support/temp_dir.h"

namespace {

// Offset 0 digests the whole file; the path goes into a wxString through UTF-8, and the result
// comes back as std::string.
std::string Digest(const std::string& path, std::uint32_t offset = 0) {
    return ZVMd5().FileDigest(wxString::FromUTF8(path.c_str()), offset).ToStdString();
}

// Seeded, so the same length and seed give the same bytes on every run; each byte is the low eight
// bits of one draw.
std::string RandomBytes(size_t length, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// The digest the system's md5sum (on Windows: its CryptoAPI) gives for a file, upper-cased.
std::string SystemMd5(const std::string& path) {
#if defined(_WIN32)
    return CryptoApiMd5(path);
#endif
    // md5sum prints the digest and then the file name, and only the first 32 characters are read.
    std::string command = "md5sum '" + path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    // A text that can never equal a digest, so the comparison fails and shows why.
    if (!pipe) return "md5sum did not start";
    char text[33] = {};
    size_t got = std::fread(text, 1, 32, pipe);
    pclose(pipe);
    std::string digest(text, got);
    for (char& c : digest) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return digest;
}

struct KnownDigest {
    const char* name;
    std::string content;
    const char* digest;
};

TEST(Md5, ReferenceSuiteStringsAsFiles) {
    const KnownDigest rows[] = {
        {"a", "a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"alphabet", "abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"alphanumerics", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"eight tens of digits",
         "1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    TempDir dir;
    for (const KnownDigest& row : rows) {
        // The same file is rewritten for each row.
        dir.Write("f", row.content);
        EXPECT_EQ(Digest(dir / "f"), row.digest) << row.name;
    }
}

// Lengths around the 64-byte block and the padding boundary, and across the 1,025-byte feed.
TEST(Md5, LengthsAgreeWithMd5sum) {
    // 55 and 56 straddle MD5's padding: 55 bytes leave room in one block for the 0x80 byte and the
    // eight-byte length, while 56 need a second block.
    const size_t lengths[] = {
        1, 55, 56, 63, 64, 65, 1024, 1025, 1026, 3 * 1025, 64 * 1025, 64 * 1025 + 1, 200000};
    TempDir dir;
    for (size_t length : lengths) {
        // The length doubles as the seed, so each length gets its own bytes.
        dir.Write("f", RandomBytes(length, unsigned(length)));
        EXPECT_EQ(Digest(dir / "f"), SystemMd5(dir / "f")) << "length " << length;
    }
}

TEST(Md5, FromOffsetIsDigestOfTheTail) {
    struct Row {
        const char* name;
        size_t length;
        std::uint32_t offset;
    };
    const Row rows[] = {
        {"offset 1 of two bytes", 2, 1},
        {"offset 1 of 65 bytes", 65, 1},
        {"offset 1 of a multiple of 1025", 4 * 1025, 1},
        {"offset 1 across the read buffer", 64 * 1025 + 7, 1},
        {"offset inside a later block", 100000, 70000},
        {"last byte only", 300, 299},
    };
    TempDir dir;
    for (const Row& row : rows) {
        // The tail file holds exactly the bytes from the offset on, so md5sum's digest of it is
        // the expected value; for example, 300 bytes from offset 299 is the last byte alone.
        std::string bytes = RandomBytes(row.length, unsigned(row.length + row.offset));
        dir.Write("whole", bytes);
        dir.Write("tail", bytes.substr(row.offset));
        EXPECT_EQ(Digest(dir / "whole", row.offset), SystemMd5(dir / "tail")) << row.name;
    }
}

TEST(Md5, NoDigestGivesEmptyText) {
    TempDir dir;
    dir.Write("empty", "");
    dir.Write("one", "x");
    dir.Write("ten", "0123456789");
    dir.MakeDir("folder");
    struct Row {
        const char* name;
        std::string path;
        std::uint32_t offset;
    };
    const Row rows[] = {
        {"empty file", dir / "empty", 0},
        {"one byte from offset 1", dir / "one", 1},
        {"offset at the end", dir / "ten", 10},
        {"offset past the end", dir / "ten", 11},
        {"largest offset", dir / "ten", 0xFFFFFFFFu},
        {"missing file", dir / "missing", 0},
        {"directory", dir / "folder", 0},
    };
    // Each case has nothing to digest or cannot be read as a file, and each must give empty text.
    for (const Row& row : rows) EXPECT_EQ(Digest(row.path, row.offset), "") << row.name;
    // The same one-byte file read whole does give a digest, so only the offset of 1 made it empty
    // above.
    EXPECT_EQ(Digest(dir / "one"), "9DD4E461268C8034F5C8564E155C67A6") << "one byte whole";
}

// The pair from one read is exactly the two digests read separately, including where either is
// empty.
TEST(Md5, BothDigestsFromOneReadAgreeWithSeparateReads) {
    TempDir dir;
    dir.MakeDir("folder");
    std::vector<std::string> paths = {dir / "missing", dir / "folder"};
    for (size_t length :
         {size_t(0), size_t(1), size_t(2), size_t(64), size_t(1025), size_t(1026),
          size_t(64 * 1025 - 1), size_t(64 * 1025), size_t(64 * 1025 + 1), size_t(200000)}) {
        const std::string name = "f" + std::to_string(length);
        dir.Write(name, RandomBytes(length, unsigned(length) + 7));
        paths.push_back(dir / name);
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Starting both at "stale" shows FileDigests overwrites them, with empty text too for the
        // missing file and the folder.
        wxString whole = "stale", fromSecondByte = "stale";
        ZVMd5().FileDigests(wxString::FromUTF8(path.c_str()), whole, fromSecondByte);
        EXPECT_EQ(whole.ToStdString(), Digest(path));
        EXPECT_EQ(fromSecondByte.ToStdString(), Digest(path, 1));
    }
}

}  // namespace
