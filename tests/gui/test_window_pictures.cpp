// The program's windows as a user meets them: the main window with a row in each state at its
// first width and at a wide one, the Add and Remove Game dialogs and the progress dialog. What is
// shown is checked as a person looks at it: no control cut off by its window or short of the
// size its text needs, no header or cell cut by its column. With ZV_WINDOW_PICTURES naming a
// folder, each window is also saved there as <name>.bmp (the Windows leg takes them at 100 % and
// 200 %, scripts/windows/window-screenshots.sh; ctest's zv_window_pictures under GTK), and each
// picture must show ink where each text is: a display without fonts draws none, and the checks
// above cannot see that.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "gui/add_game_dialog.h"
#include "gui/remove_game_dialog.h"
#include "gui/setup_frame.h"
#include "layout_checks.h"
#include "updater/transport/transfer_texts.h"
#include "window_fixture.h"
#include "window_picture.h"

namespace {

constexpr long kDialogStyle =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxSTAY_ON_TOP | wxDIALOG_NO_PARENT;

wxString PictureFolder() {
    wxString folder;
    return wxGetEnv("ZV_WINDOW_PICTURES", &folder) ? folder : wxString();
}

// Text drawn in the rectangle: pixels far from its most common colour, the one the text is drawn
// on (a display without fonts leaves the background alone).
int InkIn(const wxImage& image, wxRect rect) {
    rect.Intersect(wxRect(image.GetSize()));
    std::map<unsigned long, int> counts;
    const auto colour = [&](int x, int y) {
        return (static_cast<unsigned long>(image.GetRed(x, y)) << 16) |
               (static_cast<unsigned long>(image.GetGreen(x, y)) << 8) | image.GetBlue(x, y);
    };
    for (int y = rect.y; y < rect.GetBottom(); ++y) {
        for (int x = rect.x; x < rect.GetRight(); ++x) ++counts[colour(x, y)];
    }
    if (counts.empty()) return 0;
    unsigned long background = counts.begin()->first;
    for (const auto& [value, count] : counts) {
        if (count > counts[background]) background = value;
    }
    const auto channel = [](unsigned long value, int shift) {
        return static_cast<int>((value >> shift) & 0xff);
    };
    int ink = 0;
    for (const auto& [value, count] : counts) {
        int distance = 0;
        for (int shift : {0, 8, 16})
            distance += std::abs(channel(value, shift) - channel(background, shift));
        if (distance > 192) ink += count;
    }
    return ink;
}

// A rectangle of `window`'s client coordinates in the picture of its top-level window `top`.
wxRect InPicture(const wxWindow* top, const wxWindow* window, const wxRect& rect) {
    return wxRect(window->ClientToScreen(rect.GetPosition()) - top->GetScreenPosition(),
                  rect.GetSize());
}

void ExpectInk(const wxImage& picture, const wxRect& rect, const wxString& text) {
    EXPECT_GE(InkIn(picture, rect), 4)
        << "no text drawn for \"" << text << "\" at " << rect.x << "," << rect.y << " size "
        << rect.width << "x" << rect.height;
}

// Saved as <folder>/<name>.bmp, where the labels of its controls and the cells and headers of
// its list must show ink.
void TakePicture(wxWindow* window, const char* name) {
    const wxString folder = PictureFolder();
    if (folder.empty()) return;
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxImage picture = WindowPicture(window);
    ASSERT_TRUE(picture.IsOk()) << "no picture of " << name;
    EXPECT_TRUE(picture.SaveFile(folder + wxFILE_SEP_PATH + name + wxT(".bmp"), wxBITMAP_TYPE_BMP));
    // Clear of a control's edges and of a button's frame.
    const int edge = window->FromDIP(3);
    for (const wxWindow* child : window->GetChildren()) {
        if (!child->IsShown()) continue;
        const bool text =
            dynamic_cast<const wxStaticText*>(child) || dynamic_cast<const wxButton*>(child);
        if (!text || child->GetLabel().empty()) continue;
        SCOPED_TRACE(child->GetName());
        ExpectInk(picture, InPicture(window, child, wxRect(child->GetClientSize())).Deflate(edge),
                  child->GetLabel());
    }
    const auto* list = dynamic_cast<const wxListCtrl*>(window->FindWindow(wxT("listCtrl")));
    if (!list || list->GetItemCount() == 0) return;
    const wxRect client(list->GetClientSize());
    wxRect first;
    list->GetItemRect(0, first);
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        wxRect bounds;
        list->GetSubItemRect(0, column, bounds);
        // Columns scrolled out of sight, or nearly, show no text to look for.
        const wxRect header = wxRect(bounds.x, 0, bounds.width, first.y).Intersect(client);
        if (header.width < window->FromDIP(40)) continue;
        ExpectInk(picture, InPicture(window, list, header).Deflate(edge),
                  ColumnHeader(list, column));
        for (long row = 0; row < list->GetItemCount(); ++row) {
            wxRect cell;
            list->GetSubItemRect(row, column, cell, wxLIST_RECT_LABEL);
            ExpectInk(picture, InPicture(window, list, cell.Intersect(client)).Deflate(edge),
                      list->GetItemText(row, column));
        }
    }
}

// Each shown control inside its window and at least of the size it asks for.
void ExpectControlsWhole(const wxWindow* window) {
    for (const wxWindow* child : window->GetChildren()) {
        if (!child->IsShown()) continue;
        SCOPED_TRACE(child->GetName());
        ExpectInside(window, child);
        EXPECT_GE(child->GetSize().x, child->GetBestSize().x);
        EXPECT_GE(child->GetSize().y, child->GetBestSize().y);
    }
}

}  // namespace

using WindowPictures = WindowTest;

TEST_F(WindowPictures, MainWindowWithARowInEachState) {
    LoadCatalogue(kTestCatalogue);
    Configure("bf2", "games/harbor siege");
    InstallModules("games/harbor siege");
    Configure("cod4", "games/iron vigil/client only");
    InstallModules("games/iron vigil/client only", false);
    Configure("et", "games/ember frontier");
    Configure("mygame", "games/mine");
    OpenFrame();
    wxListCtrl* list = frame->m_listCtrl;
    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    const std::vector<ListRow> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[0].server, "Not Installed");
    EXPECT_NE(rows[1].client, "Not Installed");
    EXPECT_EQ(rows[1].server, "Not Installed");
    EXPECT_EQ(rows[2].client, "Not Installed");

    const wxSize first = frame->GetSize();
    const struct {
        const char* picture;
        wxSize size;
    } widths[] = {
        {"main-window-first-size", first},
        // As wide as the display lets it be, up to half as wide again.
        {"main-window-wide",
         wxSize(std::min(first.x * 3 / 2, wxGetClientDisplayRect().width), first.y)},
    };
    for (const auto& width : widths) {
        SCOPED_TRACE(width.picture);
        frame->SetSize(width.size);
        wxSizeEvent resized(width.size);
        frame->OnSize(resized);
        RunIdle();
        EXPECT_EQ(list->GetRect(), wxRect(frame->GetClientSize()));
        ExpectColumnsFitTheirText(list);
        TakePicture(frame, width.picture);
    }
}

TEST_F(WindowPictures, AddGameDialogWithAGameChosen) {
    LoadCatalogue(kTestCatalogue);
    OpenFrame();
    ZVAddGameDialog dialog(frame, 1, wxT("Add a Game"), wxDefaultPosition, wxDefaultSize,
                           kDialogStyle);
    dialog.m_gameChoice->SetSelection(dialog.m_gameChoice->FindString("Harbor Siege 2", true));
    dialog.m_gamePath->SetValue(wxString::FromUTF8(dir / "games/harbor siege/"));
    dialog.Show();
    RunIdle();
    ExpectControlsWhole(&dialog);
    TakePicture(&dialog, "add-game");
}

TEST_F(WindowPictures, RemoveGameDialog) {
    OpenFrame();
    ZVRemoveGameDialog dialog(frame, 1, wxT("Remove a Game"));
    dialog.Show();
    RunIdle();
    ExpectControlsWhole(&dialog);
    TakePicture(&dialog, "remove-game");
}

TEST_F(WindowPictures, ProgressDialogWhileDownloading) {
    OpenFrame();
    const ZVProgressDialogScope progress(frame);
    ASSERT_TRUE(ReportProgress(40, ZVTransferText::Downloading(wxT("bf2wc004321.htm"))));
    RunIdle();
    ExpectControlsWhole(frame->m_progressDialog);
    TakePicture(frame->m_progressDialog, "progress");
}
