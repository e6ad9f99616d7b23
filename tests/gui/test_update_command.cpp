// "Check for Updates" against a served update tree: the progress dialog, the five outcomes with
// their messages, the list rebuilt afterwards, and the progress callback.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/progdlg.h>

#include "dialog_driver.h"
#include "gamedata/global_config.h"
#include "gui/setup_frame.h"
#include "shell_fixture.h"
#include "support/host_names.h"
#include "support/http_test_server.h"
#include "support/install_support.h"
#include "support/publish_tool.h"
#include "updater/build_settings.h"
#include "updater/transport/pacing.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace {

// The flags the progress dialog was made with, which the toolkit keeps to itself.
struct ProgressFlags : wxGenericProgressDialog {
    // A pointer to the member taken through this derived struct may be formed here, and as a
    // pointer to a base member it applies to any wxGenericProgressDialog. Through it the style
    // flags can be read from outside.
    static int Of(const wxGenericProgressDialog* dialog) {
        return (dialog->*(&ProgressFlags::GetPDStyle))();
    }
};

// The complete flag set the update's progress dialog must be made with, neither more nor fewer.
constexpr int kUpdateStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME |
                             wxPD_ESTIMATED_TIME | wxPD_SMOOTH | wxPD_REMAINING_TIME;

// Presses the progress dialog's Cancel button the first time the engine lets events through.
ZVSetupFrame* g_cancelIn = nullptr;
// Does nothing unless a target frame is set and has a progress dialog open. It clears g_cancelIn
// after the first press, so later calls do nothing.
void PressCancel() {
    if (!g_cancelIn || !g_cancelIn->m_progressDialog) return;
    if (wxWindow* cancel = g_cancelIn->m_progressDialog->FindWindow(wxID_CANCEL)) Click(cancel);
    g_cancelIn = nullptr;
}

// A snapshot of the progress dialog taken when a message box is shown. It is overwritten on each
// message, so it describes the last one; value −1 means the dialog was never read.
struct AtMessage {
    wxWindow* dialog = nullptr;
    bool dialogOpen = false;
    bool dialogShown = false;
    int value = -1;
    wxString progressMessage;
    wxSize dialogSize;
    wxString firstClient;  // the first row's client column
};

}  // namespace

class UpdateCommandTest : public WindowTest {
protected:
    // Serves the folder that Publish fills with the six servers' files.
    void SetUp() override { server.ServeDirectory(dir / "servers"); }
    void TearDown() override {
        // The pacing override and the cancel target are dropped before the base class tears down
        // the windows they refer to.
        cancelling.reset();
        g_cancelIn = nullptr;
        WindowTest::TearDown();
    }

    // Publishes a tree for "et" with the test modules (the client's digest optionally wrong) and
    // shows it as the six servers; the catalogue is read as start-up reads it.
    void Publish(const std::string& clientOption = "",
                 const std::string& setup = "setup W 31 " + TestLibrary("zvmod_cb")) {
        // Module numbers show in the client column once installed: the client's 1234 and the "a"
        // module's 77 give "(v1.234 | A77)". clientOption is appended only to et's client line,
        // where the wrong-digest case puts its digest.
        const std::string manifest = setup +
                                     "\n"
                                     "game et \"Ember Frontier\"\ngame_os et W\n"
                                     "game bf2 \"Harbor Siege 2\"\ngame_os bf2 W\n"
                                     "module et W c 1234 " +
                                     TestLibrary("zvmod_cb") + " " + clientOption +
                                     "\n"
                                     "module et W a 77 " +
                                     TestLibrary("zvmod_a") +
                                     "\n"
                                     "module et W s 2005 " +
                                     TestLibrary("zvmod_sb") +
                                     "\n"
                                     "module bf2 W c 1234 " +
                                     TestLibrary("zvmod_cb") +
                                     "\n"
                                     "module bf2 W a 77 " +
                                     TestLibrary("zvmod_a") +
                                     "\n"
                                     "module bf2 W s 2005 " +
                                     TestLibrary("zvmod_sb") + "\n";
        PublishTree(manifest, dir / "tree");
        ShowTreeAsSixServers(dir / "tree", dir / "servers");
        // The catalogue comes from the published tree, so the configured games are known as the
        // update sees them.
        LoadCatalogue(dir.Read("tree/downloads/zvgame.htm"));
    }

    // Runs the tool, noting the progress dialog's state when the outcome is shown.
    AtMessage CheckForUpdates() {
        AtMessage at;
        // Runs as each message box is shown, while the progress dialog may still be open. It
        // copies the dialog's pointer, visibility, value, message and size, plus column 2 (the
        // client column) of the first row.
        messages.Observe([&](const ShownMessage&) {
            at.dialog = frame->m_progressDialog;
            at.dialogOpen = frame->m_progressDialog != nullptr;
            if (!at.dialogOpen) return;
            at.dialogShown = frame->m_progressDialog->IsShown();
            at.value = frame->m_progressDialog->GetValue();
            at.progressMessage = frame->m_progressDialog->GetMessage();
            at.dialogSize = frame->m_progressDialog->GetSize();
            if (frame->m_listCtrl->GetItemCount() > 0)
                at.firstClient = frame->m_listCtrl->GetItemText(0, 2);
        });
        wxCommandEvent event(wxEVT_TOOL, ZVSetupFrame::ID_CHECK_FOR_UPDATES);
        // The whole check runs inside this call, so every message has been recorded by the time it
        // returns.
        frame->ProcessWindowEvent(event);
        return at;
    }

    HttpTestServer server;
    ServerOverride servers{server};
    // The progress dialog's cancel pressed from the event pumping, in the row that asks for it.
    std::optional<ZVScopedPacing> cancelling;
};

// A new program version was fetched, checked and started: this program ends there and then, with
// exit code 0, showing nothing more.
TEST_F(UpdateCommandTest, AHandOverToTheNewProgramEndsTheProcessWithoutAWord) {
    ProcessRecorder process;
    // A setup number of 32 instead of the default 31, with a runnable payload, makes the tree
    // offer a newer program.
    Publish("", "setup W 32 " + TestPayloadProgram());
    Configure("et", "games/et");
    OpenFrame();
    messages.Clear();

    CheckForUpdates();

    EXPECT_TRUE(messages.Messages().empty());
    // Started under the download name, which start-up recognises and swaps into place, and then
    // this process ends with 0.
    EXPECT_EQ(process.Starts(), std::vector<wxString>{"zvinstnew." ZV_EXE_EXT});
    EXPECT_EQ(process.Ends(), std::vector<int>{0});
    EXPECT_EQ(frame->m_progressDialog, nullptr);
}

// A packaged build leaves the newer program to the package manager: the user is told, the games
// are updated, and nothing is fetched into the working folder or started.
TEST_F(UpdateCommandTest, APackagedBuildTellsOfTheNewerProgramAndUpdatesTheGames) {
    ProcessRecorder process;
    // Held in an optional so packaged mode ends right after the run, before the checks.
    std::optional<ZVScopedSelfUpdates> packaged(std::in_place, 0);
    Publish("", "setup W 32 " + TestPayloadProgram());
    Configure("et", "games/et");
    OpenFrame();
    messages.Clear();

    CheckForUpdates();
    packaged.reset();

    std::vector<std::string> captions, texts;
    for (const ShownMessage& shown : messages.Messages()) {
        captions.push_back(shown.caption.ToStdString());
        texts.push_back(shown.text.ToStdString());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"New Setup Available", "Finished With Update"}));
    ASSERT_FALSE(texts.empty());
    // The setup line's 32 is shown as version 3.2.
    EXPECT_EQ(texts[0], "A newer ZVSetup (version 3.2) is available from your package manager.");
    EXPECT_TRUE(process.Starts().empty());
    EXPECT_FALSE(dir.Exists("zvinstnew." ZV_EXE_EXT));
    // The games were still updated: the client library is in et's zv folder.
    EXPECT_TRUE(dir.Exists("games/et/zv/zvcl." ZV_LIB_EXT));
}

TEST_F(UpdateCommandTest, EachOutcomeIsReportedAndTheListRebuilt) {
    enum Setup { kFreshGame, kUpToDate, kWrongDigest, kCancelled, kNoServers };
    const struct {
        const char* name;
        Setup setup;
        const char* caption;
        // A wxString, so the error case can use its length and Mid to look past the prefix.
        wxString text;  // for errors: the start of the text
        long style;
        bool barFinished;
        const char* client;  // the row's client column afterwards
    } cases[] = {
        {"0 updated", kFreshGame, "Finished With Update", "Finished with update.",
         wxOK | wxICON_INFORMATION, true, "(v1.234 | A77)"},
        {"2 nothing to update", kUpToDate, "No New Updates",
         "No new updates needed.  All versions are up to date.", wxOK | wxICON_INFORMATION, true,
         "(v1.234 | A77)"},
        {"130 digest mismatch", kWrongDigest, "MD5 Mismatch",
         "HTM MD5s do not match security information.  Please try updating again later.",
         wxOK | wxICON_INFORMATION, false, "Not Installed"},
        {"1 cancelled", kCancelled, "Update Canceled", "Update canceled.",
         wxOK | wxICON_INFORMATION, false, nullptr},
        {"other: no catalogue on any server", kNoServers, "Error",
         "Unhandled Error: ", wxOK | wxICON_ERROR, false, "Not Installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing: tree, servers, game folders and catalogue removed,
        // configured and supported games cleared, and both fetched flags reset, so no case leans
        // on what the one before installed.
        fs::remove_all(dir / "tree");
        fs::remove_all(dir / "servers");
        fs::remove_all(dir / "games");
        fs::remove("zvgame.htm");
        config->configuredGames.clear();
        config->supportedGames.clear();
        config->catalogueFetched = config->indexesFetched = false;

        Publish(c.setup == kWrongDigest ? "digest=00000000000000000000000000000000" : "");
        Configure("et", "games/et");
        if (c.setup == kCancelled) Configure("bf2", "games/bf2");
        // The first run installs everything and is checked to have done so. Its window is then
        // destroyed, so the second run, in a fresh window, finds nothing new.
        if (c.setup == kUpToDate) {
            // Installed exactly as an earlier run leaves it, behind the window's back.
            OpenFrame();
            CheckForUpdates();
            ASSERT_EQ(messages.Messages().back().caption, "Finished With Update");
            frame->Destroy();
            RunIdle();
            frame = nullptr;
        }
        if (c.setup == kNoServers) fs::remove_all(dir / "servers");
        OpenFrame();
        if (c.setup == kUpToDate) {
            // Stale rows: the modules vanish from view until the list is rebuilt.
            frame->m_listCtrl->SetItem(0, 2, "stale");
        }
        if (c.setup == kCancelled) {
            // The pause does nothing, and the event hook presses Cancel the first time the engine
            // pumps events, so the run is cancelled partway.
            g_cancelIn = frame;
            cancelling.emplace([](unsigned long) {}, &PressCancel);
        }
        messages.Clear();

        const AtMessage at = CheckForUpdates();

        ASSERT_EQ(messages.Messages().size(), 1u);
        const ShownMessage& shown = messages.Messages()[0];
        EXPECT_EQ(shown.caption, c.caption);
        // The text is "Unhandled Error: " followed by the engine's own error, which begins
        // "ERROR:".
        if (c.setup == kNoServers) {
            EXPECT_TRUE(shown.text.StartsWith(c.text)) << shown.text;
            EXPECT_TRUE(shown.text.Mid(c.text.length()).StartsWith("ERROR:"))
                << "the engine's error text follows: " << shown.text;
        } else {
            EXPECT_EQ(shown.text, c.text);
        }
        EXPECT_EQ(shown.style, c.style);
        ASSERT_TRUE(at.dialogOpen);
        EXPECT_EQ(shown.parent, at.dialog) << "the outcome belongs to the progress dialog";
        EXPECT_EQ(at.dialogSize, frame->FromDIP(wxSize(500, 230)))
            << "the longer messages of a run widen nothing";
        if (c.client) {
            EXPECT_EQ(at.firstClient, c.client) << "the list is rebuilt before the outcome shows";
        }
        // A finished run fills the bar to 100 and the dialog hides itself (wxPD_AUTO_HIDE) before
        // the outcome shows. Every other outcome leaves the bar short of 100 with the dialog still
        // on screen.
        if (c.barFinished) {
            EXPECT_EQ(at.value, 100);
            EXPECT_EQ(at.progressMessage, "Finished with update");
            EXPECT_FALSE(at.dialogShown) << "auto-hidden before the message";
        } else {
            EXPECT_LT(at.value, 100);
            EXPECT_NE(at.progressMessage, "Finished with update");
            EXPECT_TRUE(at.dialogShown);
        }
        EXPECT_EQ(frame->m_progressDialog, nullptr);
        EXPECT_TRUE(frame->IsEnabled()) << "the application-modal dialog gave the window back";
        const std::vector<ListRow> rows = Rows();
        ASSERT_FALSE(rows.empty());
        if (c.client) {
            EXPECT_EQ(rows[0].client, c.client);
        }
        // Destroyed at the end of each case and finished at idle time, so the next case's
        // OpenFrame makes a new window.
        frame->Destroy();
        RunIdle();
        frame = nullptr;
    }
}

// A fault that throws in the middle of a run reaches the application's boundary as the toolkit
// delivers a click: it is told, and the progress dialog is gone. A window on screen goes on; a
// hidden one (start-up, the command line) ends the process, as nothing else would.
TEST_F(UpdateCommandTest, AFaultThatThrowsIsToldAndLeavesNoProgressDialog) {
    const struct {
        const char* name;
        bool shown;
        std::vector<int> ends;
    } cases[] = {
        {"window on screen goes on", true, {}},
        {"hidden window ends the process", false, {0}},
    };
    Publish();
    Configure("et", "games/et");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRecorder process;
        // Every pause the engine asks for throws, so the run fails partway through with this text.
        const ZVScopedPacing faulty(
            [](unsigned long) { throw std::runtime_error("pause refused"); }, [] {});
        if (c.shown) {
            OpenFrame();
        } else {
            // As start-up leaves it before deciding between the window and the command line.
            frame = new ZVSetupFrame(nullptr, 1, "ZVSetup");
            wxGetApp().AdoptMainWindow(frame);
        }
        messages.Clear();

        wxCommandEvent event(wxEVT_TOOL, ZVSetupFrame::ID_CHECK_FOR_UPDATES);
        // HandleWindowEvent passes the event through the toolkit's own guarded processing, which
        // catches the exception and gives it to the application. ProcessWindowEvent, used
        // elsewhere, would let it escape.
        frame->HandleWindowEvent(event);

        ASSERT_EQ(messages.Messages().size(), 1u);
        const ShownMessage& shown = messages.Messages()[0];
        EXPECT_EQ(shown.caption, "Internal Error");
        EXPECT_EQ(shown.text,
                  "ERROR:  An internal error stopped what ZVSetup was doing: pause refused");
        EXPECT_EQ(shown.style, wxOK | wxICON_ERROR);
        // The message has the frame as its parent when the frame is on screen, and no parent when
        // it is hidden.
        EXPECT_EQ(shown.parent, c.shown ? frame : nullptr);
        EXPECT_EQ(frame->m_progressDialog, nullptr);
        EXPECT_EQ(CountWindows<wxGenericProgressDialog>(), 0);
        EXPECT_TRUE(frame->IsEnabled()) << "the application-modal dialog gave the window back";
        EXPECT_EQ(process.Ends(), c.ends);
        frame->Destroy();
        RunIdle();
        frame = nullptr;
    }
}

TEST_F(UpdateCommandTest, ProgressDialogIsTheUpdatesOwn) {
    OpenFrame();
    // Held in an optional so the scope can be ended partway through and its effects checked.
    std::optional<ZVProgressDialogScope> progress(std::in_place, frame);
    wxGenericProgressDialog* dialog = frame->m_progressDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Update in Progress");
    EXPECT_EQ(dialog->GetMessage(), "Checking for updates...Please Wait");
    EXPECT_EQ(dialog->GetRange(), 100);
    EXPECT_EQ(dialog->GetParent(), frame);
    EXPECT_EQ(ProgressFlags::Of(dialog), kUpdateStyle);
    EXPECT_EQ(dialog->GetSize(), dialog->FromDIP(wxSize(500, 230)));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(frame->IsEnabled()) << "application-modal while the update runs";
    // Ending the scope clears the frame's dialog pointer and enables the frame again.
    progress.reset();
    EXPECT_EQ(frame->m_progressDialog, nullptr);
    EXPECT_TRUE(frame->IsEnabled());
}

// A value of −1 or a null message means that part is not checked; answer is what ReportProgress
// returns.
TEST_F(UpdateCommandTest, ProgressCallbackDrivesTheDialog) {
    const struct {
        const char* name;
        bool window, dialog, cancelled;
        int percent;
        const char* text;
        bool answer;
        int value;
        const char* message;
    } cases[] = {
        {"no main window", false, false, false, 40, "x", true, -1, nullptr},
        {"no progress dialog", true, false, false, 40, "x", true, -1, nullptr},
        {"percent and text", true, true, false, 40, "Downloading", true, 40, "Downloading"},
        {"empty text keeps the message", true, true, false, 41, "", true, 41,
         "Checking for updates...Please Wait"},
        {"negative percent", true, true, false, -5, "", true, 0, nullptr},
        {"percent over the range", true, true, false, 250, "", true, 100, nullptr},
        {"Cancel pressed", true, true, true, 50, "", false, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case opens no frame, and each case clears frame at its end, so ReportProgress
        // must answer true with no window to drive.
        if (c.window) OpenFrame();
        std::optional<ZVProgressDialogScope> progress;
        if (c.dialog) progress.emplace(frame);
        // A Cancel pressed before the call makes ReportProgress answer false.
        if (c.cancelled) Click(frame->m_progressDialog->FindWindow(wxID_CANCEL));

        EXPECT_EQ(ReportProgress(c.percent, c.text), c.answer);

        if (c.value >= 0) {
            EXPECT_EQ(frame->m_progressDialog->GetValue(), c.value);
        }
        if (c.message) {
            EXPECT_EQ(frame->m_progressDialog->GetMessage(), c.message);
        }
        progress.reset();
        if (frame) {
            frame->Destroy();
            RunIdle();
            frame = nullptr;
        }
    }
}
