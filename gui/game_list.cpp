// The game list of the main window: its rows and the rule that shares out the column widths.
#include <algorithm>
#include <vector>

#include <wx/listctrl.h>

#include "gamedata/global_config.h"
#include "gui/gui_texts.h"
#include "gui/setup_frame.h"

namespace {

// Room beyond a column's text, in pixels at 100 % (the list scales them to the display): a header
// item's frame and text inset, and a cell's inset on both sides. Neither host's list needs more;
// the toolkits' own fitting left headers and cells cut (it measures the header and the cells
// apart, and GTK's in a font the list does not draw in).
constexpr int kHeaderMargin = 24;
constexpr int kCellMargin = 16;
// The first column's icon, whose pictures have this one size at every scale, and the gap after it.
constexpr int kIconSize = 32;
constexpr int kIconGap = 6;
// Room left right of the path column so that no horizontal scroll bar appears.
constexpr int kRightMargin = 5;

// The width the column needs to show its header and every cell whole.
int NeededWidth(const wxListCtrl* list, int column) {
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(column, header);
    int width = list->GetTextExtent(header.GetText()).x + list->FromDIP(kHeaderMargin);
    const int inset =
        list->FromDIP(kCellMargin) + (column == 0 ? kIconSize + list->FromDIP(kIconGap) : 0);
    for (long row = 0; row < list->GetItemCount(); ++row) {
        width = std::max(width, list->GetTextExtent(list->GetItemText(row, column)).x + inset);
    }
    return width;
}

}  // namespace

void ZVSetupFrame::OnSize(wxSizeEvent&) {
    // Not passed on: after start-up the list alone fills the client area, not the sizer.
    if (!m_listCtrl) return;
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    m_listCtrl->SetSize(0, 0, width, height);

    // Every column fits its header and its widest cell, and the path column takes what room is
    // left; a window too narrow for them all scrolls the list sideways.
    std::vector<int> widths;
    int sum = 0;
    for (int column = 0; column < m_listCtrl->GetColumnCount(); ++column) {
        widths.push_back(NeededWidth(m_listCtrl, column));
        sum += widths.back();
    }
    const int room = m_listCtrl->GetClientSize().GetWidth() - m_listCtrl->FromDIP(kRightMargin);
    if (widths.size() > 1 && room > sum) widths[1] += room - sum;
    for (size_t column = 0; column < widths.size(); ++column) {
        m_listCtrl->SetColumnWidth(static_cast<int>(column), widths[column]);
    }
}

void ZVSetupFrame::AddGameRow(ZVConfiguredGame* game) {
    if (!InsertGameRow(game)) return;
    wxSizeEvent event;
    OnSize(event);
}

bool ZVSetupFrame::InsertGameRow(ZVConfiguredGame* game) {
    if (!game || !g_config) return false;
    wxString name = g_config->GetSupportedGameName(game->abbreviation);
    if (name.empty()) name = ZVGuiText::kNoGameName;

    const long row = m_listCtrl->InsertItem(m_listCtrl->GetItemCount(), name,
                                            g_config->GetSupportedGameCode(game->abbreviation));
    m_listCtrl->SetItem(row, 1, game->GetInstallPath());
    m_listCtrl->SetItem(row, 2, game->GetClientVersionText());
    m_listCtrl->SetItem(row, 3, game->GetServerVersionText());
    m_listCtrl->SetItemData(row, game->GetId());
    return true;
}

void ZVSetupFrame::FillGameList() {
    m_listCtrl->DeleteAllItems();
    if (!g_config) return;
    // Every module is asked for its version before any row is drawn.
    for (const auto& game : g_config->configuredGames) {
        if (game) game->RefreshInstalledVersions(ZVModuleCheck::UnchangedIsKnown);
    }
    g_config->SaveVersionCache();
    for (const auto& game : g_config->configuredGames) {
        if (!game) continue;
        const ZVSupportedGame* supported = g_config->FindSupportedGame(game->abbreviation);
        if (supported && supported->SupportsPlatform(g_config->GetPlatformLetter())) {
            InsertGameRow(game.get());
        }
    }
    // The columns fit every row: fitted once, not once per row.
    wxSizeEvent event;
    OnSize(event);
}

int ZVSetupFrame::RemoveSelectedRow() {
    const long row = m_listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row == -1) return -1;
    const int id = static_cast<int>(m_listCtrl->GetItemData(row));
    m_listCtrl->DeleteItem(row);
    return id;
}
