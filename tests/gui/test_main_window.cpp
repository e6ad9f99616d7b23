// The main window: its controls, the rows it shows, the column rule, the tools that need no
// server, and closing.
#include <algorithm>
#include <memory>

#include <wx/app.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/testing.h>
#include <wx/toolbar.h>

#include "gamedata/global_config.h"
#include "gui/setup_frame.h"
#include "layout_checks.h"
#include "window_fixture.h"

namespace {

// Sends the tool event through the toolbar's own handler, as a click would, without the toolbar
// being pressed on screen.
void ClickTool(ZVSetupFrame* frame, int id) {
    wxCommandEvent event(wxEVT_TOOL, id);
    event.SetEventObject(frame->m_toolBar);
    frame->m_toolBar->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

using MainWindowTest = WindowTest;

// With nothing configured, the list still has its four columns. The image list is attached as the
// small image list and holds 36 images of 32×32.
TEST_F(MainWindowTest, EmptyConfigurationShowsTheFourHeadersAndNoRows) {
    OpenFrame();
    wxListCtrl* list = frame->m_listCtrl;
    ASSERT_EQ(list->GetColumnCount(), 4);
    EXPECT_EQ(ColumnHeader(list, 0), "Game");
    EXPECT_EQ(ColumnHeader(list, 1), "Game Path");
    EXPECT_EQ(ColumnHeader(list, 2), "Client Version");
    EXPECT_EQ(ColumnHeader(list, 3), "Server Version");
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(frame->GetTitle(), "ZVSetup v3.1");
    EXPECT_EQ(frame->GetName(), "frame");
    EXPECT_EQ(list->GetId(), 1009);
    EXPECT_EQ(list->GetName(), "listCtrl");
    EXPECT_TRUE(list->HasFlag(wxLC_REPORT));
    EXPECT_FALSE(list->HasFlag(wxLC_SINGLE_SEL));
    EXPECT_EQ(frame->GetStatusBar(), frame->m_statusBar);
    EXPECT_EQ(frame->m_statusBar->GetId(), 1010);
    EXPECT_EQ(frame->m_progressDialog, nullptr);

    ASSERT_NE(frame->m_imageList, nullptr);
    EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_SMALL), frame->m_imageList);
    EXPECT_EQ(frame->m_imageList->GetImageCount(), 36);
    int width = 0, height = 0;
    frame->m_imageList->GetSize(0, width, height);
    EXPECT_EQ(wxSize(width, height), wxSize(32, 32));
}

TEST_F(MainWindowTest, ToolbarHoldsFourLabelledToolsBetweenSeparators) {
    OpenFrame();
    wxToolBar* bar = frame->m_toolBar;
    EXPECT_EQ(frame->GetToolBar(), bar);
    EXPECT_EQ(bar->GetId(), 1004);
    EXPECT_TRUE(bar->HasFlag(wxTB_TEXT | wxTB_NOICONS));
    const struct {
        int id;
        const char* label;
    } tools[] = {
        {1011, "Add a Game"}, {1012, "Remove Game"}, {1013, "Check for Updates"}, {1014, "Quit"}};
    // Four tools and three separators. Even positions hold tools and odd positions separators, so
    // i / 2 maps position 4 to the third tool, 1013.
    ASSERT_EQ(bar->GetToolsCount(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
        if (i % 2 == 1) {
            EXPECT_TRUE(tool->IsSeparator()) << "position " << i;
            continue;
        }
        const auto& expected = tools[i / 2];
        EXPECT_EQ(tool->GetId(), expected.id);
        EXPECT_EQ(tool->GetLabel(), expected.label);
        EXPECT_EQ(tool->GetShortHelp(), expected.label);
        EXPECT_EQ(tool->GetLongHelp(), expected.label);
    }
}

// Configuration ids follow the order of the Configure calls. Only games the catalogue lists for
// this host get a row when the list is filled, so the row data are 0, 1, 4 and 5.
TEST_F(MainWindowTest, RowsShowEveryConfiguredGameOfTheHost) {
    LoadCatalogue(kTestCatalogue);
    Configure("bf2", "games/bf2 one");      // id 0
    Configure("cod4", "games/cod4");        // id 1
    Configure("q4", "games/q4");            // id 2: not for this host, no row
    Configure("unknown", "games/unknown");  // id 3: not in the catalogue, no row
    Configure("bf2", "games/bf2 two");      // id 4
    Configure("mygame", "games/mine");      // id 5: no game code
    InstallModules("games/bf2 two");
    OpenFrame();

    // Each path comes back with a trailing separator, and only the directory given modules shows
    // version text. The other rows read "Not Installed", and the game without a code gets image 0.
    const struct {
        const char* name;
        std::string path;
        const char* client;
        const char* server;
        int image;
        long id;
    } expected[] = {
        {"Harbor Siege 2", dir / "games/bf2 one/", "Not Installed", "Not Installed", 2, 0},
        {"Iron Vigil 4", dir / "games/cod4/", "Not Installed", "Not Installed", 28, 1},
        {"Harbor Siege 2", dir / "games/bf2 two/", "(v1.234 | A77)", "(v2.005 | A77 | C1.234)", 2,
         4},
        {"My Own Game", dir / "games/mine/", "Not Installed", "Not Installed", 0, 5},
    };
    const std::vector<ListRow> rows = Rows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].path, wxString(expected[i].path));
        EXPECT_EQ(rows[i].client, expected[i].client);
        EXPECT_EQ(rows[i].server, expected[i].server);
        EXPECT_EQ(rows[i].image, expected[i].image);
        EXPECT_EQ(rows[i].data, expected[i].id);
    }
}

TEST_F(MainWindowTest, RebuildingShowsFreshlyQueriedVersions) {
    LoadCatalogue(kTestCatalogue);
    Configure("et", "games/et");
    OpenFrame();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].client, "Not Installed");

    InstallModules("games/et");
    // Rebuilds the rows and reads the versions again: the one row stays one row and now shows the
    // modules installed after the window opened.
    frame->FillGameList();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].client, "(v1.234 | A77)");
    EXPECT_EQ(Rows()[0].server, "(v2.005 | A77 | C1.234)");
}

TEST_F(MainWindowTest, AddGameRowNamesAGameTheCatalogueDoesNotList) {
    OpenFrame();
    ZVConfiguredGame* stranger = Configure("stranger", "games/stranger");
    // Unlike filling the list, adding a row directly shows a game the catalogue does not list,
    // named "No Game Name" with image 0. The null call that follows adds no row.
    frame->AddGameRow(stranger);
    frame->AddGameRow(nullptr);
    const std::vector<ListRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "No Game Name");
    EXPECT_EQ(rows[0].image, 0);
    EXPECT_EQ(rows[0].data, stranger->GetId());
}

TEST_F(MainWindowTest, RemoveSelectedRowTakesTheFirstSelectedRowOnly) {
    LoadCatalogue(kTestCatalogue);
    Configure("bf2", "a");
    Configure("cod4", "b");
    Configure("et", "c");
    OpenFrame();
    // -1 when no row is selected, and no row goes.
    EXPECT_EQ(frame->RemoveSelectedRow(), -1) << "nothing selected";
    EXPECT_EQ(Rows().size(), 3u);

    // Rows 1 and 2 are both selected, but only row 1 is removed and its index returned, leaving
    // the rows whose data are 0 and 2.
    frame->m_listCtrl->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    frame->m_listCtrl->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(frame->RemoveSelectedRow(), 1);
    const std::vector<ListRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].data, 0);
    EXPECT_EQ(rows[1].data, 2);
    // The configuration is the dialog's business, not the list's.
    EXPECT_EQ(config->configuredGames.size(), 3u);
}

TEST_F(MainWindowTest, RemoveWithoutSelectionExplainsAndOpensNoDialog) {
    LoadCatalogue(kTestCatalogue);
    Configure("bf2", "a");
    OpenFrame();
    {
        // Scoped to this block so the hook ends before the checks; the one message is still
        // expected in messages.
        wxTestingModalHook noDialogExpected;  // any dialog shown would be a failure
        ClickTool(frame, 1012);
    }
    ASSERT_EQ(messages.Messages().size(), 1u);
    const ShownMessage& shown = messages.Messages()[0];
    EXPECT_EQ(shown.text, "You must select a game to remove first");
    EXPECT_EQ(shown.caption, "No Game Selected");
    EXPECT_EQ(shown.style, wxOK | wxICON_INFORMATION);
    EXPECT_EQ(shown.parent, frame);
    EXPECT_EQ(Rows().size(), 1u);
}

// The first size becomes the minimum, so asking for 100×80 leaves the window at least that size in
// each direction.
TEST_F(MainWindowTest, WindowCannotShrinkBelowItsFirstSize) {
    OpenFrame();
    const wxSize first = frame->GetSize();
    EXPECT_EQ(frame->GetMinSize(), first);
    frame->SetSize(wxSize(100, 80));
    EXPECT_GE(frame->GetSize().x, first.x);
    EXPECT_GE(frame->GetSize().y, first.y);
}

TEST_F(MainWindowTest, ClosingDestroysTheWindowWithoutVeto) {
    const struct {
        const char* how;
        void (*close)(ZVSetupFrame*);
    } cases[] = {
        {"Quit tool", [](ZVSetupFrame* f) { ClickTool(f, 1014); }},
        {"close box", [](ZVSetupFrame* f) { EXPECT_TRUE(f->Close()); }},
        {"forced close", [](ZVSetupFrame* f) { EXPECT_TRUE(f->Close(true)); }},
    };
    // Each way of closing runs on a new frame. Destroy is deferred, so the frame is only scheduled
    // at first and RunIdle carries it out. frame is then reset so the fixture does not touch the
    // destroyed window.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        OpenFrame();
        c.close(frame);
        EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
        RunIdle();
        EXPECT_EQ(wxGetApp().m_frame, nullptr) << "the application keeps no stale window";
        frame = nullptr;
    }
}

#if !defined(__WXMSW__)
// The framework's own list (GTK's) drew its header before the rows moved, so after a sideways
// scroll the header stood one step behind them. It is drawn again once they have moved.
TEST_F(MainWindowTest, TheHeaderScrollsWithTheRows) {
    LoadCatalogue(kTestCatalogue);
    // The long path makes the path column wider than the 420-pixel window, so the list has room to
    // scroll sideways.
    Configure("bf2", "games/bf2 in a folder whose name is long enough to need a sideways scroll");
    OpenFrame();
    frame->SetSize(wxSize(420, 300));
    RunIdle();
    wxListCtrl* list = frame->m_listCtrl;
    // The header is the child over the rows; at each drawing, where the rows stood.
    wxWindow* header = nullptr;
    for (wxWindow* child : list->GetChildren()) {
        // The child with the smallest y is taken as the header.
        if (!header || child->GetPosition().y < header->GetPosition().y) header = child;
    }
    ASSERT_NE(header, nullptr);
    std::vector<int> drawnAt;
    // Each paint records the list's horizontal view start at that moment, then lets the drawing go
    // on.
    header->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        int x = 0;
        list->GetViewStart(&x, nullptr);
        drawnAt.push_back(x);
        event.Skip();
    });
    // Drawn once the display has mapped the window: from then on a drawing asked for is done at
    // once.
    for (int round = 0; drawnAt.empty() && round < 100000; ++round) wxYield();
    ASSERT_FALSE(drawnAt.empty()) << "the header was never drawn";
    for (int step = 0; step < 2; ++step) {
        // Two one-line steps sideways, each followed by idle processing so any redraw it asked for
        // is done.
        wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxHORIZONTAL);
        scroll.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(scroll);
        RunIdle();
    }
    int x = 0;
    list->GetViewStart(&x, nullptr);
    ASSERT_GT(x, 0) << "the list did not scroll";
    // The last drawing must have happened at the final scroll position.
    EXPECT_EQ(drawnAt.back(), x);
}
#endif

// The list fills the client area. Every column shows its header and its widest cell whole, at
// any width of the window; the path column takes the room left, and a window too narrow for all
// of them scrolls the list sideways instead of cutting a column.
TEST_F(MainWindowTest, ColumnsFitTheirHeaderAndWidestCell) {
    // bf2 and heroes have long display names. heroes's alone is wider than the 100×100 case's
    // window, which forces the scrolling case.
    LoadCatalogue(
        "<p> game et \"ET\"\n<p> game_os et W\n"
        "<p> game bf2 \"Harbor Siege 2 with a display name long enough to need room\"\n"
        "<p> game_os bf2 W\n"
        "<p> game heroes \"Heroes with a display name so long that the name column alone is "
        "wider than the whole window at its smallest size\"\n"
        "<p> game_os heroes W\n");
    const struct {
        const char* name;
        std::vector<std::pair<const char*, std::string>> games;
        wxSize frameSize;
        bool scrolls;
    } cases[] = {
        {"empty list", {}, {900, 500}, false},
        {"empty list, narrow", {}, {620, 400}, false},
        {"short name, long path", {{"et", "p"}}, {900, 500}, false},
        {"not installed, narrow", {{"et", "p"}}, {620, 400}, false},
        {"long name and paths", {{"bf2", "games/a/longer/path"}, {"et", "x"}}, {1100, 600}, false},
        {"window narrower than the contents",
         {{"bf2", "games/b/c/d/e/f/g/h/i/j/k/l/m/n"}},
         {640, 400},
         true},
        {"name wider than the window", {{"heroes", "h"}}, {100, 100}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty configuration and its own frame, which is destroyed at
        // the end of the loop.
        config->configuredGames.clear();
        for (const auto& [abbreviation, directory] : c.games) Configure(abbreviation, directory);
        OpenFrame();
        // Sizes at 100 %: the text the columns fit grows with the display's scale.
        const wxSize size = frame->FromDIP(c.frameSize);
        frame->SetSize(size);
        // OnSize is called directly so the layout for the new size is done before anything is
        // measured.
        wxSizeEvent resized(size);
        frame->OnSize(resized);

        const wxSize client = frame->GetClientSize();
        wxListCtrl* list = frame->m_listCtrl;
        // The list must cover the client area exactly.
        EXPECT_EQ(list->GetRect(), wxRect(wxPoint(0, 0), client));
        ASSERT_EQ(list->GetColumnCount(), 4);
        const int sum = ExpectColumnsFitTheirText(list);
        const int room = list->GetClientSize().x;
        // The list counts as scrolling when the columns' total width exceeds its client width.
        EXPECT_EQ(sum > room, c.scrolls) << sum << " in " << room;
        if (!c.scrolls) {
            // When the list does not scroll, at most 5 pixels at 100 % may stay unused.
            EXPECT_GE(sum, room - list->FromDIP(5)) << "the path column takes the room left";
        }
        frame->Destroy();
        RunIdle();
        frame = nullptr;
    }
}
