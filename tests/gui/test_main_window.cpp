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
#include "window_fixture.h"

namespace {

wxString ColumnHeader(wxListCtrl* list, int column) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(column, item);
    return item.GetText();
}

void ClickTool(ZVSetupFrame* frame, int id) {
    wxCommandEvent event(wxEVT_TOOL, id);
    event.SetEventObject(frame->m_toolBar);
    frame->m_toolBar->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

using MainWindowTest = WindowTest;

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
    frame->FillGameList();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].client, "(v1.234 | A77)");
    EXPECT_EQ(Rows()[0].server, "(v2.005 | A77 | C1.234)");
}

TEST_F(MainWindowTest, AddGameRowNamesAGameTheCatalogueDoesNotList) {
    OpenFrame();
    ZVConfiguredGame* stranger = Configure("stranger", "games/stranger");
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
    EXPECT_EQ(frame->RemoveSelectedRow(), -1) << "nothing selected";
    EXPECT_EQ(Rows().size(), 3u);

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

// The list fills the client area; columns narrower than 80 pixels after fitting their contents
// fit their header instead; the path column takes what the content-fitted widths leave, less 5.
TEST_F(MainWindowTest, ColumnWidthsFollowTheSharingRule) {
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
    } cases[] = {
        {"empty list: every column fits its header", {}, {900, 500}},
        {"short name, long path", {{"et", "p"}}, {900, 500}},
        {"long name and paths",
         {{"bf2", "games/a/much/longer/path/than/the/others"}, {"et", "x"}},
         {1100, 600}},
        {"window narrower than the contents",
         {{"bf2", "games/b/c/d/e/f/g/h/i/j/k/l/m/n"}},
         {640, 400}},
        // A negative width would be taken for one of the toolkit's special widths, or break.
        {"name wider than the window: the path column shrinks to nothing, not below",
         {{"heroes", "h"}},
         {100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config->configuredGames.clear();
        for (const auto& [abbreviation, directory] : c.games) Configure(abbreviation, directory);
        OpenFrame();
        frame->SetSize(c.frameSize);
        wxSizeEvent resized(c.frameSize);
        frame->OnSize(resized);

        const wxSize client = frame->GetClientSize();
        wxListCtrl* list = frame->m_listCtrl;
        EXPECT_EQ(list->GetRect(), wxRect(wxPoint(0, 0), client));

        // A twin list with the same font, headers and rows measures what fitting gives. Its
        // fifth, empty column keeps the four from being the last: Windows stretches a last
        // column over the list's remaining width instead of fitting its header.
        std::unique_ptr<wxListCtrl> probe(
            new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 100), wxLC_REPORT));
        probe->SetFont(list->GetFont());
        probe->SetImageList(frame->m_imageList, wxIMAGE_LIST_SMALL);
        for (int column = 0; column < 4; ++column) {
            probe->InsertColumn(column, ColumnHeader(list, column));
        }
        probe->InsertColumn(4, wxString());
        for (long row = 0; row < list->GetItemCount(); ++row) {
            probe->InsertItem(row, list->GetItemText(row, 0), 0);
            for (int column = 1; column < 4; ++column) {
                probe->SetItem(row, column, list->GetItemText(row, column));
            }
        }
        int fitted[4], header[4], sum = 0;
        for (int column = 0; column < 4; ++column) {
            probe->SetColumnWidth(column, wxLIST_AUTOSIZE);
            fitted[column] = probe->GetColumnWidth(column);
            probe->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
            header[column] = probe->GetColumnWidth(column);
            sum += fitted[column];
        }
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(column);
            const int kept = fitted[column] < 80 ? header[column] : fitted[column];
            const int expected = column == 1 ? std::max(0, kept - sum + client.x - 5) : kept;
            EXPECT_EQ(list->GetColumnWidth(column), expected)
                << "fitted " << fitted[column] << ", header " << header[column];
        }
        probe.reset();
        frame->Destroy();
        RunIdle();
        frame = nullptr;
    }
}
