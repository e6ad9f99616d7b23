// The game records and the configuration: host facts, platforms, ids, version texts, listings.
#include <gtest/gtest.h>

#include "gamedata/global_config.h"
#include "platform_setting.h"
#include "support/temp_dir.h"

namespace {

// Builds a record with code 0 and the given platform tokens, then hands it to the config. The
// pointer is returned so a test can adjust the record, though the tests below reach records
// through supportedGames.
ZVSupportedGame* AddGame(ZVGlobalConfig& config, const char* abbreviation, const char* name,
                         const char* platforms) {
    auto* game = new ZVSupportedGame(abbreviation, name, 0);
    game->AddPlatforms(platforms);
    config.AddSupportedGame(game);
    return game;
}

}  // namespace

// The letter comes from the build's ZV_PLATFORM_LETTER. The library and executable extensions
// split only on whether the build targets Windows: dll/exe there, so/run everywhere else.
TEST(GlobalConfigTest, HostFactsOfThisBuild) {
    // The program's own configuration: the letter ZV_PLATFORM chose.
    ZVGlobalConfig config;
    EXPECT_EQ(config.GetPlatformLetter(), wxChar(ZV_PLATFORM_LETTER));
#if defined(_WIN32)
    EXPECT_TRUE(config.IsWindowsHost());
    EXPECT_EQ(config.GetLibraryExtension(), "dll");
    EXPECT_EQ(config.GetExecutableExtension(), "exe");
#else
    EXPECT_FALSE(config.IsWindowsHost());
    EXPECT_EQ(config.GetLibraryExtension(), "so");
    EXPECT_EQ(config.GetExecutableExtension(), "run");
#endif
    // A catalogue that names no setup version for the host must not start a self-update.
    EXPECT_EQ(config.setupVersion, ZV_PLATFORM_LETTER == 'L' ? 21 : 31);
    // setupVersion starts at the host's own code, so a fresh config is never outdated. The next
    // test shows the check is inequality, not newer-than.
    EXPECT_FALSE(config.IsSetupOutdated());
}

TEST(GlobalConfigTest, SetupVersionCodeAndOutdatedByLetter) {
    struct Row {
        const char* name;
        wxChar letter;
        int setupVersion;
        int code;
        bool outdated;
    };
    // The code is looked up from the letter alone. For 'W' it is 31, so a catalogue saying 30 is
    // outdated just as 32 is. Lower-case 'w' maps to -1, and a setupVersion of -1 then matches it
    // and is not outdated.
    const Row rows[] = {
        {"windows current", wxT('W'), 31, 31, false},
        {"windows older catalogue still differs", wxT('W'), 30, 31, true},
        {"windows newer", wxT('W'), 32, 31, true},
        {"linux", wxT('L'), 21, 21, false},
        {"linux 64", wxT('K'), 1, 1, false},
        {"mac", wxT('M'), 14, 14, false},
        {"lower-case letter is unknown", wxT('w'), -1, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh config for each row keeps one row's letter or version from leaking into the
        // next.
        ZVGlobalConfig config;
        config.platformLetter = row.letter;
        config.setupVersion = row.setupVersion;
        EXPECT_EQ(config.GetSetupVersionCode(), row.code);
        EXPECT_EQ(config.IsSetupOutdated(), row.outdated);
    }
}

TEST(GlobalConfigTest, AcceptedSetupDigestsCompareExactly) {
    ZVGlobalConfig config;
    // Digests are matched byte for byte, so "abcdef" fails against "ABCDEF". An empty digest is
    // refused both before and after a digest is accepted.
    EXPECT_FALSE(config.IsAcceptedSetupDigest(""));
    config.setupDigests.Add("ABCDEF");
    EXPECT_TRUE(config.IsAcceptedSetupDigest("ABCDEF"));
    EXPECT_FALSE(config.IsAcceptedSetupDigest("abcdef"));
    EXPECT_FALSE(config.IsAcceptedSetupDigest(""));
}

TEST(SupportedGameTest, PlatformTokensAreUpperCasedOnceAndComparedExactly) {
    struct Row {
        const char* name;
        const char* text;
        const char* expected;  // platforms joined by ','
    };
    // Text is split on runs of spaces, and each token is upper-cased whole. A token already
    // present is dropped, so first-seen order is kept: "w W l w" gives W,L.
    const Row rows[] = {
        {"lower case letters", "w l", "W,L"},
        {"runs of spaces", "  W   K  ", "W,K"},
        {"duplicates in any case", "w W l w", "W,L"},
        {"empty", "", ""},
        {"longer tokens kept whole", "win linux", "WIN,LINUX"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZVSupportedGame game("bf2", "Harbor Siege 2", 2);
        game.AddPlatforms(row.text);
        EXPECT_EQ(wxJoin(game.platforms, ','), row.expected);
    }
    // A second AddPlatforms call only appends tokens not yet stored: "L m" adds just M.
    // SupportsPlatform then compares letters exactly, so 'w' is not found even though it was given
    // in lower case.
    ZVSupportedGame game("bf2", "Harbor Siege 2", 2);
    game.AddPlatforms("w l");
    game.AddPlatforms("L m");
    EXPECT_EQ(wxJoin(game.platforms, ','), "W,L,M");
    EXPECT_TRUE(game.SupportsPlatform(wxT('W')));
    EXPECT_FALSE(game.SupportsPlatform(wxT('w')));
    EXPECT_FALSE(game.SupportsPlatform(wxT('K')));
}

TEST(SupportedGameTest, ModuleVersionsArePerPlatformAndKind) {
    ZVSupportedGame game("bf2", "Harbor Siege 2", 2);
    // The arguments are platform letter, module kind (C client, S server, A agent), version,
    // number, digest and the digest named From2.
    game.SetModuleVersion(wxT('W'), wxT('C'), 1234, 0x1f, "C1", "C2");
    game.SetModuleVersion(wxT('L'), wxT('S'), 2005, 3, "S1", "S2");
    game.SetModuleVersion(wxT('W'), wxT('A'), 77, 4, "A1", "A2");
    // 'X' is not a known kind. It still creates the 'M' platform entry, as checked below.
    game.SetModuleVersion(wxT('M'), wxT('X'), 9, 9, "X1", "X2");
    // Writing the same platform and kind again overwrites all four values. Here 1234/0x1f/C1/C2
    // become 1235/5/C3/C4.
    game.SetModuleVersion(wxT('W'), wxT('C'), 1235, 5, "C3", "C4");

    // There is one entry per platform, in first-seen order; the second 'W' write did not add a new
    // entry.
    ASSERT_EQ(game.GetPlatformVersionsList().size(), 3u);
    EXPECT_EQ(game.versions[0]->letter, wxT('W'));
    EXPECT_EQ(game.versions[1]->letter, wxT('L'));
    EXPECT_EQ(game.versions[2]->letter, wxT('M'));

    const ZVPlatformVersions* w = game.FindPlatformVersions(wxT('W'));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->clientVersion(), 1235);
    EXPECT_EQ(w->clientNumber(), 5);
    EXPECT_EQ(w->clientDigest(), "C3");
    EXPECT_EQ(w->clientDigestFrom2(), "C4");
    EXPECT_EQ(w->agentVersion(), 77);
    EXPECT_EQ(w->agentDigestFrom2(), "A2");
    // A kind never set reads as version -1 with an empty digest.
    EXPECT_EQ(w->serverVersion(), -1);
    EXPECT_EQ(w->serverDigest(), "");

    // An unknown kind creates the platform entry and stores nothing in it.
    const ZVPlatformVersions* m = game.FindPlatformVersions(wxT('M'));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->clientVersion(), -1);
    EXPECT_EQ(m->agentVersion(), -1);
    EXPECT_EQ(m->serverVersion(), -1);
    EXPECT_EQ(game.FindPlatformVersions(wxT('w')), nullptr);
}

TEST(GlobalConfigTest, SupportedGameLookupsFindTheFirstExactMatch) {
    ZVGlobalConfig config;
    // A null record is ignored, so three records remain after the three adds.
    config.AddSupportedGame(nullptr);
    AddGame(config, "bf2", "Harbor Siege 2", "");
    config.supportedGames.back()->code = 2;
    AddGame(config, "bf2", "Second record", "");
    AddGame(config, "BF2", "Other game", "");

    EXPECT_EQ(config.supportedGames.size(), 3u);
    // Lookups scan in insertion order and compare case-sensitively. "bf2" finds index 0, the later
    // "bf2" record is never reached, and "Bf2" matches nothing.
    EXPECT_EQ(config.FindSupportedGame("bf2"), config.supportedGames[0].get());
    EXPECT_EQ(config.FindSupportedGame("BF2"), config.supportedGames[2].get());
    EXPECT_EQ(config.FindSupportedGame("Bf2"), nullptr);
    EXPECT_TRUE(config.IsSupportedGame("bf2"));
    EXPECT_FALSE(config.IsSupportedGame(""));
    EXPECT_EQ(config.GetSupportedGameName("bf2"), "Harbor Siege 2");
    EXPECT_EQ(config.GetSupportedGameName("cod"), "");
    EXPECT_EQ(config.GetSupportedGameCode("bf2"), 2);
    // An unknown abbreviation yields an empty name and code 0.
    EXPECT_EQ(config.GetSupportedGameCode("cod"), 0);

    // Platforms go only to the first exact match. The shadowed duplicate at index 1 stays without
    // 'W', and "cod" changes nothing.
    config.AddGamePlatforms("bf2", "W");
    config.AddGamePlatforms("cod", "W");
    EXPECT_TRUE(config.supportedGames[0]->SupportsPlatform(wxT('W')));
    EXPECT_FALSE(config.supportedGames[1]->SupportsPlatform(wxT('W')));
    EXPECT_FALSE(config.supportedGames[2]->SupportsPlatform(wxT('W')));
}

TEST(GlobalConfigTest, ConfiguredGameIdsKeepIncreasingAcrossRemovals) {
    ZVGlobalConfig config;
    // The null game is ignored and takes no id, so the three paths get ids 0, 1 and 2.
    config.AddConfiguredGame(nullptr);
    for (const char* path : {"/a/", "/b/", "/c/"}) {
        config.AddConfiguredGame(new ZVConfiguredGame("bf2", path));
    }
    EXPECT_EQ(config.configuredGames[0]->GetId(), 0);
    EXPECT_EQ(config.configuredGames[2]->GetId(), 2);

    // Removal is by id, not by position; an id that was never handed out removes nothing.
    config.RemoveConfiguredGame(7);  // never given
    EXPECT_EQ(config.configuredGames.size(), 3u);

    config.RemoveConfiguredGame(1);
    ASSERT_EQ(config.configuredGames.size(), 2u);
    EXPECT_EQ(config.configuredGames[0]->GetInstallPath(), "/a/");
    EXPECT_EQ(config.configuredGames[1]->GetInstallPath(), "/c/");

    // After ids 1 and 0 are gone, the next game gets 3. Ids are never reused, and lastGameId holds
    // the highest id given.
    config.RemoveConfiguredGame(0);
    config.AddConfiguredGame(new ZVConfiguredGame("bf2", "/d/"));
    EXPECT_EQ(config.configuredGames.back()->GetId(), 3);
    EXPECT_EQ(config.lastGameId, 3);
}

TEST(ConfiguredGameTest, VersionTexts) {
    struct Row {
        const char* name;
        int client, clientCopy, agent, agentCopy, server;
        const char* clientText;
        const char* serverText;
    };
    // A version is printed as version/1000 and version%1000, with the minor part padded to three
    // digits: 10050 gives v10.050 and 1 gives C0.001. Client text comes from the client and agent
    // values. Server text comes from the server value plus the server's agent and client copies,
    // and a server version of 0 counts as not installed. An agent alone still shows the client as
    // v0.000.
    const Row rows[] = {
        {"nothing installed", -1, -1, -1, -1, -1, "Not Installed", "Not Installed"},
        {"client and agent", 1234, -1, 77, -1, -1, "(v1.234 | A77)", "Not Installed"},
        {"server with its copies", -1, 1234, -1, 77, 2005, "Not Installed",
         "(v2.005 | A77 | C1.234)"},
        {"server version 0 is not installed", 1234, 1234, 77, 77, 0, "(v1.234 | A77)",
         "Not Installed"},
        {"minor part padded", 3007, 1, 5, 5, 10050, "(v3.007 | A5)", "(v10.050 | A5 | C0.001)"},
        {"agent without client shows no negative minor", -1, -1, 77, -1, -1, "(v0.000 | A77)",
         "Not Installed"},
        {"server without client copy", -1, -1, -1, 77, 2005, "Not Installed",
         "(v2.005 | A77 | C0.000)"},
        {"client without agent", 1234, -1, -1, -1, -1, "(v1.234 | A-1)", "Not Installed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZVConfiguredGame game("bf2", "/g/");
        game.clientVersion() = row.client;
        game.serverClientVersion() = row.clientCopy;
        game.agentVersion() = row.agent;
        game.serverAgentVersion() = row.agentCopy;
        game.serverVersion() = row.server;
        EXPECT_EQ(game.GetClientVersionText(), row.clientText);
        EXPECT_EQ(game.GetServerVersionText(), row.serverText);
    }
}

TEST(GlobalConfigTest, ListingTexts) {
    const std::string rule(37, '-');
    ZVGlobalConfig config;
    // The rule under each heading is 37 dashes. An empty configured list prints a hint instead of
    // a heading.
    EXPECT_EQ(config.ListSupportedGames(), "Currently Supported Games\n" + rule + "\n");
    EXPECT_EQ(config.ListConfiguredGames(),
              "No games currently configured.  Please use the -ag and -ap command-line options "
              "to add a game.\n");

    AddGame(config, "bf2", "Harbor Siege 2", "W L");
    AddGame(config, "lnx", "Linux Only", "L");
    AddGame(config, "cod", "Iron Vigil", "w");
    // "lnx", marked only 'L', is left out, while "cod", given as lower-case w, is listed. The
    // remaining games keep insertion order.
    EXPECT_EQ(config.ListSupportedGames(), "Currently Supported Games\n" + rule +
                                               "\nbf2\t\"Harbor Siege 2\"\n"
                                               "cod\t\"Iron Vigil\"\n");

    TempDir dir;
    // Percent signs and format markers in the path must come out unchanged in the listing.
    const std::string odd = dir / "100% %s %d game/";
    config.AddConfiguredGame(new ZVConfiguredGame("bf2", odd));
    config.AddConfiguredGame(new ZVConfiguredGame("cod", dir / "cod/"));
    // The listing asks the modules afresh; stale numbers must not show.
    config.configuredGames[0]->clientVersion() = 1234;
    // Ids are printed one-based with three digits, so id 0 shows as #001.
    EXPECT_EQ(config.ListConfiguredGames(),
              "Currently Configured Games\n" + rule + "\n" + "#001:  bf2\t\"" + odd +
                  "\"\tNot Installed  Not Installed\n" + "#002:  cod\t\"" + dir / "cod/" +
                  "\"\tNot Installed  Not Installed\n");
}
