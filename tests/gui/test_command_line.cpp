// The command line, one row per call: the agreement it shows, every message (caption, text,
// style, parent), the user list file afterwards, whether an update ran, and the single exit.
#include <fstream>
#include <optional>
#include <sstream>

#include <ostream>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/msgout.h>
#include <wx/regex.h>

#include "app/setup_app.h"
#include "app/window_program.h"
#include "gui/setup_frame.h"
#include "shell_fixture.h"
#include "support/host_names.h"
#include "support/http_test_server.h"
#include "window_fixture.h"

namespace {

// None means no agreement dialog is expected at all. Consent means one is expected and answered
// with Agree. DisplayOnly means one is expected, answered with its close button, and must have
// been opened in display-only mode.
enum class Eula { None, Consent, DisplayOnly };
// Frame and NoParent are compared with the message's recorded parent. Other leaves the parent
// unchecked, as for the update error.
enum class Parent { Frame, NoParent, Other };

// Styles are compared exactly with the recorded style, so a different icon or an extra button flag
// fails the row.
constexpr long kInfo = wxOK | wxICON_INFORMATION;
constexpr long kError = wxOK | wxICON_ERROR;

// {dir} is the working directory (with its trailing separator), {sep} the host's separator,
// {configured} and {supported} the program's listings after the run; a text ending in "*" is
// matched as a prefix. Paths in arguments and game lines are written with '/'.
struct Expected {
    const char* caption;
    const char* text;
    long style;
    Parent parent;
};

// One row of the table. Row and NotSaved fill it by aggregate initialisation, so the order they
// pass values in has to match the member order here.
struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    Eula eula;
    std::vector<Expected> messages;
    // "abbreviation path" per game line; null: the file must be left as it was.
    std::vector<std::string> userList;
    // When false, userList is ignored and the file is compared byte for byte with its content
    // before the run. When true, only its game lines are compared, so other lines may change.
    bool userListWritten;
    // Judged only by whether the test server was asked for a path containing downloads/zvgame.htm.
    bool updateRan;
    const char* output = nullptr;  // expected in the parser's own output
    bool listFrozen = false;       // zvuser.htm cannot be replaced during the run
};

// Test names and failure reports show the row by its name.
void PrintTo(const CommandCase& row, std::ostream* out) { *out << row.name; }

// Written to zvuser.htm before each test with {dir} filled in. The third path has no trailing
// separator, yet rows that rewrite the file expect it back as "mygame {dir}g3/".
const char* const kUserList =
    "<p> game bf2 {dir}g1/\n"
    "<p> game et {dir}g2/\n"
    "<p> game mygame {dir}g3\n";
const std::vector<std::string> kThreeGames = {"bf2 {dir}g1/", "et {dir}g2/", "mygame {dir}g3/"};

// The parser's usage text and reports, which go to the framework's message output.
class CapturedOutput : public wxMessageOutput {
public:
    // Appends rather than replaces, so everything the parser reports during one run is kept, in
    // order, in captured.
    void Output(const wxString& text) override { captured += text; }
    wxString captured;
};

// Expected texts are filled after the run, so {configured} and {supported} reflect the listings as
// the run left them. The listings are only asked for when the text holds the placeholder. With dir
// "/t/" and a '/' separator, "{dir}nowhere{sep}" becomes "/t/nowhere/".
wxString Fill(wxString text, const std::string& dir) {
    text.Replace("{dir}", dir);
    text.Replace("{sep}", ZV_SEP);
    if (text.Contains("{configured}")) {
        text.Replace("{configured}", g_config->ListConfiguredGames());
    }
    if (text.Contains("{supported}")) text.Replace("{supported}", g_config->ListSupportedGames());
    return text;
}

// Keeps only lines starting with "<p> game ", minus that marker, after dropping a trailing
// carriage return. So "<p> game et /t/g2/\r" yields "et /t/g2/", and files with either line ending
// compare alike. A file that cannot be opened yields an empty list.
std::vector<std::string> GameLines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string marker = "<p> game ";
        // rfind from position 0 can only match at the start, so this is a prefix test.
        if (line.rfind(marker, 0) == 0) lines.push_back(line.substr(marker.size()));
    }
    return lines;
}

class CommandLineTest : public ::testing::TestWithParam<CommandCase> {
protected:
    // Each test gets a fresh working directory. The catalogue and user list are written there and
    // read into the configuration before the frame exists, and message output is redirected last
    // so the parser's text lands in output.
    void SetUp() override {
        std::string users = kUserList;
        // 5 is the length of "{dir}"; the loop replaces every occurrence, not only the first.
        for (size_t at; (at = users.find("{dir}")) != std::string::npos;)
            users.replace(at, 5, dir.path());
        users = NativePath(users);
        // "nowhere" is not among these, which the missing-directory row relies on.
        for (const char* sub : {"g1", "g2", "g3", "new"}) dir.MakeDir(sub);
        dir.Write("zvgame.htm", kTestCatalogue);
        dir.Write("zvuser.htm", users);
        config->ReadCatalogue("zvgame.htm");
        config->ReadUserList("zvuser.htm");
        frame = new ZVSetupFrame(nullptr, 1, "ZVSetup");
        wxGetApp().AdoptMainWindow(frame);
        previousOutput = wxMessageOutput::Set(&output);
    }
    // Undoes SetUp. Output is restored first, and the application's pointer to the frame is
    // cleared so nothing reaches it after Destroy. Pending work then runs so the frame's deferred
    // destruction happens inside this test.
    void TearDown() override {
        wxMessageOutput::Set(previousOutput);
        wxGetApp().m_frame = nullptr;
        frame->Destroy();
        RunPendingWork();
    }

    // Members are built in declaration order and destroyed in reverse, so server exists before
    // servers is bound to it and outlives it.
    HttpTestServer server;
    ServerOverride servers{server};
    TempDir dir{true};
    ScopedConfig config;
    MessageRecorder messages;
    ProcessRecorder process;
    CapturedOutput output;
    wxMessageOutput* previousOutput = nullptr;
    ZVSetupFrame* frame = nullptr;
};

TEST_P(CommandLineTest, RunsAsTheRowSays) {
    const CommandCase& c = GetParam();
    const std::string before = dir.Read("zvuser.htm");
    // Only rows with listFrozen freeze the file. Where the host cannot keep it from being
    // replaced, the row is skipped rather than failed.
    std::optional<FrozenFile> frozen;
    if (c.listFrozen && !frozen.emplace(dir / "zvuser.htm").Frozen())
        GTEST_SKIP() << "cannot keep a file from being replaced here";

    // The first entry stands in argv[0]'s place, so the row's arguments follow it.
    std::vector<wxString> values{"zvsetup"};
    for (const std::string& argument : c.arguments) {
        values.push_back(NativePath(Fill(argument, dir.path()).ToStdString()));
    }
    std::vector<wxChar*> argv;
    // argv holds pointers into the strings in values, which is not changed after this loop. The
    // trailing null entry ends argv and is not counted in argc.
    for (wxString& value : values) argv.push_back(const_cast<wxChar*>(value.wc_str()));
    argv.push_back(nullptr);

    std::vector<wxExpectModal<ZVEulaDialog>> dialogs;
    bool sawDisplayOnly = false;
    // A dialog is expected only when the row names one, and its callback records the mode the
    // dialog was opened in.
    if (c.eula != Eula::None) {
        const EulaAnswer answer =
            c.eula == Eula::DisplayOnly ? EulaAnswer::CloseButton : EulaAnswer::Agree;
        dialogs.emplace_back(answer, [&](ZVEulaDialog* dialog) {
            sawDisplayOnly = dialog->m_displayOnly;
            EXPECT_TRUE(messages.Messages().empty()) << "the agreement comes before any action";
        });
    }
    const int argc = static_cast<int>(values.size());
    WithDialogs(dialogs, [&] { RunCommandLine(frame, argc, argv.data()); });
    // The freeze is released straight after the run, before the file is read back for the checks.
    frozen.reset();

    EXPECT_EQ(sawDisplayOnly, c.eula == Eula::DisplayOnly);
    // No row is exempt: help, bad options and the display-only agreement all end the process the
    // same way.
    EXPECT_EQ(process.Ends(), std::vector<int>{0}) << "ends exactly once, with 0";
    EXPECT_FALSE(frame->IsShown());

    const auto& shown = messages.Messages();
    // ASSERT, so that a count mismatch stops the test before the loop indexes past either list.
    ASSERT_EQ(shown.size(), c.messages.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const Expected& want = c.messages[i];
        SCOPED_TRACE(want.caption);
        EXPECT_EQ(shown[i].caption, want.caption);
        const wxString text = Fill(want.text, dir.path());
        // A trailing "*" marks a prefix. For example, "Unhandled Error: *" accepts any text
        // starting with "Unhandled Error: ".
        if (text.EndsWith("*")) {
            EXPECT_TRUE(shown[i].text.StartsWith(text.BeforeLast('*'))) << shown[i].text;
        } else {
            EXPECT_EQ(shown[i].text, text);
        }
        EXPECT_EQ(shown[i].style, want.style);
        switch (want.parent) {
            case Parent::Frame:
                EXPECT_EQ(shown[i].parent, frame);
                break;
            case Parent::NoParent:
                EXPECT_EQ(shown[i].parent, nullptr);
                break;
            case Parent::Other:
                break;
        }
    }

    // Expected lines are filled and passed through NativePath just as the arguments were, then
    // compared with the file's game lines in order.
    if (c.userListWritten) {
        std::vector<std::string> want;
        for (const std::string& line : c.userList) {
            want.push_back(NativePath(Fill(line, dir.path()).ToStdString()));
        }
        EXPECT_EQ(GameLines(dir / "zvuser.htm"), want);
    } else {
        EXPECT_EQ(dir.Read("zvuser.htm"), before);
    }

    const auto paths = server.RequestedPaths();
    // Any request whose path contains downloads/zvgame.htm counts as the update having run,
    // whatever else was requested.
    const bool fetched = std::find_if(paths.begin(), paths.end(), [](const std::string& p) {
                             return p.find("downloads/zvgame.htm") != std::string::npos;
                         }) != paths.end();
    EXPECT_EQ(fetched, c.updateRan);
    // Only rows that set output check the captured text, and only for containment.
    if (c.output) {
        EXPECT_TRUE(output.captured.Contains(c.output)) << output.captured;
    }
}

const char* const kNoPathText =
    "The game path was not specified.  Please choose a valid game install path using the -ag "
    "command-line option.";
const char* const kUpdateFailed = "Unhandled Error: *";

// Its caption differs from the one shown after an add ("Games Currently Configured"), so rows
// spell that one out instead of reusing this.
const Expected kConfigured{"Currently Configured Games", "{configured}", kInfo, Parent::Frame};
const Expected kNotSaved{
    "Game List not Saved",
    "ERROR:  Could not write the file zvuser.htm.  The change to the game list was not saved.",
    kError, Parent::Frame};
// Parent::Other leaves the update error's parent unchecked.
const Expected kUpdateError{"Error", kUpdateFailed, kError, Parent::Other};

// Takes the written flag before the list, while CommandCase stores them the other way round. The
// aggregate below puts them back in member order and leaves listFrozen false.
CommandCase Row(const char* name, std::vector<std::string> arguments, Eula eula,
                std::vector<Expected> shown, bool written = false,
                std::vector<std::string> userList = {}, bool update = false,
                const char* output = nullptr) {
    return CommandCase{
        name,  std::move(arguments), eula, std::move(shown), std::move(userList), written, update,
        output};
}

// A change the user list could not keep: the failure replaces the success message, and the
// run goes on as it would have.
CommandCase NotSaved(const char* name, std::vector<std::string> arguments,
                     std::vector<Expected> shown, bool update = false) {
    // written is false, so the file must still equal what was read before the freeze, while the
    // messages show the failure.
    CommandCase row =
        Row(name, std::move(arguments), Eula::Consent, std::move(shown), false, {}, update);
    row.listFrozen = true;
    return row;
}

// Each row becomes one test named by its name field, which must be unique and made only of
// letters, digits and underscores. With three configured games, the rows fix that -r 0, -1 and 4
// are all rejected before the list is shown. They also fix that -r 3 drops the last line, and that
// -l with -la shows only the configured list.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        Row("help", {"--help"}, Eula::None, {}, false, {}, false, "ZVSetup v3.1"),
        Row("help_lists_every_option", {"-h"}, Eula::None, {}, false, {}, false,
            "--i-accept-the-zv-eula"),
        Row("unknown_option", {"--bogus"}, Eula::None,
            {{"Bad Command-line",
              "ERROR: Invalid command-line.  Please try \"--help\" for a full listing of "
              "command-line options.\n",
              kError, Parent::Frame}},
            false, {}, false, "bogus"),
        // The facts of the build, like the help, need no agreement.
        Row("version", {"--version", "-l"}, Eula::None,
            {{"ZVSetup Version", "zvsetup 3.1\nPlatform: W\nPublisher keys: *", kInfo,
              Parent::Frame}}),
        // The windowed program's own: it ends with 0 whatever happened.
        Row("codes", {"--codes"}, Eula::None,
            {{"Exit and Result Codes", "  0  every run: *", kInfo, Parent::Frame}}),
        // Only zvsetup-console prints JSON; here it would be silently ignored.
        Row("json_is_refused", {"--json", "-l"}, Eula::None,
            {{"Bad Command-line",
              "ERROR: Invalid command-line.  Please try \"--help\" for a full listing of "
              "command-line options.\n",
              kError, Parent::Frame}},
            false, {}, false, "json"),
        Row("list", {"-l"}, Eula::Consent, {kConfigured}),
        Row("list_abbreviations", {"-la"}, Eula::Consent,
            {{"Games Supported", "{supported}", kInfo, Parent::Frame}}),
        Row("list_wins_over_abbreviations", {"-l", "-la"}, Eula::Consent, {kConfigured}),
        Row("eula_display_only_ends_whatever_else", {"-e", "-l", "-r", "1"}, Eula::DisplayOnly, {}),
        Row("accept_switch_skips_the_dialog", {"--i-accept-the-zv-eula", "-l"}, Eula::None,
            {kConfigured}),
        Row("verbosity_changes_nothing", {"-v", "-vv", "-vvv", "-q"}, Eula::Consent, {}),
        Row("add_appends_separator", {"-ag", "et", "-ap", "{dir}new"}, Eula::Consent,
            {{"Game Added", "Game added to the list.\n", kInfo, Parent::Frame},
             {"Games Currently Configured", "{configured}", kInfo, Parent::Frame}},
            true, {"bf2 {dir}g1/", "et {dir}g2/", "mygame {dir}g3/", "et {dir}new/"}),
        Row("add_ends_even_with_update", {"-ag", "et", "-ap", "{dir}new/", "-u"}, Eula::Consent,
            {{"Game Added", "Game added to the list.\n", kInfo, Parent::Frame},
             {"Games Currently Configured", "{configured}", kInfo, Parent::Frame}},
            true, {"bf2 {dir}g1/", "et {dir}g2/", "mygame {dir}g3/", "et {dir}new/"}),
        Row("add_without_path_or_hint", {"-ag", "et"}, Eula::Consent,
            {{"No Game Path was Specified", kNoPathText, kError, Parent::Frame}}),
        Row("add_missing_directory_goes_on_to_update", {"-ag", "et", "-ap", "{dir}nowhere", "-u"},
            Eula::Consent,
            {{"Game Install Path does not Exist",
              "The game install path {dir}nowhere{sep} does not exist.  Please choose a valid game "
              "install path.",
              kError, Parent::Frame},
             kUpdateError},
            false, {}, true),
        Row("add_unknown_game", {"-ag", "ET", "-ap", "{dir}new", "-u"}, Eula::Consent,
            {{"Supported Game Information not Found", "Could not find supported game information",
              kError, Parent::Frame}}),
        Row("add_duplicate", {"-ag", "et", "-ap", "{dir}g2"}, Eula::Consent,
            {{"Game Path Already Configured",
              "This game install path has already been added to the list for update.  Please "
              "choose a different game and/or install path.",
              kError, Parent::Frame}}),
        Row("add_other_platform_only", {"-ag", "q4", "-ap", "{dir}new"}, Eula::Consent,
            {{"Game Not Supported on this OS",
              "This game is not supported on this operating system.\n", kError, Parent::Frame}}),
        Row("path_without_game_is_ignored", {"-ap", "{dir}new"}, Eula::Consent, {}),
        Row("remove_zero", {"-r", "0", "-u"}, Eula::Consent,
            {{"Invalid Game Index",
              "0 is an invalid game index.  Please choose the valid game index for the game you "
              "wish to remove.\n",
              kError, Parent::Frame},
             kConfigured}),
        Row("remove_negative", {"-r", "-1"}, Eula::Consent,
            {{"Invalid Game Index",
              "-1 is an invalid game index.  Please choose the valid game index for the game you "
              "wish to remove.\n",
              kError, Parent::Frame},
             kConfigured}),
        Row("remove_one_past_the_end", {"-r", "4"}, Eula::Consent,
            {{"Invalid Game Index",
              "4 is an invalid game index.  Please choose the valid game index for the game you "
              "wish to remove.\n",
              kError, Parent::Frame},
             kConfigured}),
        Row("remove_first", {"-r", "1"}, Eula::Consent,
            {{"Game Removed", "Game removed from the list.\n", kInfo, Parent::Frame}}, true,
            {"et {dir}g2/", "mygame {dir}g3/"}),
        Row("remove_last_then_update", {"-r", "3", "-u"}, Eula::Consent,
            {{"Game Removed", "Game removed from the list.\n", kInfo, Parent::Frame}, kUpdateError},
            true, {"bf2 {dir}g1/", "et {dir}g2/"}, true),
        Row("update", {"--i-accept-the-zv-eula", "--update"}, Eula::None, {kUpdateError}, false, {},
            true),
        NotSaved("add_not_saved", {"-ag", "et", "-ap", "{dir}new"},
                 {kNotSaved, {"Games Currently Configured", "{configured}", kInfo, Parent::Frame}}),
        NotSaved("remove_not_saved_goes_on_to_update", {"-r", "1", "-u"}, {kNotSaved, kUpdateError},
                 true)),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

}  // namespace
