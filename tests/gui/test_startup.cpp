// Start-up as the framework drives it: OnInit with the program's arguments, then the main
// window's first idle event, against a loopback server standing in for the update servers.
#include <filesystem>
#include <ostream>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>

#include "app/setup_app.h"
#include "base/folder_lock.h"
#include "gamedata/global_config.h"
#include "gui/setup_frame.h"
#include "shell_fixture.h"
#include "support/host_names.h"
#include "support/http_test_server.h"
#include "support/scoped_variable.h"
#include "updater/build_settings.h"
#include "window_fixture.h"

namespace {

// The text of the first message of a first start whose agreement is not declined.
const char* const kFirstStartText =
    "Since this is the first time you've run the Zelvane Setup, we need to check for updates.";

class StartupTest : public ::testing::Test {
protected:
    // Destroys whatever frame OnInit made and clears the app's pointer to it, so the next OnInit
    // starts without one. Pending work is then run so the destruction completes, and the global
    // configuration is freed last.
    void TearDown() override {
        ZVSetupApp& app = wxGetApp();
        if (app.m_frame) app.m_frame->Destroy();
        app.m_frame = nullptr;
        RunPendingWork();
        delete g_config;
        g_config = nullptr;
    }

    // Leftovers of a self-update, which every start removes.
    void PlaceLeftovers() {
        // Both names must be gone after a normal start, yet still present when the folder's lock
        // could not be had.
        dir.Write("zvinstnew." ZV_EXE_EXT, "old download");
        dir.Write("zvinstnew.zip", "old archive");
    }

    // The loopback server, with ServerOverride pointing the update servers at it. The messages and
    // process recorders capture message boxes and the process's starts, pauses and ends, so the
    // cases read them back.
    HttpTestServer server;
    ServerOverride servers{server};
    TempDir dir{true};
    MessageRecorder messages;
    ProcessRecorder process;
};

struct StartCase {
    const char* name;
    bool catalogue;  // zvgame.htm present before the start (otherwise: first start)
    bool served;     // the file servers have the catalogue
    // Switches placed after the program's own path.
    std::vector<std::string> arguments;
    // Answers to the agreement dialogs, in the order the dialogs are expected.
    std::vector<EulaAnswer> dialogs;
    // For each agreement dialog, how many messages had been shown when it opened.
    std::vector<size_t> messagesBeforeDialogs;
    // Captions of every message shown, in order.
    std::vector<const char*> captions;
    bool shown;
    // Exit codes recorded; empty when the process goes on running.
    std::vector<int> ends;
    // Whether this start fetched the catalogue.
    bool downloaded;
};

// Test names and failure reports show the row by its name.
void PrintTo(const StartCase& row, std::ostream* out) { *out << row.name; }

class StartSequence : public StartupTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartSequence, RunsItsStepsInOrder) {
    const StartCase& c = GetParam();
    const std::string catalogue = kTestCatalogue;
    // Without zvgame.htm on disk the start counts as a first start.
    if (c.catalogue) dir.Write("zvgame.htm", catalogue);
    if (c.served) {
        // Only the first file server has the catalogue, at its downloads path.
        server.Respond(std::string("/") + ServerOverride::FilePrefix(1) + "downloads/zvgame.htm",
                       HttpResponse::Body(catalogue));
    }
    dir.MakeDir("g1");
    // The user's list names game "et" in the existing folder g1. It can show as a row only once a
    // catalogue that knows "et" has been read.
    dir.Write("zvuser.htm", "<p> game et " + dir.path() + "g1\n");
    PlaceLeftovers();
    // The first argument is the program's path inside the temporary folder, followed by the row's
    // switches.
    std::vector<std::string> arguments{dir / "zvsetup." ZV_EXE_EXT};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ScopedArguments args(arguments);

    ZVSetupApp& app = wxGetApp();
    // OnInit only builds the main window and leaves it hidden. The agreement, the downloads and
    // the decision to show the window all come with the first idle event.
    ASSERT_TRUE(app.OnInit());
    ASSERT_NE(app.m_frame, nullptr);
    ZVSetupFrame* frame = app.m_frame;
    EXPECT_EQ(app.GetTopWindow(), frame);
    EXPECT_FALSE(frame->IsShown());

    std::vector<size_t> messagesBefore;
    std::vector<wxExpectModal<ZVEulaDialog>> dialogs;
    for (EulaAnswer answer : c.dialogs) {
        // Each expected modal gives its answer. While it is open, the check is that it asks for
        // real agreement (not display-only), has no parent, comes while the window is still hidden
        // and after the self-update leftovers are gone. It also notes how many messages came
        // before it.
        dialogs.emplace_back(answer, [&](ZVEulaDialog* dialog) {
            EXPECT_FALSE(dialog->m_displayOnly);
            EXPECT_EQ(dialog->GetParent(), nullptr);
            EXPECT_FALSE(frame->IsShown()) << "the agreement comes before the window";
            EXPECT_FALSE(dir.Exists("zvinstnew." ZV_EXE_EXT));
            messagesBefore.push_back(messages.Messages().size());
        });
    }
    wxIdleEvent idle;
    // OnFirstIdle is called directly, with the agreement dialogs expected in the row's order.
    WithDialogs(dialogs, [&] { wxGetApp().OnFirstIdle(idle); });

    EXPECT_EQ(messagesBefore, c.messagesBeforeDialogs);
    std::vector<std::string> captions;
    for (const ShownMessage& shown : messages.Messages()) {
        captions.push_back(shown.caption.ToStdString());
    }
    EXPECT_EQ(captions, std::vector<std::string>(c.captions.begin(), c.captions.end()));
    // The first-start notice comes only without a catalogue and when the first agreement is not
    // declined. For example first_start_declined shows no message at all, while
    // first_start_close_request_goes_on still shows the notice.
    if (!c.catalogue && !c.dialogs.empty() && c.dialogs[0] != EulaAnswer::Disagree) {
        ASSERT_FALSE(messages.Messages().empty());
        const ShownMessage& first = messages.Messages()[0];
        EXPECT_EQ(first.text, kFirstStartText);
        EXPECT_EQ(first.style, wxOK | wxCENTRE);
        EXPECT_EQ(first.parent, nullptr);
    }
    EXPECT_EQ(frame->IsShown(), c.shown);
    EXPECT_EQ(process.Ends(), c.ends);
    EXPECT_EQ(frame->m_progressDialog, nullptr);
    EXPECT_FALSE(dir.Exists("zvinstnew." ZV_EXE_EXT));
    EXPECT_FALSE(dir.Exists("zvinstnew.zip"));
    // zvgame.htm exists afterwards when it was there before the start or was downloaded.
    EXPECT_EQ(dir.Exists("zvgame.htm"), c.catalogue || c.downloaded);
    EXPECT_EQ(g_config->catalogueFetched, c.downloaded);
    if (c.downloaded) {
        EXPECT_EQ(dir.Read("zvgame.htm"), catalogue);
        // Read again after the download, and the list filled again: the user's game, unknown
        // before the catalogue came, shows at once.
        EXPECT_EQ(g_config->configuredGames.size(), 1u);
        EXPECT_EQ(frame->m_listCtrl->GetItemCount(), 1);
    }
    // With a catalogue on disk from the start, "et" is known at once, so the list holds its one
    // row.
    if (c.catalogue && c.shown) {
        EXPECT_EQ(frame->m_listCtrl->GetItemCount(), 1);
    }
}

using A = EulaAnswer;

// A table: one row a case, laid out by hand.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Starts, StartSequence,
    ::testing::Values(
        StartCase{"first_start_fetches_catalogue", false, true, {}, {A::Agree}, {0},
                  {"Message"}, true, {}, true},
        StartCase{"first_start_declined", false, true, {}, {A::Disagree}, {0}, {}, false, {0},
                  false},
        StartCase{"first_start_close_request_goes_on", false, true, {}, {A::CloseRequest}, {0},
                  {"Message"}, true, {}, true},
        StartCase{"first_start_then_command_line_asks_again", false, true, {"-l"},
                  {A::Agree, A::Agree}, {0, 1}, {"Message", "Currently Configured Games"},
                  false, {0}, true},
        StartCase{"first_start_then_accept_switch", false, true, {"--i-accept-the-zv-eula", "-l"},
                  {A::Agree}, {0}, {"Message", "Currently Configured Games"}, false, {0}, true},
        StartCase{"window_start_agreement_first", true, true, {}, {A::Agree}, {0}, {}, true, {},
                  false},
        StartCase{"window_start_declined", true, true, {}, {A::Disagree}, {0}, {}, false, {0},
                  false},
        StartCase{"window_start_close_request_goes_on", true, true, {}, {A::CloseRequest}, {0},
                  {}, true, {}, false},
        StartCase{"command_line_start", true, true, {"--i-accept-the-zv-eula", "-l"}, {}, {},
                  {"Currently Configured Games"}, false, {0}, false}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });
// clang-format on

TEST_F(StartupTest, FailedFirstDownloadShowsTheDownloadErrorAndLeavesNoCatalogue) {
    // No zvgame.htm here and nothing served, so this first start's download has nothing to fetch.
    ScopedArguments args({dir / "zvsetup." ZV_EXE_EXT});
    ZVSetupApp& app = wxGetApp();
    ASSERT_TRUE(app.OnInit());
    wxIdleEvent idle;
    WithDialogs({wxExpectModal<ZVEulaDialog>(EulaAnswer::Agree)}, [&] { app.OnFirstIdle(idle); });

    // Two messages: the first-start notice, then the download failure.
    ASSERT_EQ(messages.Messages().size(), 2u);
    const ShownMessage& failure = messages.Messages()[1];
    EXPECT_TRUE(failure.text.StartsWith("ERROR:")) << failure.text;
    EXPECT_EQ(failure.caption, "Message");
    EXPECT_EQ(failure.style, wxOK | wxCENTRE);
    EXPECT_EQ(failure.parent, nullptr);
    EXPECT_FALSE(server.RequestedPaths().empty());
    EXPECT_FALSE(dir.Exists("zvgame.htm")) << "so the next start is a first start again";
    EXPECT_FALSE(app.m_frame->IsShown());
    // The start ends with exit code 0 even after the failure.
    EXPECT_EQ(process.Ends(), std::vector<int>{0});
}

// When the working folder's lock cannot be had, the start says why in one box and ends with 0
// before anything is read, removed or written.
TEST_F(StartupTest, WithoutTheFoldersLockNothingIsTouched) {
    const struct {
        const char* name;
        bool held;  // another holds the lock; otherwise a directory has the lock file's name
        const char* caption;
        const char* text;
        long style;
    } rows[] = {
        {"held by another", true, "ZVSetup is Already Running",
         "Another ZVSetup is running in this folder.  Please wait until it has finished, then "
         "try again.",
         wxOK | wxICON_INFORMATION},
        {"cannot be locked", false, "Folder Cannot Be Locked",
         "ERROR:  Could not lock the file zvsetup.lock in this folder, so ZVSetup cannot make "
         "sure that it runs alone here.  Please check the folder and its permissions.",
         wxOK | wxICON_ERROR},
    };
    dir.Write("zvgame.htm", kTestCatalogue);
    PlaceLeftovers();
    // A temporary file that a save interrupted by a kill would leave. It must survive when the
    // lock is not had, like the other leftovers.
    dir.Write("zvuser.htm.zvnew0", "left by a killed run");
    // The switches accept the agreement, so no agreement dialog stands between OnInit and the
    // lock; the empty dialog list means no modal is expected.
    ScopedArguments args({dir / "zvsetup." ZV_EXE_EXT, "--i-accept-the-zv-eula", "-u"});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ZVFolderLock other;
        if (row.held) {
            ASSERT_EQ(other.Acquire(wxString::FromUTF8(dir / "zvsetup.lock")),
                      ZVFolderLock::Outcome::Acquired);
        } else {
            // Any zvsetup.lock from the first row is removed first so that a directory can take
            // the name. The lock file then cannot be opened as a file.
            std::filesystem::remove(dir / "zvsetup.lock");
            dir.MakeDir("zvsetup.lock");
        }
        // Each row must see exactly its own one message box.
        messages.Clear();
        bool started = true;
        WithDialogs({}, [&] { started = wxGetApp().OnInit(); });

        EXPECT_FALSE(started);
        ASSERT_EQ(messages.Messages().size(), 1u);
        const ShownMessage& shown = messages.Messages()[0];
        EXPECT_EQ(shown.caption, row.caption);
        EXPECT_EQ(shown.text, row.text);
        EXPECT_EQ(shown.style, row.style);
        EXPECT_EQ(shown.parent, nullptr);
        EXPECT_EQ(process.Ends().back(), 0);
        // Nothing of start-up ran: no configuration, no frame, every leftover still there, no user
        // list written and no request to any server.
        EXPECT_EQ(g_config, nullptr);
        EXPECT_EQ(wxGetApp().m_frame, nullptr);
        for (const char* name : {"zvinstnew." ZV_EXE_EXT, "zvinstnew.zip", "zvuser.htm.zvnew0"}) {
            EXPECT_TRUE(dir.Exists(name)) << name;
        }
        EXPECT_FALSE(dir.Exists("zvuser.htm"));
        EXPECT_TRUE(server.RequestedPaths().empty());
    }
}

// The first idle event runs the start-up steps and skips the event so other handlers still get it.
// A later one only skips, showing nothing and ending nothing.
TEST_F(StartupTest, LaterIdleEventsPassThrough) {
    dir.Write("zvgame.htm", kTestCatalogue);
    ScopedArguments args({dir / "zvsetup." ZV_EXE_EXT});
    ZVSetupApp& app = wxGetApp();
    ASSERT_TRUE(app.OnInit());
    wxIdleEvent first;
    WithDialogs({wxExpectModal<ZVEulaDialog>(EulaAnswer::Agree)}, [&] { app.OnFirstIdle(first); });
    EXPECT_TRUE(first.GetSkipped());

    wxIdleEvent later;
    WithDialogs({}, [&] { app.OnFirstIdle(later); });
    EXPECT_TRUE(later.GetSkipped());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(process.Ends().empty());
}

#if !defined(_WIN32)
// The desktop's menu starts a program in the home folder. A packaged one works in the user's data
// folder instead, and the files an earlier start left in the home folder move there; its lock is
// in the user's state folder.
TEST_F(StartupTest, APackagedProgramWorksInTheUsersDataFolder) {
    // A packaged build for the scope of this case.
    const ZVScopedSelfUpdates packaged(0);
    const ScopedVariable home("HOME", dir.path().c_str());
    // With XDG_DATA_HOME and XDG_STATE_HOME unset, the XDG defaults under HOME apply: .local/share
    // for data and .local/state for state.
    const ScopedVariable dataHome("XDG_DATA_HOME", nullptr);
    const ScopedVariable stateHome("XDG_STATE_HOME", nullptr);
    dir.Write("zvgame.htm", kTestCatalogue);
    dir.MakeDir("g1");
    dir.Write("zvuser.htm", "<p> game et " + dir.path() + "g1\n");
    ScopedArguments args({dir / "zvsetup"});

    ASSERT_TRUE(wxGetApp().OnInit());
    // The working folder becomes HOME/.local/share/zvsetup.
    EXPECT_EQ(wxGetCwd().ToStdString() + "/", dir / ".local/share/zvsetup/");
    EXPECT_EQ(g_config->configuredGames.size(), 1u) << "the earlier list, read in its new place";
    // None of these files is left in the home folder: the catalogue and user list moved, and the
    // lock was never made there.
    for (const char* name : {"zvgame.htm", "zvuser.htm", "zvsetup.lock"}) {
        EXPECT_FALSE(dir.Exists(name)) << name;
    }
    EXPECT_FALSE(dir.Exists(".local/share/zvsetup/zvsetup.lock"));
    EXPECT_TRUE(dir.Exists(".local/state/zvsetup/zvsetup.lock"));
}
#endif

TEST_F(StartupTest, ExitReleasesTheConfigurationAndEndsWithZero) {
    ScopedArguments args({dir / "zvsetup." ZV_EXE_EXT});
    ZVSetupApp& app = wxGetApp();
    ASSERT_TRUE(app.OnInit());
    app.OnExit();
    EXPECT_EQ(g_config, nullptr);
    EXPECT_EQ(process.Ends(), std::vector<int>{0});
}

// The freshly downloaded program puts itself in place of the installed one and hands over.
struct SwapCase {
    const char* name;
    const char* programFile;  // relative to the working directory
    bool fileExists;
    bool swaps;
};

void PrintTo(const SwapCase& row, std::ostream* out) { *out << row.name; }

class SelfUpdateSwap : public StartupTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SelfUpdateSwap, CopiesStartsAndEnds) {
    const SwapCase& c = GetParam();
    // The absolute path in the platform's own form, which is how the program sees itself started.
    const std::string program = dir / c.programFile;  // the native form
    // Includes non-text bytes so the copy is checked to be byte-exact.
    const std::string bytes = "new program \x7f\x01\x02";
    if (c.fileExists) {
        // The folder holding the program file. Only name_anywhere_in_path needs one made: for
        // "zvinstnew.<ext>.d/setup" it is "zvinstnew.<ext>.d", cut from the full path by dropping
        // dir.path(), which ends with the separator.
        const std::string parent = program.substr(0, program.rfind(ZV_SEP[0]));
        if (parent + ZV_SEP != dir.path()) dir.MakeDir(parent.substr(dir.path().size()));
        dir.Write(c.programFile, bytes);
    }
    dir.Write("zvsetup." ZV_EXE_EXT, "old program");
    ScopedArguments args({program});

    ZVSetupApp& app = wxGetApp();
    const bool started = app.OnInit();
    // When the program's path does not carry the download name (wrong case, or the installed
    // name), start-up goes on as usual. The configuration is made, nothing pauses or starts, and
    // the installed program keeps its old bytes.
    if (!c.swaps) {
        EXPECT_TRUE(started);
        EXPECT_NE(g_config, nullptr);
        EXPECT_TRUE(process.Pauses().empty());
        EXPECT_TRUE(process.Starts().empty());
        EXPECT_EQ(dir.Read("zvsetup." ZV_EXE_EXT), "old program");
        return;
    }
    EXPECT_FALSE(started);
    EXPECT_EQ(g_config, nullptr) << "nothing else of start-up runs";
    EXPECT_EQ(app.m_frame, nullptr);
    // A replace that keeps failing is tried again every quarter second for ten seconds.
    std::vector<unsigned long> pauses{8000};
    // One 8000 ms pause always comes first. When the copy fails because the file is missing, 40
    // retries of 250 ms each follow: 40 × 250 = 10000 ms.
    if (!c.fileExists) pauses.insert(pauses.end(), 40, 250);
    EXPECT_EQ(process.Pauses(), pauses);
    // The installed name is started and the process ends with 0. The installed file holds the new
    // bytes only when there was a file to copy.
    EXPECT_EQ(process.Starts(), std::vector<wxString>{"zvsetup." ZV_EXE_EXT});
    EXPECT_EQ(process.Ends(), std::vector<int>{0});
    EXPECT_EQ(dir.Read("zvsetup." ZV_EXE_EXT), c.fileExists ? bytes : "old program");
    EXPECT_TRUE(messages.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, SelfUpdateSwap,
    ::testing::Values(SwapCase{"download_name", "zvinstnew." ZV_EXE_EXT, true, true},
                      SwapCase{"name_anywhere_in_path", "zvinstnew." ZV_EXE_EXT ".d/setup", true,
                               true},
                      SwapCase{"copy_fails_still_starts", "zvinstnew." ZV_EXE_EXT, false, true},
                      SwapCase{"case_sensitive", "ZVINSTNEW." ZV_EXE_EXT, true, false},
                      SwapCase{"installed_name", "zvsetup." ZV_EXE_EXT, false, false}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return info.param.name; });

}  // namespace
