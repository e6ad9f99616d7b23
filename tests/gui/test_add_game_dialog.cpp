// The Add Game dialog: its layout, the game choice, the proposed path, browsing, the five
// validation messages in their order, a successful add, and what its opener does afterwards.
#include <algorithm>
#include <filesystem>

#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "dialog_driver.h"
#include "gamedata/global_config.h"
#include "gui/add_game_dialog.h"
#include "gui/setup_frame.h"
#include "layout_checks.h"
#include "support/host_names.h"
#include "window_fixture.h"

namespace {

// Open uses the same bits, and the command test checks that the dialog the frame opens has all of
// them set.
constexpr long kDialogStyle =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxSTAY_ON_TOP | wxDIALOG_NO_PARENT;

// The second argument makes the match case-sensitive. The result is wxNOT_FOUND when the name is
// not listed.
int IndexOf(wxChoice* choice, const char* name) { return choice->FindString(name, true); }

// What the user's pick leaves in a directory chooser (GTK's SetPath only moves its view).
struct ChooserPick : wxDirDialog {
    // The member pointer names the protected m_path through this derived struct, which lets the
    // test set what the chooser's GetPath returns without a real user pick.
    static void Pick(wxDirDialog* chooser, const wxString& path) {
        chooser->*(&ChooserPick::m_path) = path;
    }
};

}  // namespace

class AddGameDialogTest : public WindowTest {
protected:
    // Every test here starts with the test catalogue loaded and the main frame open, so the dialog
    // has a parent and a game list.
    void SetUp() override {
        LoadCatalogue(kTestCatalogue);
        OpenFrame();
    }
    void TearDown() override {
        // Deleting null does nothing, so tests that already deleted the dialog and reset the
        // pointer leave nothing to clean up.
        delete dialog;
        WindowTest::TearDown();
    }
    // Shown without a modal loop, so that closing only hides it.
    ZVAddGameDialog* Open() {
        dialog = new ZVAddGameDialog(frame, 1, wxT("Add a Game"), wxDefaultPosition, wxDefaultSize,
                                     kDialogStyle);
        dialog->Show();
        return dialog;
    }
    void Choose(const char* name) {
        // A null name clears the selection through wxNOT_FOUND. An unknown name fails the
        // assertion before the selection changes.
        const int index = name ? IndexOf(dialog->m_gameChoice, name) : wxNOT_FOUND;
        ASSERT_TRUE(!name || index != wxNOT_FOUND) << name;
        dialog->m_gameChoice->SetSelection(index);
        // SetSelection sends no event, so the event the control would send is built by hand and
        // dispatched. That event is what makes the dialog react to the pick.
        wxCommandEvent event(wxEVT_CHOICE, dialog->m_gameChoice->GetId());
        event.SetEventObject(dialog->m_gameChoice);
        event.SetInt(index);
        dialog->m_gameChoice->GetEventHandler()->ProcessEvent(event);
    }
    // A dialog only ends itself: its opener destroys it.
    bool Closed() const {
        // Hidden but not scheduled for deletion: the dialog ended itself without destroying
        // itself.
        return !dialog->IsShown() && !wxTheApp->IsScheduledForDestruction(dialog);
    }

    ZVAddGameDialog* dialog = nullptr;
};

TEST_F(AddGameDialogTest, LayoutShowsEveryControlWhole) {
    Open();
    // The longest name is chosen: the choice shows it whole.
    dialog->m_gameChoice->SetSelection(IndexOf(dialog->m_gameChoice, "Harbor Siege 2"));
    EXPECT_EQ(dialog->GetTitle(), "Add a Game");
    ExpectLaidOut(dialog, {
                              {"path", dialog->m_gamePath, 1008, nullptr},
                              {"cancel", dialog->m_cancelButton, 1006, "Cancel"},
                              {"path label", dialog->m_gamePathLabel, 1005, "Game Path:"},
                              {"browse", dialog->m_browseButton, 1009, "&Browse"},
                              {"game label", dialog->m_gameLabel, 1004, "Game:"},
                              {"game", dialog->m_gameChoice, 1003, nullptr},
                              {"add", dialog->m_addGameButton, 1001, "Add Game"},
                          });
    EXPECT_EQ(dialog->m_browseButton->GetFont(), dialog->m_cancelButton->GetFont())
        << "one font throughout";
    EXPECT_EQ(dialog->m_gameChoice->GetToolTipText(), "Select the game you want to add");
    // A freshly opened dialog proposes no path until a game is chosen.
    EXPECT_EQ(dialog->m_gamePath->GetValue(), "");
}

TEST_F(AddGameDialogTest, ChoiceListsTheHostsGamesInCatalogueOrder) {
    Open();
    wxChoice* choice = dialog->m_gameChoice;
    const char* names[] = {"Harbor Siege 2", "Iron Vigil 4", "My Own Game", "Ember Frontier"};
    const char* abbreviations[] = {"bf2", "cod4", "mygame", "et"};
    // One entry for each game the test catalogue offers this host. Each entry's client data is the
    // config's supported-game record, found by abbreviation.
    ASSERT_EQ(choice->GetCount(), std::size(names));
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        EXPECT_EQ(choice->GetString(i), names[i]);
        EXPECT_EQ(choice->GetClientData(i), config->FindSupportedGame(abbreviations[i]));
    }
    // No game is preselected.
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
}

TEST_F(AddGameDialogTest, ChoosingAGameProposesItsInstallPath) {
    dir.MakeDir("hinted/bf2");
    // bf2 and cod4 each get one hint line naming the same existing directory. Each case picks the
    // game at the same index, so the expectations turn on which hint line counts for this host:
    // bf2's does, cod4's does not.
    LoadCatalogue("<p> game_hint W bf2 \"" + dir / "hinted/bf2" + "\"\n" +
                  "<p> game_hint L cod4 \"" + dir / "hinted/bf2" + "\"\n");
    const struct {
        const char* name;
        const char* typed;
        // Expected field text: the hinted directory with a trailing separator, or empty when no
        // hint applies.
        std::string proposed;
    } cases[] = {
        {"hint that exists replaces the typed path", "typed", dir / "hinted/bf2/"},
        {"no hint for the host clears the typed path", "typed", ""},
    };
    const char* games[] = {"Harbor Siege 2", "Iron Vigil 4"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A fresh dialog per case, so typed text or a selection cannot carry over into the next
        // case.
        Open();
        dialog->m_gamePath->SetValue(cases[i].typed);
        Choose(games[i]);
        EXPECT_EQ(dialog->m_gamePath->GetValue(), wxString(cases[i].proposed));
        // Reset to null so TearDown does not delete the same dialog a second time.
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(AddGameDialogTest, BrowsingTakesTheChosenDirectoryOnlyOnOk) {
    dir.MakeDir("picked");
    const struct {
        const char* name;
        int answer;
        wxString expected;
    } cases[] = {
        {"chooser confirmed", wxID_OK, wxString(dir / "picked")},
        {"chooser cancelled", wxID_CANCEL, "typed by hand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        dialog->m_gamePath->SetValue("typed by hand");
        wxString message, startPath;
        // wxTEST_DIALOG runs the click while expecting exactly one wxDirDialog. The driver records
        // what the chooser opened with, sets its path as a pick would, then answers with the
        // case's button id.
        wxTEST_DIALOG(Click(dialog->m_browseButton), DriveDialog<wxDirDialog>(
                                                         [&](wxDirDialog* chooser) {
                                                             message = chooser->GetMessage();
                                                             startPath = chooser->GetPath();
                                                             ChooserPick::Pick(
                                                                 chooser, wxString(dir / "picked"));
                                                         },
                                                         c.answer));
        EXPECT_EQ(message, "Game Install Path");
        EXPECT_EQ(startPath, "") << "the chooser does not start from the typed text";
        // Only wxID_OK copies the chooser's path into the field. On cancel the hand-typed text
        // stays.
        EXPECT_EQ(dialog->m_gamePath->GetValue(), c.expected);
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(AddGameDialogTest, ValidationStopsAtTheFirstFailedCheck) {
    dir.MakeDir("games/bf2");
    Configure("bf2", "games/bf2");
    // Never created, so the directory check always fails for this path.
    const std::string missing = dir / "games/missing";
    // The letters A to E name the checks in the order they run. An "X before Y" case breaks both
    // checks and expects only X's message, and the blank-prefixed path is reported with its two
    // spaces intact.
    const struct {
        const char* name;
        const char* game;  // null: no selection; "Ghost": an entry without its game record
        std::string path;
        wxString text;
        const char* caption;
        // Message kinds A and D use wxOK | wxCENTRE with no parent. The others use an error icon
        // and have the dialog as parent.
        long style;
        bool parentIsDialog;
    } cases[] = {
        {"A no game selected", nullptr, dir / "games/bf2", "Please select a game from the list.",
         "Message", wxOK | wxCENTRE, false},
        {"A before B", nullptr, "", "Please select a game from the list.", "Message",
         wxOK | wxCENTRE, false},
        {"B empty path", "Harbor Siege 2", "", "Please choose a valid game install path",
         "Game Install Path is Empty", wxOK | wxICON_ERROR, true},
        {"B before D", "Ghost", "", "Please choose a valid game install path",
         "Game Install Path is Empty", wxOK | wxICON_ERROR, true},
        {"C missing directory, named with its separator", "Harbor Siege 2", missing,
         "The game install path " + missing +
             ZV_SEP " does not exist.  Please choose a valid game install path.",
         "Invalid Game Install Path", wxOK | wxICON_ERROR, true},
        {"C keeps blanks as typed", "Harbor Siege 2", " " + dir / "games/bf2",
         "The game install path  " + dir / "games/bf2" +
             ZV_SEP " does not exist.  Please choose a valid game install path.",
         "Invalid Game Install Path", wxOK | wxICON_ERROR, true},
        {"C before D", "Ghost", missing,
         "The game install path " + missing +
             ZV_SEP " does not exist.  Please choose a valid game install path.",
         "Invalid Game Install Path", wxOK | wxICON_ERROR, true},
        {"D entry without a game record", "Ghost", dir / "games/bf2", "Client data was NULL",
         "Message", wxOK | wxCENTRE, false},
        {"E already configured, typed without separator", "Harbor Siege 2", dir / "games/bf2",
         "This game install path has already been added to the list for update.  Please "
         "choose a different game and/or install path.",
         "Game Install Path Already Configured", wxOK | wxICON_ERROR, true},
        {"E already configured, typed with separator", "Harbor Siege 2", dir / "games/bf2/",
         "This game install path has already been added to the list for update.  Please "
         "choose a different game and/or install path.",
         "Game Install Path Already Configured", wxOK | wxICON_ERROR, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before each click so the later check shows that a rejected add leaves the flag
        // alone. A successful add clears it.
        config->indexesFetched = true;
        Open();
        // Appended after the dialog filled the choice, so "Ghost" carries no client data. That
        // makes it the entry without a game record that check D catches.
        dialog->m_gameChoice->Append("Ghost");
        dialog->m_gamePath->SetValue(c.path);
        if (c.game) dialog->m_gameChoice->SetSelection(IndexOf(dialog->m_gameChoice, c.game));
        // Cleared after opening so that only the messages the click produces are counted.
        messages.Clear();

        Click(dialog->m_addGameButton);

        // Exactly one message: validation stops at the first failed check instead of reporting
        // several.
        ASSERT_EQ(messages.Messages().size(), 1u);
        const ShownMessage& shown = messages.Messages()[0];
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(shown.style, c.style);
        EXPECT_EQ(shown.parent, c.parentIsDialog ? static_cast<wxWindow*>(dialog) : nullptr);
        EXPECT_FALSE(Closed()) << "the dialog stays open";
        EXPECT_EQ(dialog->m_gamePath->GetValue(), wxString(c.path)) << "input unchanged";
        // Still only the game configured at the start, so no failed check adds anything.
        EXPECT_EQ(config->configuredGames.size(), 1u);
        EXPECT_TRUE(config->indexesFetched);
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(AddGameDialogTest, EmptyCatalogueOffersNothingAndAlwaysAsksForAGame) {
    // With no supported games the choice is empty, so check A fails whatever path is given.
    config->supportedGames.clear();
    Open();
    EXPECT_EQ(dialog->m_gameChoice->GetCount(), 0u);
    // This directory exists, so only the missing selection can fail.
    dialog->m_gamePath->SetValue(dir.path());
    Click(dialog->m_addGameButton);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Please select a game from the list.");
}

TEST_F(AddGameDialogTest, AcceptedPairsAreAddedAndTheDialogCloses) {
    dir.MakeDir("games/shared");
    dir.MakeDir("games/other");
    // bf2 at games/shared is taken. Each case differs from that pair in its game, its directory or
    // both, and must be accepted.
    Configure("bf2", "games/shared");
    const struct {
        const char* name;
        const char* game;
        std::string typed;
        const char* abbreviation;
        // The stored path gains a trailing separator when typed without one. The root directory
        // already ends in one and is stored unchanged.
        std::string stored;
    } cases[] = {
        {"same directory, another game", "Iron Vigil 4", dir / "games/shared", "cod4",
         dir / "games/shared/"},
        {"same game, another directory", "Harbor Siege 2", dir / "games/other/", "bf2",
         dir / "games/other/"},
        {"the root directory", "Ember Frontier", NativePath("/"), "et", NativePath("/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config->indexesFetched = true;
        // Counted per case because each accepted case adds an entry and the list grows across
        // iterations.
        const size_t before = config->configuredGames.size();
        Open();
        Choose(c.game);
        dialog->m_gamePath->SetValue(c.typed);
        Click(dialog->m_addGameButton);

        EXPECT_TRUE(messages.Messages().empty());
        // The dialog hid itself and left destruction to its opener.
        EXPECT_TRUE(Closed());
        ASSERT_EQ(config->configuredGames.size(), before + 1);
        const ZVConfiguredGame& added = *config->configuredGames.back();
        EXPECT_EQ(added.abbreviation, c.abbreviation);
        EXPECT_EQ(added.path, wxString(c.stored));
        // The new entry's id is the config's last-issued id.
        EXPECT_EQ(added.id, config->lastGameId);
        // Cleared by a successful add, unlike the rejected ones in the validation test.
        EXPECT_FALSE(config->indexesFetched);
        delete dialog;
        dialog = nullptr;
    }
}

// Through the main window's tool: what the user sees and what lands in the user list.
class AddGameCommandTest : public WindowTest {
protected:
    // The frame is not opened here; each test opens it itself, some only after preparing files.
    void SetUp() override {
        LoadCatalogue(kTestCatalogue);
        dir.MakeDir("games/et");
    }
    void RunCommand(std::function<void(ZVAddGameDialog*)> act) {
        wxCommandEvent event(wxEVT_TOOL, ZVSetupFrame::ID_ADD_GAME);
        // wxTEST_DIALOG expects exactly one modal ZVAddGameDialog from the tool event and hands it
        // to the caller's action. RunIdle then runs idle work before the caller's checks.
        wxTEST_DIALOG(frame->m_toolBar->GetEventHandler()->ProcessEvent(event),
                      DriveDialog<ZVAddGameDialog>(act));
        RunIdle();
    }
};

TEST_F(AddGameCommandTest, AnAddedGameIsListedAndSaved) {
    OpenFrame();
    ZVAddGameDialog* seen = nullptr;
    RunCommand([&](ZVAddGameDialog* dialog) {
        seen = dialog;
        EXPECT_EQ(dialog->GetParent(), frame);
        EXPECT_EQ(dialog->GetWindowStyleFlag() & kDialogStyle, kDialogStyle);
        dialog->m_gameChoice->SetSelection(IndexOf(dialog->m_gameChoice, "Ember Frontier"));
        dialog->m_gamePath->SetValue(wxString(dir / "games/et"));
        Click(dialog->m_addGameButton);
    });
    ASSERT_NE(seen, nullptr);
    // No dialog is left after the command and idle work, so the opener destroyed it.
    EXPECT_EQ(CountWindows<ZVAddGameDialog>(), 0) << "the opener deleted it exactly once";
    const std::vector<ListRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Ember Frontier");
    EXPECT_EQ(rows[0].path, wxString(dir / "games/et/"));
    // The saved user list holds the game line with the stored path, trailing separator included,
    // ending with the platform line ending.
    EXPECT_EQ(dir.Read("zvuser.htm"), "<p> game et " + dir / "games/et/" + ZV_EOL);
}

TEST_F(AddGameCommandTest, AnAdditionTheListCannotKeepIsTold) {
    dir.Write("zvuser.htm", "");
    // The list file is made unchangeable where the host allows it. Otherwise the test is skipped,
    // since a writable file cannot show a failed save.
    FrozenFile list(dir / "zvuser.htm");
    if (!list.Frozen()) GTEST_SKIP() << "cannot make a file immutable here";
    OpenFrame();
    RunCommand([&](ZVAddGameDialog* dialog) {
        dialog->m_gameChoice->SetSelection(IndexOf(dialog->m_gameChoice, "Ember Frontier"));
        dialog->m_gamePath->SetValue(wxString(dir / "games/et"));
        Click(dialog->m_addGameButton);
    });
    // The failed save is reported with the frame as parent. The in-memory list still holds the
    // game, as the next check shows.
    ExpectOnlyListNotSaved(messages.Messages(), frame);
    EXPECT_EQ(Rows().size(), 1u) << "the window still shows the game for this session";
    EXPECT_EQ(dir.Read("zvuser.htm"), "");
}

TEST_F(AddGameCommandTest, LeavingWithoutAddingStillRebuildsAndSaves) {
    // et is configured before the frame opens, so leaving without adding must still rewrite the
    // file from the config and rebuild the list.
    Configure("et", "games/et");
    const struct {
        const char* name;
        void (*leave)(ZVAddGameDialog*);
    } cases[] = {
        {"Cancel", [](ZVAddGameDialog* d) { Click(d->m_cancelButton); }},
        {"close box", [](ZVAddGameDialog* d) { d->Close(); }},
        {"close box after a failed check",
         [](ZVAddGameDialog* d) {
             Click(d->m_addGameButton);
             d->Close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFrame();
        // A proxy line and stale versions show whether the file was rewritten and the list
        // rebuilt.
        dir.Write("zvuser.htm", "<p> proxy 10.0.0.1:8080\n");
        InstallModules("games/et");
        RunCommand(c.leave);
        EXPECT_EQ(CountWindows<ZVAddGameDialog>(), 0);
        EXPECT_EQ(config->configuredGames.size(), 1u);
        // The proxy line is gone and only the game line remains: the file was rewritten from the
        // config although nothing was added.
        EXPECT_EQ(dir.Read("zvuser.htm"), "<p> game et " + dir / "games/et/" + ZV_EOL);
        ASSERT_EQ(Rows().size(), 1u);
        EXPECT_EQ(Rows()[0].client, "(v1.234 | A77)");
        // Destroyed and reset per case so the next OpenFrame builds a new window. The game's zv
        // folder is removed so the next case installs modules afresh.
        frame->Destroy();
        RunIdle();
        frame = nullptr;
        std::filesystem::remove_all(dir / "games/et/zv");
    }
}

// The real modal loop of the toolkit, not the test hook: each way out ends ShowModal, and the
// dialog is gone with its opener's scope.
TEST_F(AddGameCommandTest, RealModalLoopEndsAndTheDialogIsDeletedOnce) {
    OpenFrame();
    const struct {
        const char* name;
        void (*act)(ZVAddGameDialog*);
        size_t games;
    } cases[] = {
        {"Cancel", [](ZVAddGameDialog* d) { Click(d->m_cancelButton); }, 0},
        {"close box", [](ZVAddGameDialog* d) { d->Close(); }, 0},
        {"Add Game",
         [](ZVAddGameDialog* d) {
             d->m_gameChoice->SetSelection(d->m_gameChoice->FindString("Ember Frontier"));
             Click(d->m_addGameButton);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before the tool event, the callback runs once the real modal loop starts handling
        // events. It finds the open dialog and acts on it, and that action must end ShowModal.
        wxTheApp->CallAfter([this, act = c.act] {
            ZVAddGameDialog* open = FindWindowOf<ZVAddGameDialog>();
            ASSERT_NE(open, nullptr);
            EXPECT_TRUE(open->IsModal());
            open->m_gamePath->SetValue(wxString(dir / "games/et"));
            act(open);
        });
        wxCommandEvent event(wxEVT_TOOL, ZVSetupFrame::ID_ADD_GAME);
        frame->ProcessWindowEvent(event);
        // Checked right after the event returns and before idle work, so the dialog must already
        // be gone when ShowModal ends.
        EXPECT_EQ(CountWindows<ZVAddGameDialog>(), 0);
        RunIdle();
        // The config accumulates across cases: only the Add Game case adds et, so the count is 1
        // only for that last case.
        EXPECT_EQ(config->configuredGames.size(), c.games);
    }
}
