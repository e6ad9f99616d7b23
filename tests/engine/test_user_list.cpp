// Reading and writing the user's game list, and the duplicate check before adding a game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "gamedata/global_config.h"
#include "support/host_names.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// bf2 and cod4 run on the host; lnx does not.
void ReadTestCatalogue(ZVGlobalConfig& config, const TempDir& dir) {
    dir.Write("zvgame.htm",
              "<p> game bf2 \"Harbor Siege 2\"\n<p> game_os bf2 W L\n"
              "<p> game cod4 \"Iron Vigil 4\"\n<p> game_os cod4 w\n"
              "<p> game lnx \"Linux only\"\n<p> game_os lnx L\n");
    // ASSERT_TRUE in a void helper only returns from this helper, so a caller's test goes on after
    // a failed catalogue read, with the fatal failure already recorded.
    ASSERT_TRUE(config.ReadCatalogue(dir / "zvgame.htm"));
}

// One line per configured game, "id abbreviation [path]", then the proxy.
std::string Describe(const ZVGlobalConfig& config) {
    // The id goes through wxString's operator<<, so a row reads as "0 bf2 [/a/]". The ids in these
    // tests count up from 0 in the order the list's lines were read.
    wxString text;
    for (const auto& game : config.configuredGames) {
        text << game->GetId() << " " << game->abbreviation << " [" << game->path << "]\n";
    }
    // The proxy line is written even when the proxy is empty, so a config with no games describes
    // as just "proxy []". Every row's expected text ends with this proxy line.
    text << "proxy [" << config.proxy << "]\n";
    return text.ToStdString();
}

}  // namespace

// Each row is a whole user list, read against the test catalogue. One Describe string then checks
// together which lines became games, their ids, their normalised paths and the proxy that won.
TEST(UserListTest, ReadsGamesAndProxy) {
    struct Row {
        const char* name;
        const char* content;
        const char* expected;
    };
    // Worked example: in "<p> game bf2  /games/bf2 \t \n" one blank ends the abbreviation and the
    // second blank starts the path. The trailing blanks and tab go and a separator is added,
    // giving " /games/bf2/".
    const Row rows[] = {
        {"empty", "", "proxy []\n"},
        {"path with spaces gets a separator", "<p> game bf2 /games/Some Game\n",
         "0 bf2 [/games/Some Game/]\nproxy []\n"},
        {"path already ending with a separator", "<p> game bf2 /games/bf2/\n",
         "0 bf2 [/games/bf2/]\nproxy []\n"},
        {"trailing blanks dropped, leading kept", "<p> game bf2  /games/bf2 \t \n",
         "0 bf2 [ /games/bf2/]\nproxy []\n"},
        {"marker and keyword in any case, text around", "x <P> GAME cod4 /c/100% %s\n",
         "0 cod4 [/c/100% %s/]\nproxy []\n"},
        {"abbreviation case must match the catalogue", "<p> game BF2 /g\n", "proxy []\n"},
        {"unknown game dropped", "<p> game q4 /g\n", "proxy []\n"},
        {"game not for the host dropped", "<p> game lnx /g\n", "proxy []\n"},
        {"blank path names no directory", "<p> game bf2    \n", "proxy []\n"},
        {"duplicates kept in order with new ids",
         "<p> game bf2 /a\n<p> game cod4 /b\n<p> game bf2 /a\n",
         "0 bf2 [/a/]\n1 cod4 [/b/]\n2 bf2 [/a/]\nproxy []\n"},
        {"proxy in any case", "<P> PROXY proxy.example:3128 ignored\n",
         "proxy [proxy.example:3128]\n"},
        {"later proxy wins", "<p> proxy a:1\n<p> proxy b:2\n", "proxy [b:2]\n"},
        {"noise lines", "<html>\n<p>game bf2 /x\n<p> gamebf2 /x\nplain text\n<p> proxy\n",
         "proxy []\n"},
        {"every line end", "<p> game bf2 /a\r\n<p> game cod4 /b\r<p> proxy p:1\n<p> game bf2 /c",
         "0 bf2 [/a/]\n1 cod4 [/b/]\n2 bf2 [/c/]\nproxy [p:1]\n"},
    };
    // Paths as the host writes them: the '/' of the rows are its separator.
    auto read = [](const std::string& content) {
        // A fresh folder and config for each row keep one row's games and proxy out of the next.
        TempDir dir;
        ZVGlobalConfig config;
        ReadTestCatalogue(config, dir);
        dir.Write("zvuser.htm", content);
        // Even empty content reads as success, because the file exists. Only a missing file makes
        // ReadUserList return false.
        EXPECT_TRUE(config.ReadUserList(dir / "zvuser.htm"));
        return Describe(config);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(read(NativePath(row.content)), NativePath(row.expected));
    }
#if defined(_WIN32)
    // Only the backslash counts as the trailing separator; a forward slash gets one after it.
    const Row windowsRows[] = {
        {"drive path", "<p> game bf2 C:\\Games\\Some Game\n",
         "0 bf2 [C:\\Games\\Some Game\\]\nproxy []\n"},
        {"forward slashes", "<p> game bf2 C:/Games/X/\n", "0 bf2 [C:/Games/X/\\]\nproxy []\n"},
    };
    for (const Row& row : windowsRows) {
        SCOPED_TRACE(row.name);
        // These rows skip NativePath, so their backslashes and forward slashes reach the reader
        // exactly as written.
        EXPECT_EQ(read(row.content), row.expected);
    }
#endif
}

TEST(UserListTest, MissingFileChangesNothing) {
    TempDir dir;
    ZVGlobalConfig config;
    ReadTestCatalogue(config, dir);
    // The proxy is set before the read so the test shows that a missing file leaves the fields as
    // they were rather than clearing them.
    config.proxy = "kept:1";
    EXPECT_FALSE(config.ReadUserList(dir / "zvuser.htm"));
    EXPECT_EQ(Describe(config), "proxy [kept:1]\n");
}

TEST(UserListTest, RoundTripKeepsGamesUnlistedGameLinesAndProxyAndDropsTheRest) {
    TempDir dir;
    ZVGlobalConfig config;
    ReadTestCatalogue(config, dir);
    // The CRLF line ends, the html noise, the q4 line the catalogue lacks and a path with
    // non-ASCII UTF-8 bytes all go through one read and one write.
    dir.Write("zvuser.htm",
              NativePath("<html>\r\n<p> game bf2 /games/Some Game\r\n<p> game q4 /q4\r\n"
                         "<p> proxy host:8080\r\n<p> game cod4 /c/50%\r\n"
                         "<p> game bf2 /spiele/Gr\xc3\xb6\xc3\x9f"
                         "e\r\n"));
    ASSERT_TRUE(config.ReadUserList(dir / "zvuser.htm"));
    EXPECT_TRUE(config.WriteUserList(dir / "zvuser.htm"));
    // Loaded games come out first, in read order, each path with its separator added. Then comes
    // the q4 line exactly as read, with no separator added, then the proxy. Each line ends in
    // ZV_EOL.
    EXPECT_EQ(dir.Read("zvuser.htm"),
              NativePath("<p> game bf2 /games/Some Game/" ZV_EOL "<p> game cod4 /c/50%/" ZV_EOL
                         "<p> game bf2 /spiele/Gr\xc3\xb6\xc3\x9f"
                         "e/" ZV_EOL "<p> game q4 /q4" ZV_EOL "<p> proxy host:8080" ZV_EOL));

    ZVGlobalConfig again;
    ReadTestCatalogue(again, dir);
    // Reading the written file into a second config must describe the same games, ids and proxy,
    // so the write drops nothing the reader keeps.
    ASSERT_TRUE(again.ReadUserList(dir / "zvuser.htm"));
    EXPECT_EQ(Describe(again), Describe(config));

    // Without games or proxy the list is written empty.
    ZVGlobalConfig empty;
    // A config with no games, no proxy and no kept lines writes a zero-byte file, replacing the
    // list written above.
    EXPECT_TRUE(empty.WriteUserList(dir / "zvuser.htm"));
    EXPECT_EQ(dir.Read("zvuser.htm"), "");
}

// A catalogue that is missing, cut off or someone else's page must not cost the user a game: the
// lines it does not match survive every save, in their order and spelling, and load again once
// a good catalogue lists their games.
TEST(UserListTest, GameLinesTheCatalogueDoesNotOfferSurviveSavesAndLoadLater) {
    TempDir dir;
    const std::string lines =
        NativePath("<p> game bf2 /games/Some Game/" ZV_EOL "<p> game BF2 /upper/" ZV_EOL
                   "x <P> GAME lnx /linux/ y" ZV_EOL "<p> game cod4 /c/" ZV_EOL);
    // After the kept lines come a bf2 line with a blank path, a noise line and the proxy. Every
    // save must drop the blank-path line and the noise, and keep only the lines and the proxy.
    dir.Write("zvuser.htm",
              lines + "<p> game bf2    " ZV_EOL "<html>" ZV_EOL "<p> proxy host:1" ZV_EOL);
    struct Row {
        const char* name;
        const char* catalogue;
        const char* loaded;
    };
    const Row rows[] = {
        {"no catalogue", nullptr, ""},
        {"a captive portal's page", "<html><body>Please sign in</body></html>\n", ""},
        {"a catalogue cut off after bf2", "<p> game bf2 \"Harbor Siege\"\n<p> game_os bf2 W L\n",
         "bf2 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZVGlobalConfig config;
        if (row.catalogue) {
            dir.Write("zvgame.htm", row.catalogue);
            // The result is ignored: the captive portal's page may or may not read as a catalogue,
            // and the list must survive either way.
            config.ReadCatalogue(dir / "zvgame.htm");
        }
        ASSERT_TRUE(config.ReadUserList(dir / "zvuser.htm"));
        wxString loaded;
        for (const auto& game : config.configuredGames) loaded << game->abbreviation << " ";
        // With the cut-off catalogue only bf2, spelled in exact case, loads. "BF2", lnx and cod4
        // stay behind as kept lines. Since the bf2 line already comes first, the written file
        // equals the original lines.
        EXPECT_EQ(loaded.ToStdString(), row.loaded);
        ASSERT_TRUE(config.WriteUserList(dir / "zvuser.htm"));
        // Loaded games first, then the rest as read; blank paths and noise go, the proxy stays.
        EXPECT_EQ(dir.Read("zvuser.htm"), lines + "<p> proxy host:1" ZV_EOL);
    }

    // The whole catalogue again: every game it offers for the host loads; lnx stays kept.
    ZVGlobalConfig config;
    ReadTestCatalogue(config, dir);
    ASSERT_TRUE(config.ReadUserList(dir / "zvuser.htm"));
    EXPECT_EQ(Describe(config),
              NativePath("0 bf2 [/games/Some Game/]\n1 cod4 [/c/]\n") + "proxy [host:1]\n");
    // The two kept lines are "BF2", whose case does not match the catalogue, and lnx, which is not
    // for the host.
    EXPECT_EQ(config.unlistedGameLines.GetCount(), 2u);
}

TEST(UserListTest, WriteCreatesTheFileAndKeepsPermissions) {
#if defined(_WIN32)
    // GTEST_SKIP returns from the test body, so nothing below runs on Windows.
    GTEST_SKIP() << "POSIX permission bits; Windows files have none to keep";
#endif
    TempDir dir;
    ZVGlobalConfig config;
    config.AddConfiguredGame(new ZVConfiguredGame("bf2", "/a/"));
    EXPECT_TRUE(config.WriteUserList(dir / "zvuser.htm"));
    EXPECT_EQ(dir.Read("zvuser.htm"), "<p> game bf2 /a/\n");

    // The mode 0640 is set on the existing list, so the check after the next write shows that the
    // old file's mode was carried over.
    fs::permissions(dir / "zvuser.htm", fs::perms(0640));
    EXPECT_TRUE(config.WriteUserList(dir / "zvuser.htm"));
    EXPECT_EQ(fs::status(dir / "zvuser.htm").permissions() & fs::perms::all, fs::perms(0640));
    // Nothing is left beside the list.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

#if !defined(_WIN32)
// A folder that refuses the new list: root only through the immutable attribute, an ordinary
// account already through the folder's mode (scripts/test.sh runs the ...AsOrdinaryAccount tests
// as nobody, since CI runs as root).
namespace {
enum class Refusal { Immutable, ReadOnlyMode };

void ExpectFailedWriteKeepsTheOldFile(Refusal refusal) {
    TempDir dir;
    dir.Write("lists/zvuser.htm", "<p> game bf2 /old/\n");
    const std::string lists = dir / "lists";
    if (refusal == Refusal::Immutable) {
        // The path is single-quoted for the shell. A nonzero exit, from a lack of rights or a
        // filesystem without the attribute, skips the test instead of failing it.
        if (std::system(("chattr +i '" + lists + "' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "cannot make a directory immutable here";
    } else {
        if (geteuid() == 0) GTEST_SKIP() << "root ignores a folder's mode";
        // Mode 0555 leaves the folder readable and enterable but forbids making, renaming or
        // removing entries in it.
        chmod(lists.c_str(), 0555);
    }
    ZVGlobalConfig config;
    config.AddConfiguredGame(new ZVConfiguredGame("bf2", "/new/"));
    const bool written = config.WriteUserList(dir / "lists/zvuser.htm");
    if (refusal == Refusal::Immutable) {
        // The attribute is cleared before any expectation is checked, so TempDir can remove the
        // folder even if those checks fail.
        ASSERT_EQ(std::system(("chattr -i '" + lists + "'").c_str()), 0);
    }
    // The mode is reset in both cases, so cleanup can delete the folder's contents.
    chmod(lists.c_str(), 0755);

    EXPECT_FALSE(written);
    // The old content must stay byte for byte: a refused write may not truncate or partly replace
    // the existing list.
    EXPECT_EQ(dir.Read("lists/zvuser.htm"), "<p> game bf2 /old/\n");
}
}  // namespace

TEST(UserListTest, FailedWriteKeepsTheOldFile) {
    ExpectFailedWriteKeepsTheOldFile(Refusal::Immutable);
}

TEST(UserListTest, FailedWriteKeepsTheOldFileAsOrdinaryAccount) {
    ExpectFailedWriteKeepsTheOldFile(Refusal::ReadOnlyMode);
}
#endif

#if !defined(_WIN32)
TEST(UserListTest, IsGameConfiguredComparesExactlyOffWindows) {
    struct Row {
        const char* name;
        const char* abbreviation;
        const char* path;
        bool configured;
    };
    const Row rows[] = {
        {"same game and path", "bf2", "/games/Some Game/", true},
        {"path without trailing separator", "bf2", "/games/Some Game", true},
        {"second game with the abbreviation", "bf2", "/other/", true},
        {"path in other letter case is another directory", "bf2", "/GAMES/SOME GAME/", false},
        {"abbreviation in other letter case", "BF2", "/games/Some Game/", false},
        {"other game at the path", "cod4", "/games/Some Game/", false},
        {"empty path", "bf2", "", false},
        {"configured path stored without separator", "cod4", "/c", true},
    };
    ZVGlobalConfig config;
    // Two bf2 entries at different paths show that a match with either of them counts.
    config.AddConfiguredGame(new ZVConfiguredGame("bf2", "/games/Some Game/"));
    config.AddConfiguredGame(new ZVConfiguredGame("bf2", "/other/"));
    // cod4 is stored without a trailing separator, while the query "/c" is compared against it.
    // The separator is ignored on both sides.
    config.AddConfiguredGame(new ZVConfiguredGame("cod4", "/c"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Worked case: "/GAMES/SOME GAME/" against "/games/Some Game/" gives false here, because
        // off Windows a path's letter case names another directory.
        EXPECT_EQ(config.IsGameConfigured(row.abbreviation, row.path), row.configured);
    }
}
#else
TEST(UserListTest, IsGameConfiguredIgnoresLetterCaseOnWindows) {
    struct Row {
        const char* name;
        const char* abbreviation;
        const char* path;
        bool configured;
    };
    const Row rows[] = {
        {"same game and path", "bf2", "C:\\Games\\Some Game\\", true},
        {"path without trailing separator", "bf2", "C:\\Games\\Some Game", true},
        {"path in other letter case is the same directory", "bf2", "c:\\GAMES\\SOME GAME\\", true},
        {"abbreviation in other letter case", "BF2", "C:\\Games\\Some Game\\", true},
        {"other game at the path", "cod4", "C:\\Games\\Some Game\\", false},
        {"other directory", "bf2", "C:\\Games\\Some Other\\", false},
        {"empty path", "bf2", "", false},
        {"configured path stored without separator", "COD4", "D:\\C\\", true},
    };
    ZVGlobalConfig config;
    config.AddConfiguredGame(new ZVConfiguredGame("bf2", "C:\\Games\\Some Game\\"));
    // The query "COD4" with "D:\\C\\" matches the stored "cod4" and "D:\\c", which shows that case
    // is ignored in both the abbreviation and the path, and that the trailing separator is ignored
    // too.
    config.AddConfiguredGame(new ZVConfiguredGame("cod4", "D:\\c"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(config.IsGameConfigured(row.abbreviation, row.path), row.configured);
    }
}
#endif
