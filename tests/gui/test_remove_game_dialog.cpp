// The Remove Game dialog: its layout, removing the selected game from the list, the
// configuration and the user list, and leaving without a change.
#include <filesystem>

#include <wx/stattext.h>

#include "dialog_driver.h"
#include "gamedata/global_config.h"
#include "gui/remove_game_dialog.h"
#include "gui/setup_frame.h"
#include "layout_checks.h"
#include "support/host_names.h"
#include "window_fixture.h"

namespace {

// Written to zvuser.htm before a run, so a run that must not save leaves the file equal to this
// text. Its path matches none of the configured games, so any save that did happen would replace
// it.
constexpr const char* kUntouched = "<p> game untouched /nowhere/\n";

}  // namespace

class RemoveGameTest : public WindowTest {
protected:
    // Marks the row as selected in the frame's list. The Remove Game tool acts on the selected
    // row, as the cases below show.
    void Select(long row) {
        frame->m_listCtrl->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Runs the tool with the dialog driven by act; returns the parent of the dialog that was
    // shown (the dialog itself is gone by then), null when none was.
    wxWindow* RunCommand(std::function<void(ZVRemoveGameDialog*)> act) {
        // Stays null when no dialog opens, which is how callers tell that none was shown.
        wxWindow* parent = nullptr;
        wxCommandEvent event(wxEVT_TOOL, ZVSetupFrame::ID_REMOVE_GAME);
        // The parent has to be read inside the driver, while the dialog still exists, because it
        // is gone by the time wxTEST_DIALOG returns.
        wxTEST_DIALOG(frame->ProcessWindowEvent(event),
                      DriveDialog<ZVRemoveGameDialog>([&](ZVRemoveGameDialog* dialog) {
                          parent = dialog->GetParent();
                          act(dialog);
                      }));
        return parent;
    }
    // Collects each row's item data in list order. The removal case compares these against the ids
    // of the configured games, so the item data holds each game's id.
    std::vector<long> Ids() const {
        std::vector<long> ids;
        for (const ListRow& row : Rows()) ids.push_back(row.data);
        return ids;
    }
};

TEST_F(RemoveGameTest, LayoutShowsEveryControlWhole) {
    OpenFrame();
    // Built directly rather than through the tool, so this code owns the dialog and must delete it
    // at the end.
    auto* dialog = new ZVRemoveGameDialog(frame, 1, wxT("anything"));
    EXPECT_EQ(dialog->GetTitle(), "Remove a Game");
    ExpectLaidOut(dialog, {
                              {"question", dialog->WxStaticText1, 1004,
                               "Are you sure you want to remove this game from the list?"},
                              {"remove", dialog->WxButton1, 1001, "Remove Game"},
                              {"cancel", dialog->m_cancelButton, 1006, "Cancel"},
                          });
    delete dialog;
}

TEST_F(RemoveGameTest, RemovesTheSelectedGameOnly) {
    LoadCatalogue(kTestCatalogue);
    // Ids follow the order of configuration. The two bf2 games share an abbreviation, so a removal
    // has to go by the selected row's id, not by the abbreviation.
    Configure("bf2", "games/bf2 a");  // id 0
    Configure("cod4", "games/cod4");  // id 1
    Configure("bf2", "games/bf2 b");  // id 2
    Configure("et", "games/et");      // id 3
    // A folder inside the game that is about to be removed. At the end it must still exist:
    // removal drops the game from the lists and deletes no files.
    dir.MakeDir("games/bf2 b/zv");
    const struct {
        const char* name;
        long row;
        std::vector<long> remaining;
        std::string file;
    } cases[] = {
        {"one of two games with the same abbreviation",
         2,
         {0, 1, 3},
         "<p> game bf2 " + dir / "games/bf2 a/" + ZV_EOL "<p> game cod4 " + dir / "games/cod4/" +
             ZV_EOL "<p> game et " + dir / "games/et/" + ZV_EOL},
        {"the first row",
         0,
         {1, 3},
         "<p> game cod4 " + dir / "games/cod4/" + ZV_EOL "<p> game et " + dir / "games/et/" +
             ZV_EOL},
        {"the last row", 1, {1}, "<p> game cod4 " + dir / "games/cod4/" + ZV_EOL},
        {"the only game left", 0, {}, ""},
    };
    OpenFrame();
    // The cases share one frame, so each row index refers to the list left by the case before. Row
    // 2 of {0,1,2,3} removes id 2, leaving {0,1,3}. Row 0 then removes id 0, leaving {1,3}. Row 1
    // removes id 3, leaving {1}, and row 0 removes the last game.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before every case so the expected text shows only what this removal saved. The
        // last case expects an empty file, which shows the list is rewritten whole rather than
        // edited.
        dir.Write("zvuser.htm", kUntouched);
        Select(c.row);
        // RunCommand returns the dialog's parent, so this checks both that the dialog opened and
        // that the frame owns it.
        EXPECT_EQ(RunCommand([](ZVRemoveGameDialog* d) { Click(d->WxButton1); }), frame);
        EXPECT_EQ(Ids(), c.remaining);
        std::vector<long> configured;
        for (const auto& game : config->configuredGames) configured.push_back(game->id);
        EXPECT_EQ(configured, c.remaining);
        EXPECT_EQ(dir.Read("zvuser.htm"), c.file);
        EXPECT_EQ(CountWindows<ZVRemoveGameDialog>(), 0) << "gone with its opener's scope";
        // Lets pending idle-time work finish before the next case selects a row in the same frame.
        RunIdle();
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "games/bf2 b/zv")) << "files stay";
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RemoveGameTest, ARemovalTheListCannotKeepIsTold) {
    LoadCatalogue(kTestCatalogue);
    Configure("bf2", "games/bf2");
    Configure("et", "games/et");
    dir.Write("zvuser.htm", kUntouched);
    // Makes zvuser.htm immutable so that saving the list fails. Where the platform cannot do that,
    // the case is skipped rather than passing without a failed save.
    FrozenFile list(dir / "zvuser.htm");
    if (!list.Frozen()) GTEST_SKIP() << "cannot make a file immutable here";
    OpenFrame();
    Select(0);
    RunCommand([](ZVRemoveGameDialog* d) { Click(d->WxButton1); });
    RunIdle();
    // The game still leaves the window's list (only id 1 stays), the file keeps its old text, and
    // the one message shown is the list-not-saved notice.
    ExpectOnlyListNotSaved(messages.Messages(), frame);
    EXPECT_EQ(Ids(), std::vector<long>{1});
    EXPECT_EQ(dir.Read("zvuser.htm"), kUntouched);
}

TEST_F(RemoveGameTest, LeavingChangesNothingAndWritesNothing) {
    LoadCatalogue(kTestCatalogue);
    Configure("bf2", "games/bf2");
    Configure("et", "games/et");
    const struct {
        const char* name;
        void (*leave)(ZVRemoveGameDialog*);
    } cases[] = {
        {"Cancel", [](ZVRemoveGameDialog* d) { Click(d->m_cancelButton); }},
        {"close box", [](ZVRemoveGameDialog* d) { d->Close(); }},
    };
    OpenFrame();
    dir.Write("zvuser.htm", kUntouched);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 is selected again for each way out. Nothing is removed, so the list stays {0, 1}
        // from one case to the next.
        Select(1);
        // A non-null parent proves the dialog was really shown before it was left.
        ASSERT_NE(RunCommand(c.leave), nullptr);
        EXPECT_EQ(CountWindows<ZVRemoveGameDialog>(), 0) << "gone with its opener's scope";
        RunIdle();
        EXPECT_EQ(Ids(), (std::vector<long>{0, 1}));
        EXPECT_EQ(config->configuredGames.size(), 2u);
        EXPECT_EQ(dir.Read("zvuser.htm"), kUntouched);
    }
}

// The toolkit's real modal loop: each way out ends ShowModal, and the dialog is gone with its
// opener's scope, deleted once.
TEST_F(RemoveGameTest, RealModalLoopEndsAndTheDialogGoesAtIdleTime) {
    LoadCatalogue(kTestCatalogue);
    Configure("bf2", "games/bf2");
    Configure("et", "games/et");
    Configure("cod4", "games/cod4");
    OpenFrame();
    const struct {
        const char* name;
        void (*act)(ZVRemoveGameDialog*);
        size_t rows;
    } cases[] = {
        {"Cancel", [](ZVRemoveGameDialog* d) { Click(d->m_cancelButton); }, 3},
        {"close box", [](ZVRemoveGameDialog* d) { d->Close(); }, 3},
        {"Remove Game", [](ZVRemoveGameDialog* d) { Click(d->WxButton1); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(0);
        // CallAfter queues the action, so it runs from inside the real ShowModal loop that the
        // tool starts. A failing ASSERT there returns only from the lambda, not from the loop.
        wxTheApp->CallAfter([act = c.act] {
            ZVRemoveGameDialog* open = FindWindowOf<ZVRemoveGameDialog>();
            ASSERT_NE(open, nullptr);
            EXPECT_TRUE(open->IsModal());
            act(open);
        });
        wxCommandEvent event(wxEVT_TOOL, ZVSetupFrame::ID_REMOVE_GAME);
        frame->ProcessWindowEvent(event);
        // The dialog is already gone when the handler returns; the rows are counted only after
        // idle time. The removing case comes last because it is the only one that changes the
        // shared list, from 3 rows to 2.
        EXPECT_EQ(CountWindows<ZVRemoveGameDialog>(), 0);
        RunIdle();
        EXPECT_EQ(Rows().size(), c.rows);
    }
}
