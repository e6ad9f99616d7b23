// The publishing tool, run as a program on small manifests; its trees are read back the way the
// program reads them.
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <wx/arrstr.h>
#include <wx/regex.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "base/md5.h"
#include "support/temp_dir.h"
#include "updater/encoding/htm_codec.h"
#include "updater/game_updater.h"

namespace {

#if defined(_WIN32)
const char* const kTool = ZV_TEST_TOOLS_DIR "/zvpublish/zvpublish.exe";
#else
const char* const kTool = ZV_TEST_TOOLS_DIR "/zvpublish/zvpublish";
#endif
// The security index's F-line, as the program matches it.
const char* const kFLine =
    "<p> F ([a-zA-Z]) ([a-zA-Z]) ([0-9]+) ([0-9a-zA-Z]+) ([0-9a-fA-f]{32}) ([0-9a-fA-f]{32})";

wxString Wx(const std::string& path) { return wxString::FromUTF8(path.c_str()); }

std::string Md5(const std::string& path, std::uint32_t offset = 0) {
    return ZVMd5().FileDigest(Wx(path), offset).ToStdString();
}

std::string RandomBytes(size_t length, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() % 40);
    return bytes;
}

// Runs the tool on a manifest written into `dir`; the tree goes to dir/tree.
int Publish(const TempDir& dir, const std::string& manifest, std::string* messages = nullptr) {
    dir.Write("manifest.txt", manifest);
#if defined(_WIN32)
    // No shell to redirect with: the framework collects the error output.
    wxArrayString output, errors;
    const long code = wxExecute(wxString::Format(wxT("\"%s\" \"%s\" \"%s\""), Wx(kTool),
                                                 Wx(dir / "manifest.txt"), Wx(dir / "tree")),
                                output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
    if (messages) {
        messages->clear();
        for (const wxString& line : errors) *messages += line.ToStdString() + "\n";
    }
    return static_cast<int>(code);
#else
    const std::string command = std::string("'") + kTool + "' '" + dir / "manifest.txt" + "' '" +
                                dir / "tree" + "' 2>'" + dir / "stderr.txt" + "'";
    const int status = std::system(command.c_str());
    if (messages) *messages = dir.Read("stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

struct FLine {
    std::string kind, platform, version, number, digest, tailDigest;
};

// The F-lines of an index by "<kind> <platform>".
std::map<std::string, FLine> ReadIndex(const std::string& text) {
    wxRegEx expression(kFLine, wxRE_EXTENDED | wxRE_ICASE);
    std::map<std::string, FLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const wxString line = Wx(text.substr(start, end - start));
        if (expression.Matches(line)) {
            FLine f{expression.GetMatch(line, 1).ToStdString(),
                    expression.GetMatch(line, 2).ToStdString(),
                    expression.GetMatch(line, 3).ToStdString(),
                    expression.GetMatch(line, 4).ToStdString(),
                    expression.GetMatch(line, 5).ToStdString(),
                    expression.GetMatch(line, 6).ToStdString()};
            lines[f.kind + " " + f.platform] = f;
        }
        start = end + 1;
    }
    return lines;
}

struct ZipContent {
    int entries = 0;
    std::string firstName, firstBytes;
};

ZipContent ReadZip(const std::string& path) {
    ZipContent content;
    wxFFileInputStream file(Wx(path));
    wxZipInputStream zip(file);
    while (wxZipEntry* entry = zip.GetNextEntry()) {
        if (content.entries++ == 0) {
            content.firstName = entry->GetName().ToStdString();
            char buffer[4096];
            while (zip.Read(buffer, sizeof buffer).LastRead() > 0) {
                content.firstBytes.append(buffer, zip.LastRead());
            }
        }
        delete entry;
    }
    return content;
}

std::string ConvertBack(const TempDir& dir, const std::string& encoded, int* code = nullptr) {
    wxString error;
    const int result = ZVGameUpdater().ConvertHtm(Wx(encoded), Wx(dir / "back.bin"), error);
    if (code) *code = result;
    return result == 0 ? dir.Read("back.bin") : std::string();
}

TEST(PublishTool, BuildsACompleteTree) {
    TempDir dir;
    struct Module {
        const char* abbreviation;
        const char* platform;
        const char* kind;
        const char* version;
        const char* name;
        const char* options;
        size_t size;
    };
    const Module modules[] = {
        {"bf2", "W", "c", "1234", "wc001234", "number=4d2", 70000},
        {"bf2", "W", "a", "77", "wa000077", "gzip", 30000},
        {"bf2", "W", "s", "2005", "ws002005", "", 50000},
        {"bf2", "L", "c", "1234", "lc001234", "", 60000},
        {"bf2", "L", "a", "78", "la000078", "", 20000},
        {"et", "W", "c", "1500", "wc001500", "", 40000},
    };
    std::string manifest =
        "# a tree with two games, W and L records and a setup program\n"
        "setup W 32 bin/zvsetup.exe\n"
        "setup_md5 W abc\n"
        "eula_md5 0123ABCD\n"
        "game bf2 \"Harbor Siege 2\"\n"
        "game_os bf2 W L\n"
        "game_hint W bf2 \"%ProgramFiles%\\EA GAMES\\Harbor Siege 2 # 1\"\n"
        "game et \"Ember Frontier\"\n"
        "game_os et W\n"
        "game q4 \"Rift Runner 4\"\n"
        "zip all\n";
    dir.Write("bin/zvsetup.exe", RandomBytes(9000, 1));
    for (const Module& m : modules) {
        dir.Write(std::string("bin/") + m.name, RandomBytes(m.size, unsigned(m.size)));
        manifest += std::string("module ") + m.abbreviation + " " + m.platform + " " + m.kind +
                    " " + m.version + " bin/" + m.name + " " + m.options + "\n";
    }
    std::string messages;
    ASSERT_EQ(Publish(dir, manifest, &messages), 0) << messages;

    const std::string setupDigest = Md5(dir / "bin/zvsetup.exe");
    EXPECT_EQ(dir.Read("tree/downloads/zvgame.htm"),
              "<html><body>\n"
              "<p> zvsetup_ver W 32\n"
              "<p> zvsetup_md5 W " +
                  setupDigest +
                  "\n"
                  "<p> zvsetup_md5 W abc\n"
                  "<p> eula_md5 0123ABCD\n"
                  "<p> game bf2 \"Harbor Siege 2\"\n"
                  "<p> game_os bf2 W L\n"
                  "<p> game_hint W bf2 \"%ProgramFiles%\\EA GAMES\\Harbor Siege 2 # 1\"\n"
                  "<p> game et \"Ember Frontier\"\n"
                  "<p> game_os et W\n"
                  "<p> game q4 \"Rift Runner 4\"\n"
                  "</body></html>\n");
    const ZipContent setup = ReadZip(dir / "tree/downloads/W/gui/zvsetup_32.zip");
    EXPECT_EQ(setup.entries, 1);
    EXPECT_EQ(setup.firstName, "zvsetup.exe");
    EXPECT_TRUE(setup.firstBytes == dir.Read("bin/zvsetup.exe"));

    for (const Module& m : modules) {
        const std::string binary = dir / (std::string("bin/") + m.name);
        const std::string tree = dir / "tree/downloads/" + m.abbreviation + "/";
        const std::string index = std::string("tree/downloads/") + m.abbreviation + "/zvsecsv.htm";
        const std::string key = std::string(1, char(toupper(m.kind[0]))) + " " + m.platform;
        const FLine f = ReadIndex(dir.Read(index))[key];
        EXPECT_EQ(f.version, m.version) << m.name;
        EXPECT_EQ(f.number, std::string(m.options) == "number=4d2" ? "4d2" : "0") << m.name;
        EXPECT_EQ(f.digest, Md5(binary)) << m.name;
        EXPECT_EQ(f.tailDigest, Md5(binary, 1)) << m.name;
        EXPECT_TRUE(ConvertBack(dir, tree + m.name + ".htm") ==
                    dir.Read(std::string("bin/") + m.name))
            << m.name;
    }
    EXPECT_TRUE(ReadIndex(dir.Read("tree/downloads/q4/zvsecsv.htm")).empty())
        << "game without modules";

    // The gzip-framed module really is gzip: its decoded body starts with the gzip magic.
    const std::string agent = dir.Read("tree/downloads/bf2/wa000077.htm");
    const std::string body = agent.substr(agent.find("<p>\n") + 4, 4);
    EXPECT_EQ(body, "1F8B");

    // Every plain file has a zipped twin holding exactly that file.
    const char* const plain[] = {"zvgame.htm",     "bf2/zvsecsv.htm",  "et/zvsecsv.htm",
                                 "q4/zvsecsv.htm", "bf2/wc001234.htm", "bf2/la000078.htm"};
    for (const char* name : plain) {
        const std::string path = std::string("tree/downloads/") + name;
        const ZipContent twin = ReadZip(dir / (path + ".zip"));
        EXPECT_EQ(twin.entries, 1) << name;
        EXPECT_EQ(twin.firstName, path.substr(path.rfind('/') + 1)) << name;
        EXPECT_TRUE(twin.firstBytes == dir.Read(path)) << name;
    }
    EXPECT_FALSE(dir.Exists("tree/downloads/W/gui/zvsetup_32.zip.zip"));
}

// The faults the installer's tests build their servers with.
TEST(PublishTool, FaultsOnRequest) {
    TempDir dir;
    dir.Write("bin/module", RandomBytes(5000, 2));
    dir.Write("bin/zvsetup.exe", RandomBytes(3000, 3));
    std::string messages;
    ASSERT_EQ(Publish(dir,
                      "setup W 33 bin/zvsetup.exe nodigest\n"
                      "setup_md5 W 00112233445566778899AABBCCDDEEFF\n"
                      "game bf2 \"Harbor Siege 2\"\n"
                      "module bf2 W c 1 bin/module lowercase\n"
                      "module bf2 W a 2 bin/module not-supported\n"
                      "module bf2 W s 3 bin/module digest=0123456789ABCDEF0123456789ABCDEF\n"
                      "module bf2 L c 4 bin/module unpublished\n"
                      "module bf2 L a 5 - not-supported\n"
                      "zip downloads/bf2/zvsecsv.htm\n",
                      &messages),
              0)
        << messages;
    const std::string whole = Md5(dir / "bin/module"), tail = Md5(dir / "bin/module", 1);
    std::map<std::string, FLine> index = ReadIndex(dir.Read("tree/downloads/bf2/zvsecsv.htm"));
    const std::string zeros(32, '0');
    struct Row {
        const char* name;
        const char* key;
        std::string digest, tailDigest;
        const char* file;
        int conversion;  // ConvertHtm's result for the published file; -1: no file
    };
    const Row rows[] = {
        {"lower-case digests", "C W", wxString(whole).Lower().ToStdString(),
         wxString(tail).Lower().ToStdString(), "wc000001.htm", 0},
        {"not supported", "A W", whole, tail, "wa000002.htm", 128},
        {"wrong digest", "S W", "0123456789ABCDEF0123456789ABCDEF", tail, "ws000003.htm", 0},
        {"indexed but not published", "C L", whole, tail, "lc000004.htm", -1},
        {"not supported without a binary", "A L", zeros, zeros, "la000005.htm", 128},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(index[row.key].digest, row.digest) << row.name;
        EXPECT_EQ(index[row.key].tailDigest, row.tailDigest) << row.name;
        const std::string file = dir / "tree/downloads/bf2/" + row.file;
        if (row.conversion < 0) {
            EXPECT_FALSE(dir.Exists(std::string("tree/downloads/bf2/") + row.file)) << row.name;
            continue;
        }
        int code = -1;
        ConvertBack(dir, file, &code);
        EXPECT_EQ(code, row.conversion) << row.name;
    }
    const std::string catalogue = dir.Read("tree/downloads/zvgame.htm");
    EXPECT_NE(catalogue.find("<p> zvsetup_ver W 33\n<p> zvsetup_md5 W 0011"), std::string::npos)
        << "nodigest leaves only the listed digest:\n"
        << catalogue;
    EXPECT_TRUE(dir.Exists("tree/downloads/bf2/zvsecsv.htm.zip"));
    EXPECT_FALSE(dir.Exists("tree/downloads/zvgame.htm.zip")) << "only the named twin";
}

TEST(PublishTool, RejectsBadManifests) {
    struct Row {
        const char* name;
        const char* line;
        const char* reason;
    };
    const Row rows[] = {
        {"unknown directive", "games bf2 \"x\"", "unknown directive"},
        {"unquoted name", "game bf2 Harbor", "double quotes"},
        {"unclosed quote", "game bf2 \"Harbor", "not closed"},
        {"module kind", "module bf2 W x 1 bin/module", "kind"},
        {"platform of two letters", "module bf2 WL c 1 bin/module", "platform"},
        {"version not decimal", "module bf2 W c 12a bin/module", "decimal"},
        {"number not hexadecimal", "module bf2 W c 1 bin/module number=xyz", "hexadecimal"},
        {"missing module file", "module bf2 W c 1 bin/none", "no file"},
        {"unknown option", "module bf2 W c 1 bin/module fast", "option"},
        {"no binary for a published module", "module bf2 W c 1 -", "no file"},
        {"module of one byte", "module bf2 W c 1 bin/one", "two bytes"},
        {"twin of a file not in the tree", "zip downloads/none.htm", "no such file"},
    };
    TempDir dir;
    dir.Write("bin/module", "module bytes");
    dir.Write("bin/one", "x");
    for (const Row& row : rows) {
        std::string messages;
        EXPECT_EQ(Publish(dir, std::string("# bad\n") + row.line + "\n", &messages), 1) << row.name;
        EXPECT_NE(messages.find(row.reason), std::string::npos) << row.name << ": " << messages;
        if (std::string(row.line).rfind("zip", 0) != 0) {
            const bool namesLine = messages.find(":2:") != std::string::npos ||
                                   messages.find("line 2") != std::string::npos;
            EXPECT_TRUE(namesLine) << row.name << ": " << messages;
        }
    }
}

}  // namespace
