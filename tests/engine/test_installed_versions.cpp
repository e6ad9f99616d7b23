// Installed module versions and digests read from real shared libraries, and the update checks
// that compare them with the security index.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "gamedata/global_config.h"
#include "gamedata/module_files.h"
#include "support/crypto_md5.h"
#include "support/host_names.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The five module stems in the order every five-element array below uses (versions, digests,
// expected values), so a failure can name its file as kStems[i].
const char* const kStems[] = {"zvcl", "zvcls", "zvag", "zvags", "zvsv"};

// Joins the prebuilt test-library folder, the target name and the library extension; "."
// ZV_LIB_EXT is literal concatenation, so target "zvmod_cb" becomes zvmod_cb followed by that
// extension.
std::string ModuleLibrary(const std::string& target) {
    return std::string(ZV_TEST_MODULE_DIR) + "/" + target + "." ZV_LIB_EXT;
}

// Places test modules as a game's installed files: stem -> library target, or "junk:<text>"
// for a file that is not a library.
void Install(const TempDir& dir, const std::map<std::string, std::string>& modules) {
    // The zv folder has to exist before any module is written or copied into it; an empty map
    // leaves just this folder, which is the "nothing installed" case.
    dir.MakeDir("zv");
    for (const auto& [stem, source] : modules) {
        const std::string file = dir / ("zv/" + stem + "." ZV_LIB_EXT);
        // rfind from position 0 can only match at the start, so this is a prefix test for "junk:".
        if (source.rfind("junk:", 0) == 0) {
            // substr(5) drops the five characters of "junk:", so "junk:" alone writes an empty
            // file.
            dir.Write("zv/" + stem + "." ZV_LIB_EXT, source.substr(5));
        } else {
            // overwrite_existing lets a second Install into the same folder replace one module,
            // which the "client copy replaced" row below relies on.
            fs::copy_file(ModuleLibrary(source), file, fs::copy_options::overwrite_existing);
        }
    }
}

// Digest by the system's md5sum (on Windows: its CryptoAPI), whole file or from the second byte.
std::string SystemMd5(const std::string& file, bool from2) {
#if defined(_WIN32)
    // The offset argument is 1 for the digest from the second byte and 0 for the whole file.
    return CryptoApiMd5(file, from2 ? 1 : 0);
#endif
    // tail -c +2 starts at the second byte. Both forms feed md5sum on standard input, so its line
    // begins with exactly the 32 hex digits, and the single quotes keep a path with spaces in one
    // argument.
    const std::string command =
        (from2 ? "tail -c +2 '" + file + "' | md5sum" : "md5sum < '" + file + "'");
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[64] = {};
    // Reading at most 32 characters keeps only the hex digits; when the pipe did not open, read is
    // 0 and the digest comes back empty, so the comparison fails.
    const size_t read = pipe ? fread(buffer, 1, 32, pipe) : 0;
    if (pipe) pclose(pipe);
    std::string digest(buffer, read);
    // md5sum prints lower-case hex, and the engine's digests are compared in upper case.
    for (char& c : digest) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return digest;
}

}  // namespace

// Each row installs some test libraries under the module stems. It then checks the five versions
// the engine reads from them and the two texts built from those versions; -1 means no version was
// read.
TEST(InstalledVersionsTest, VersionsAskedFromRealModules) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> modules;
        // Same order as kStems and as the found array below.
        int expected[5];  // zvcl, zvcls, zvag, zvags, zvsv
        // Versions show as thousandths, so client 1234 with agent 77 reads "(v1.234 | A77)".
        const char* clientText;
        // Server, then agent copy, then client copy: server 2005 with copies 77 and 1234 reads
        // "(v2.005 | A77 | C1.234)".
        const char* serverText;
    };
    // A table: one row a case, laid out by hand.
    // clang-format off
    const Row rows[] = {
        {"nothing installed", {}, {-1, -1, -1, -1, -1}, "Not Installed", "Not Installed"},
        {"first entry names",
         {{"zvcl", "zvmod_cb"}, {"zvcls", "zvmod_cb"}, {"zvag", "zvmod_a"}, {"zvags", "zvmod_a"},
          {"zvsv", "zvmod_sb"}},
         {1234, 1234, 77, 77, 2005}, "(v1.234 | A77)", "(v2.005 | A77 | C1.234)"},
        {"alternative entry names",
         {{"zvcl", "zvmod_alt_cb"}, {"zvcls", "zvmod_alt_cb"}, {"zvag", "zvmod_alt_a"},
          {"zvags", "zvmod_alt_a"}, {"zvsv", "zvmod_alt_sb"}},
         {2345, 2345, 78, 78, 3006}, "(v2.345 | A78)", "(v3.006 | A78 | C2.345)"},
        {"arguments passed as the modules expect",
         {{"zvcl", "zvmod_arguments"}, {"zvcls", "zvmod_arguments"}, {"zvag", "zvmod_arguments"},
          {"zvags", "zvmod_arguments"}, {"zvsv", "zvmod_arguments"}},
         {1111, 1111, 22, 22, 3333}, "(v1.111 | A22)", "(v3.333 | A22 | C1.111)"},
        {"each file asked through its own entry names",
         {{"zvcl", "zvmod_sb"}, {"zvcls", "zvmod_a"}, {"zvag", "zvmod_cb"}, {"zvags", "zvmod_sb"},
          {"zvsv", "zvmod_cb"}},
         {-1, -1, -1, -1, -1}, "Not Installed", "Not Installed"},
        {"no known entry point", {{"zvcl", "zvmod_other"}, {"zvsv", "zvmod_other"}},
         {-1, -1, -1, -1, -1}, "Not Installed", "Not Installed"},
        {"files that are not libraries",
         {{"zvcl", "junk:MZ not a library"}, {"zvag", "junk:"}, {"zvsv", "junk:\x7f" "ELF"}},
         {-1, -1, -1, -1, -1}, "Not Installed", "Not Installed"},
        {"only some installed", {{"zvag", "zvmod_a"}, {"zvsv", "zvmod_sb_zero"}},
         {-1, -1, 77, -1, 0}, "(v0.000 | A77)", "Not Installed"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, so no file of an earlier row is read.
        TempDir dir;
        Install(dir, row.modules);
        ZVConfiguredGame game("bf2", dir.path());
        // Versions are checked only after this call, which reads the files installed above.
        game.RefreshInstalledVersions();
        const int found[5] = {game.clientVersion(), game.serverClientVersion(), game.agentVersion(),
                              game.serverAgentVersion(), game.serverVersion()};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(found[i], row.expected[i]) << kStems[i];
        EXPECT_EQ(game.GetClientVersionText(), row.clientText);
        EXPECT_EQ(game.GetServerVersionText(), row.serverText);
    }
}

TEST(InstalledVersionsTest, DigestsOfEachFileWholeAndFromSecondByte) {
    TempDir dir;
    Install(dir, {{"zvcl", "zvmod_cb"},
                  {"zvcls", "zvmod_alt_cb"},
                  {"zvag", "zvmod_a"},
                  {"zvags", "junk:agent copy"},
                  {"zvsv", "zvmod_sb"}});
    // The install path need not end with a separator.
    std::string path = dir.path();
    // dir.path() ends with a separator here, so dropping its last character gives a path without
    // one.
    path.pop_back();
    ZVConfiguredGame game("bf2", path);
    game.RefreshInstalledVersions();

    // Digests are taken from any file, library or not; zvags holds plain text here.
    const wxString whole[5] = {game.clientDigest(), game.serverClientDigest(), game.agentDigest(),
                               game.serverAgentDigest(), game.serverDigest()};
    const wxString from2[5] = {game.clientDigestFrom2(), game.serverClientDigestFrom2(),
                               game.agentDigestFrom2(), game.serverAgentDigestFrom2(),
                               game.serverDigestFrom2()};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kStems[i]);
        const std::string file = dir / (std::string("zv/") + kStems[i] + "." ZV_LIB_EXT);
        // Compared with a digest computed outside the engine, first of the whole file, then from
        // the second byte.
        EXPECT_EQ(whole[i], SystemMd5(file, false));
        EXPECT_EQ(from2[i], SystemMd5(file, true));
        // For files of more than one byte the two digests must differ, which shows the offset is
        // really applied.
        EXPECT_NE(whole[i], from2[i]);
    }
    // The text file under zvags gets digests but no version, since it has no entry point to ask.
    EXPECT_EQ(game.serverAgentVersion(), -1);

    // Files that vanish leave empty digests and no version.
    fs::remove_all(dir / "zv");
    // Refreshing after the files are gone must clear the earlier values rather than keep them.
    game.RefreshInstalledVersions();
    EXPECT_EQ(game.clientVersion(), -1);
    EXPECT_EQ(game.clientDigest(), "");
    EXPECT_EQ(game.serverDigestFrom2(), "");
}

// A name is the two letters lower-cased plus the version padded to six digits, and a seven-digit
// version keeps all seven ("ks1234567"). Kept files go under zv/htm and versioned libraries under
// zv/dll, whether or not the game path ends with a separator.
TEST(ModuleFilesTest, NamesAndPaths) {
    EXPECT_EQ(ZVModuleName(wxT('W'), wxT('C'), 1234), "wc001234");
    EXPECT_EQ(ZVModuleName(wxT('L'), wxT('A'), 77), "la000077");
    EXPECT_EQ(ZVModuleName(wxT('K'), wxT('S'), 1234567), "ks1234567");
    EXPECT_EQ(ZVHtmFilePath(NativePath("/g"), wxT('W'), wxT('S'), 2005),
              NativePath("/g/zv/htm/ws002005.htm"));
    EXPECT_EQ(ZVLibraryFilePath(NativePath("/g/"), wxT('W'), wxT('C'), 1),
              NativePath("/g/zv/dll/wc000001." ZV_LIB_EXT));
    EXPECT_EQ(ZVModuleFilePath(NativePath("/g/"), ZVModuleFiles()[ZV_MODULE_AGENT_COPY]),
              NativePath("/g/zv/zvags." ZV_LIB_EXT));
}

namespace {

// A game installed with the cb, a and sb modules, and a catalogue entry whose index for W and L
// names exactly those files, with every kept encoded file present.
struct UpToDateGame {
    TempDir dir;
    ScopedConfig config;
    // Handed to config->AddSupportedGame and kept here so that rows can change its index records
    // through Entry.
    ZVSupportedGame* supported = nullptr;
    std::unique_ptr<ZVConfiguredGame> game;

    // Installs the cb, a and sb modules, registers the catalogue entry with platforms W and L,
    // reads the installed versions, and then writes those same versions and digests into the
    // index, so every check starts out equal.
    UpToDateGame() {
        Install(dir, {{"zvcl", "zvmod_cb"},
                      {"zvcls", "zvmod_cb"},
                      {"zvag", "zvmod_a"},
                      {"zvags", "zvmod_a"},
                      {"zvsv", "zvmod_sb"}});
        supported = new ZVSupportedGame("bf2", "Harbor Siege 2", 2);
        supported->AddPlatforms("W L");
        config->AddSupportedGame(supported);
        game = std::make_unique<ZVConfiguredGame>("bf2", dir.path());
        game->RefreshInstalledVersions();
        const ZVConfiguredGame& g = *game;
        // Both letters get the same records, so rows that change only the L entry test what
        // another platform's record means for this host.
        for (wxChar letter : {wxT('W'), wxT('L')}) {
            supported->SetModuleVersion(letter, wxT('C'), g.clientVersion(), 0, g.clientDigest(),
                                        g.clientDigestFrom2());
            supported->SetModuleVersion(letter, wxT('A'), g.agentVersion(), 0, g.agentDigest(),
                                        g.agentDigestFrom2());
            supported->SetModuleVersion(letter, wxT('S'), g.serverVersion(), 0, g.serverDigest(),
                                        g.serverDigestFrom2());
        }
        // Names as ZVModuleName builds them: platform letter, kind letter, six-digit version, so
        // W, C, 1234 gives "wc001234".
        for (const char* name :
             {"wc001234", "wa000077", "ws002005", "lc001234", "la000077", "ls002005"}) {
            // The "up to date" row expects no update with this placeholder text, so the checks
            // look only at whether each kept file is present.
            dir.Write(std::string("zv/htm/") + name + ".htm", "kept");
        }
    }
    // Dereferences without a check; only W and L are added, so only those letters may be passed.
    ZVPlatformVersions& Entry(wxChar letter) { return *supported->FindPlatformVersions(letter); }
};

}  // namespace

// Each row starts from an up-to-date game, breaks one thing and lists which of the five checks
// must then answer true.
TEST(InstalledVersionsTest, NeedsUpdateAnswers) {
    struct Row {
        const char* name;
        std::function<void(UpToDateGame&)> change;
        bool client, clientCopy, agent, agentCopy, server;
    };
    const Row rows[] = {
        {"up to date", [](UpToDateGame&) {}, false, false, false, false, false},
        {"game gone from the catalogue", [](UpToDateGame& s) { s.game->abbreviation = "cod"; },
         true, true, true, true, true},
        {"no configuration", [](UpToDateGame&) { g_config = nullptr; }, true, true, true, true,
         true},
        {"index has no entry for the host",
         [](UpToDateGame& s) { s.Entry(wxT('W')).letter = wxT('M'); }, true, true, true, true,
         true},
        {"client version differs", [](UpToDateGame& s) { s.Entry(wxT('W')).clientVersion()++; },
         true, true, false, false, false},
        {"client digest in lower case",
         [](UpToDateGame& s) { s.Entry(wxT('W')).clientDigest().MakeLower(); }, true, true, false,
         false, false},
        {"agent digest from second byte differs",
         [](UpToDateGame& s) { s.Entry(wxT('W')).agentDigestFrom2() = "0"; }, false, false, true,
         true, false},
        {"server digest differs", [](UpToDateGame& s) { s.Entry(wxT('W')).serverDigest() = ""; },
         false, false, false, false, true},
        {"other platform's version differs only in its htm name",
         [](UpToDateGame& s) { s.Entry(wxT('L')).clientVersion() = 999; }, true, false, false,
         false, false},
        {"client copy replaced",
         [](UpToDateGame& s) {
             // Only zvcls is replaced, by the 2345 library, so only the client copy differs from
             // the index.
             Install(s.dir, {{"zvcls", "zvmod_alt_cb"}});
             s.game->RefreshInstalledVersions();
         },
         false, true, false, false, false},
        {"agent copy missing",
         [](UpToDateGame& s) {
             // Removing the file and refreshing leaves the agent copy with no version or digest.
             fs::remove(s.dir / "zv/zvags." ZV_LIB_EXT);
             s.game->RefreshInstalledVersions();
         },
         false, false, false, true, false},
        {"host client htm missing",
         [](UpToDateGame& s) { fs::remove(s.dir / "zv/htm/wc001234.htm"); }, true, false, false,
         false, false},
        {"other platform's client htm missing",
         [](UpToDateGame& s) { fs::remove(s.dir / "zv/htm/lc001234.htm"); }, true, false, false,
         false, false},
        {"other platform's agent htm missing",
         [](UpToDateGame& s) { fs::remove(s.dir / "zv/htm/la000077.htm"); }, false, false, true,
         false, false},
        {"other platform's server htm missing is not needed",
         [](UpToDateGame& s) { fs::remove(s.dir / "zv/htm/ls002005.htm"); }, false, false, false,
         false, false},
        {"host server htm missing",
         [](UpToDateGame& s) { fs::remove(s.dir / "zv/htm/ws002005.htm"); }, false, false, false,
         false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new setup for each row, so no row's change carries over.
        UpToDateGame setup;
        row.change(setup);
        const ZVConfiguredGame& game = *setup.game;
        EXPECT_EQ(game.ClientNeedsUpdate(), row.client);
        EXPECT_EQ(game.ServerClientNeedsUpdate(), row.clientCopy);
        EXPECT_EQ(game.AgentNeedsUpdate(), row.agent);
        EXPECT_EQ(game.ServerAgentNeedsUpdate(), row.agentCopy);
        EXPECT_EQ(game.ServerNeedsUpdate(), row.server);
        // The overall answer is true exactly when any of the five checks is.
        EXPECT_EQ(game.NeedsUpdate(),
                  row.client || row.clientCopy || row.agent || row.agentCopy || row.server);
    }
}
