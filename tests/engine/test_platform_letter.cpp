// The W program and the L program (ZV_PLATFORM) from one build: what the letter decides before
// any download, each read from the same catalogue and user list. The update run and the
// self-update of each are in test_update_run.cpp and test_self_update.cpp.
#include <gtest/gtest.h>

#include <string>

#include "gamedata/global_config.h"
#include "support/host_names.h"
#include "support/temp_dir.h"

namespace {

// One catalogue for both programs: a setup version and digest for each, and games for W only,
// for L only and for both.
const char kCatalogue[] =
    "<p> zvsetup_ver W 32\n<p> zvsetup_md5 W AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"
    "<p> zvsetup_ver L 22\n<p> zvsetup_md5 L BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\n"
    "<p> game cod4 \"Iron Vigil 4\"\n<p> game_os cod4 W\n"
    "<p> game lnx \"Quarry Lights\"\n<p> game_os lnx L\n"
    "<p> game bf2 \"Harbor Siege 2\"\n<p> game_os bf2 W L\n";

const char kUserList[] = "<p> game cod4 /games/cod4/" ZV_EOL "<p> game lnx /games/lnx/" ZV_EOL
                         "<p> game bf2 /games/bf2/" ZV_EOL;

std::string Joined(const ZVGlobalConfig& config, bool configured) {
    std::string text;
    if (configured) {
        for (const auto& game : config.configuredGames)
            text += (game->abbreviation + " ").ToStdString();
    } else {
        for (const auto& game : config.supportedGames) {
            if (game->SupportsPlatform(config.GetPlatformLetter()))
                text += (game->abbreviation + " ").ToStdString();
        }
    }
    return text;
}

}  // namespace

TEST(PlatformLetterTest, TheLetterChoosesVersionAgentSetupLinesAndGames) {
    struct Row {
        wxChar letter;
        int code;
        const char* agent;
        int catalogueSetup;
        const char* digest;  // the one accepted setup digest
        const char* supported;
        const char* loaded;
        size_t unlisted;
    };
    const Row rows[] = {
        {wxT('W'), 31, "ZVSETUP_WIN32_V3.1", 32, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "cod4 bf2 ",
         "cod4 bf2 ", 1},
        {wxT('L'), 21, "ZVSETUP_LINUX_V2.1", 22, "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", "lnx bf2 ",
         "lnx bf2 ", 1},
    };
    TempDir dir;
    dir.Write("zvgame.htm", kCatalogue);
    dir.Write("zvuser.htm", NativePath(kUserList));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, char(row.letter)));
        ZVGlobalConfig config(row.letter);
        EXPECT_EQ(row.letter, config.GetPlatformLetter());
        EXPECT_EQ(row.code, config.GetSetupVersionCode());
        // Before a catalogue names a version, the program is current for its own letter.
        EXPECT_EQ(row.code, config.setupVersion);
        EXPECT_FALSE(config.IsSetupOutdated());
        EXPECT_EQ(row.agent, config.GetUserAgent().ToStdString());

        ASSERT_TRUE(config.ReadCatalogue(dir / "zvgame.htm"));
        EXPECT_EQ(row.catalogueSetup, config.setupVersion);
        EXPECT_TRUE(config.IsSetupOutdated());
        EXPECT_EQ(1u, config.setupDigests.GetCount());
        EXPECT_TRUE(config.IsAcceptedSetupDigest(row.digest));
        EXPECT_EQ(row.supported, Joined(config, false));

        ASSERT_TRUE(config.ReadUserList(dir / "zvuser.htm"));
        EXPECT_EQ(row.loaded, Joined(config, true));
        EXPECT_EQ(row.unlisted, config.unlistedGameLines.GetCount());
    }
}
