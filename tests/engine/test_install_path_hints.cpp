// Proposing a game's install directory from its hints: environment references, registry values
// through a fake reader, already configured directories.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/utils.h>

#include "gamedata/global_config.h"
#include "gamedata/registry_reader.h"
#include "support/temp_dir.h"

namespace {

// A registry of "key|value name" -> text.
class FakeRegistry : public ZVRegistryReader {
public:
    explicit FakeRegistry(std::map<std::string, std::string> values)
        : m_values(std::move(values)) {}
    // Looks up key + "|" + value. An entry that is not there returns false and leaves text as it
    // was. ReadNumber below never finds anything.
    bool ReadText(const wxString& key, const wxString& value, wxString& text) const override {
        const auto found = m_values.find((key + "|" + value).ToStdString());
        if (found == m_values.end()) return false;
        text = found->second;
        return true;
    }
    bool ReadNumber(const wxString&, const wxString&, long&) const override { return false; }

private:
    std::map<std::string, std::string> m_values;
};

// "{T}" in fixture texts stands for the temporary directory without its trailing separator; the
// '/' of the texts are the host's separator (registry keys are written with backslashes).
std::string Expand(std::string text, const TempDir& dir) {
    // NativePath turns the '/' into the host separator first; then every "{T}" becomes the
    // directory path without its last character. For example, dir "/tmp/x/" and text "{T}/game"
    // give "/tmp/x/game".
    text = NativePath(text);
    const std::string root = dir.path().substr(0, dir.path().size() - 1);
    for (size_t at; (at = text.find("{T}")) != std::string::npos;) text.replace(at, 3, root);
    return text;
}

// Sets environment variables for one case and removes them after.
class ScopedEnvironment {
public:
    // Sets each variable with "{T}" expanded and records its name. The destructor removes them
    // instead of restoring earlier values, so one row's variables do not reach the next.
    ScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& variables,
                      const TempDir& dir) {
        for (const auto& [name, value] : variables) {
            wxSetEnv(name, Expand(value, dir));
            m_names.push_back(name);
        }
    }
    ~ScopedEnvironment() {
        for (const std::string& name : m_names) wxUnsetEnv(name);
    }

private:
    std::vector<std::string> m_names;
};

}  // namespace

// Rows treat 'W' as the host's letter. The first hint that exists and is not already configured
// for bf2 wins. If none does, the last usable hint is returned even when missing. A last hint that
// cannot be resolved gives "". Results end with a separator.
TEST(InstallPathHintsTest, ResolvesTheFirstUsableHint) {
    struct Row {
        const char* name;
        std::vector<std::pair<char, std::string>> hints;  // letter, text
        std::vector<std::pair<std::string, std::string>> environment;
        std::map<std::string, std::string> registry;
        std::vector<std::string> configured;  // bf2 is configured at these paths
        std::string expected;
    };
    // reg ends with a backslash, and the lookup adds another before the bracketed name, so the
    // expected keys hold two. In general the key runs to the last '[': "HKLM\\A[x]\\[B]@V" reads
    // key "HKLM\\A[x]\\\\B", value V.
    const std::string reg = "HKLM\\SOFTWARE\\Zv\\";
    // A table: one row a case, laid out by hand.
    // clang-format off
    const Row rows[] = {
        {"no hints", {}, {}, {}, {}, ""},
        {"plain existing path", {{'W', "{T}/game"}}, {}, {}, {}, "{T}/game/"},
        {"plain path with spaces and percent", {{'W', "{T}/Some Game 100%"}}, {}, {}, {},
         "{T}/Some Game 100%/"},
        {"last hint returned even when missing", {{'W', "{T}/nothing"}}, {}, {}, {},
         "{T}/nothing/"},
        {"existing hint wins over later ones", {{'W', "{T}/game"}, {'W', "{T}/two"}}, {}, {}, {},
         "{T}/game/"},
        {"missing first hint, existing second", {{'W', "{T}/nothing"}, {'W', "{T}/two"}}, {}, {},
         {}, "{T}/two/"},
        {"other platform hints ignored", {{'L', "{T}/game"}, {'w', "{T}/two"}}, {}, {}, {}, ""},
        {"other platform hint after the host's leaves the result",
         {{'W', "{T}/nothing"}, {'L', "{T}/game"}}, {}, {}, {}, "{T}/nothing/"},
        {"variable set", {{'W', "$ZVT_ROOT/game"}}, {{"ZVT_ROOT", "{T}"}}, {}, {}, "{T}/game/"},
        {"variable unset", {{'W', "$ZVT_UNSET/game"}}, {}, {}, {}, "/game/"},
        {"variable name is the longest run", {{'W', "$ZVT_ROOTgame"}}, {{"ZVT_ROOT", "{T}"}}, {},
         {}, ""},
        {"several variables leftmost first", {{'W', "$ZVT_A$ZVT_B"}},
         {{"ZVT_A", "{T}/"}, {"ZVT_B", "two"}}, {}, {}, "{T}/two/"},
        {"reference inside a value", {{'W', "$ZVT_A/game"}},
         {{"ZVT_A", "$ZVT_B"}, {"ZVT_B", "{T}"}}, {}, {}, "{T}/game/"},
        {"self-referring variable gives up, next hint wins",
         {{'W', "$ZVT_SELF/game"}, {'W', "{T}/two"}}, {{"ZVT_SELF", "x$ZVT_SELF"}}, {}, {},
         "{T}/two/"},
        {"variables referring to each other give up", {{'W', "$ZVT_P"}},
         {{"ZVT_P", "$ZVT_Q"}, {"ZVT_Q", "$ZVT_P"}}, {}, {}, ""},
        {"registry value with suffix", {{'W', reg + "[Game]@Dir\\bin"}}, {},
         {{reg + "\\Game|Dir", "{T}/game"}}, {}, "{T}/game/bin/"},
        {"registry value without suffix", {{'W', reg + "[Game]@Dir"}}, {},
         {{reg + "\\Game|Dir", "{T}/game"}}, {}, "{T}/game/"},
        {"registry value ending with a separator", {{'W', reg + "[Game]@Dir\\\\\\bin"}}, {},
         {{reg + "\\Game|Dir", "{T}/game/"}}, {}, "{T}/game/bin/"},
        {"registry value empty", {{'W', reg + "[Game]@Dir\\bin"}}, {},
         {{reg + "\\Game|Dir", ""}}, {}, "bin/"},
        {"registry key without brackets before it", {{'W', "HKCU[Game]@Dir"}}, {},
         {{"HKCU\\Game|Dir", "{T}/game"}}, {}, "{T}/game/"},
        {"registry key path extends to the last bracket", {{'W', "HKLM\\A[x]\\[B]@V"}}, {},
         {{"HKLM\\A[x]\\\\B|V", "{T}/game"}}, {}, "{T}/game/"},
        {"registry reference built from a variable", {{'W', "$ZVT_KEY[Game]@Dir"}},
         {{"ZVT_KEY", "HKLM\\Soft"}}, {{"HKLM\\Soft\\Game|Dir", "{T}/two"}}, {}, "{T}/two/"},
        {"registry key missing", {{'W', reg + "[Nothing]@Dir\\bin"}}, {}, {}, {}, ""},
        {"registry value missing, next hint tried",
         {{'W', reg + "[Game]@Other\\bin"}, {'W', "{T}/two"}}, {},
         {{reg + "\\Game|Dir", "{T}/game"}}, {}, "{T}/two/"},
        {"registry value missing as the last hint", {{'W', "{T}/nothing"}, {'W', reg + "[G]@V"}},
         {}, {}, {}, ""},
        {"first hint configured, second wins", {{'W', "{T}/game"}, {'W', "{T}/two"}}, {}, {},
         {"{T}/game/"}, "{T}/two/"},
        {"configured path compared with its separator", {{'W', "{T}/game/"}, {'W', "{T}/two"}},
         {}, {}, {"{T}/game"}, "{T}/two/"},
        {"every hint configured, last returned", {{'W', "{T}/two"}, {'W', "{T}/game"}}, {}, {},
         {"{T}/game/", "{T}/two/"}, "{T}/game/"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh directory per row holds game/bin, two and "Some Game 100%". Nothing named
        // "nothing" is ever created, so those hints point at missing paths.
        TempDir dir;
        dir.MakeDir("game/bin");
        dir.MakeDir("two");
        dir.MakeDir("Some Game 100%");
        ScopedEnvironment environment(row.environment, dir);

        ZVGlobalConfig config;
        std::map<std::string, std::string> registry;
        // Registry texts are expanded against this row's directory before the fake is installed.
        for (const auto& [key, value] : row.registry) registry[key] = Expand(value, dir);
        config.SetRegistryReader(std::make_unique<FakeRegistry>(registry));
        auto* game = new ZVSupportedGame("bf2", "Harbor Siege 2", 2);
        for (const auto& [letter, text] : row.hints) {
            auto hint = std::make_shared<ZVPathHint>();
            hint->letter = letter;
            // Hint texts are expanded the same way, so their separators and root match the
            // expected result.
            hint->text = Expand(text, dir);
            game->AddPathHint(hint);
        }
        config.AddSupportedGame(game);
        for (const std::string& path : row.configured) {
            config.AddConfiguredGame(new ZVConfiguredGame("bf2", Expand(path, dir)));
        }
        // The same directory configured for another game does not count.
        config.AddConfiguredGame(new ZVConfiguredGame("cod4", dir / "game/"));

        // The expected text is expanded too, so its trailing '/' becomes the host separator.
        EXPECT_EQ(config.ResolveInstallPath(game), Expand(row.expected, dir));
    }
}

TEST(InstallPathHintsTest, LooksUpGamesByAbbreviation) {
    TempDir dir;
    dir.MakeDir("first");
    // The catalogue lists bf2 twice and gives cod only an 'L' hint, while bf2's 'W' hint points at
    // the existing first directory.
    dir.Write("zvgame.htm",
              "<p> game bf2 \"One\"\n<p> game bf2 \"Two\"\n<p> game cod \"Cod\"\n"
              "<p> game_hint W bf2 \"" +
                  dir / "first" +
                  "\"\n"
                  "<p> game_hint L cod \"" +
                  dir / "first" + "\"\n");
    ZVGlobalConfig config;
    ASSERT_TRUE(config.ReadCatalogue(dir / "zvgame.htm"));
    // A null game, an empty abbreviation and an unknown one all give "", as does cod, whose only
    // hint is for another platform.
    EXPECT_EQ(config.ResolveInstallPath(nullptr), "");
    EXPECT_EQ(config.ResolveInstallPathFor(""), "");
    EXPECT_EQ(config.ResolveInstallPathFor("q4"), "");
    EXPECT_EQ(config.ResolveInstallPathFor("cod"), "");
    EXPECT_EQ(config.ResolveInstallPathFor("bf2"), dir / "first/");
}

TEST(InstallPathHintsTest, HostRegistryOffWindowsFindsNothing) {
    TempDir dir;
    dir.MakeDir("game");
    ZVGlobalConfig config;
    config.SetRegistryReader(std::make_unique<FakeRegistry>(
        std::map<std::string, std::string>{{"HKLM\\Zv\\Game|Dir", dir / "game"}}));
    // Passing nullptr replaces the fake with the host's own reader, so the value the fake held
    // must no longer be found.
    config.SetRegistryReader(nullptr);  // back to the host's own
    auto* game = new ZVSupportedGame("bf2", "Harbor Siege 2", 2);
    game->AddPathHint(std::make_shared<ZVPathHint>(ZVPathHint{wxT('W'), "HKLM\\Zv[Game]@Dir"}));
    config.AddSupportedGame(game);
    wxString text;
    EXPECT_FALSE(config.GetRegistryReader().ReadText("HKLM\\Zv\\Game", "Dir", text));
    // On a host without a registry, the registry hint resolves to nothing, and because it is the
    // only hint the result is "".
    EXPECT_EQ(config.ResolveInstallPath(game), "");
}
