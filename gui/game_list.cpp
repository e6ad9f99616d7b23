// The game list of the main window: its rows and the rule that shares out the column widths.
#include <algorithm>

#include <wx/listctrl.h>

#include "gamedata/global_config.h"
#include "gui/column_fit.h"
#include "gui/gui_texts.h"
#include "gui/setup_frame.h"

namespace {

// Columns narrower than this after fitting their contents are widened to their header text.
constexpr int kNarrowColumn = 80;
// Room left right of the path column so that no horizontal scroll bar appears.
constexpr int kRightMargin = 5;

}  // namespace

void ZVSetupFrame::OnSize(wxSizeEvent&) {
    // Not passed on: after start-up the list alone fills the client area, not the sizer.
    if (!m_listCtrl) return;
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    m_listCtrl->SetSize(0, 0, width, height);

    const int clientWidth = GetClientSize().GetWidth();
    int sum = 0;
    for (int column = 0; column < m_listCtrl->GetColumnCount(); ++column) {
        m_listCtrl->SetColumnWidth(column, wxLIST_AUTOSIZE);
        const int fitted = m_listCtrl->GetColumnWidth(column);
        sum += fitted;
        if (fitted < kNarrowColumn) ZVFitColumnToHeader(m_listCtrl, column);
    }
    if (m_listCtrl->GetColumnCount() > 1) {
        const int pathWidth = m_listCtrl->GetColumnWidth(1) - sum + clientWidth - kRightMargin;
        // When the other columns alone are wider than the window the result goes negative,
        // which the toolkit reads as one of its special widths (or its default width).
        m_listCtrl->SetColumnWidth(1, std::max(0, pathWidth));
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
