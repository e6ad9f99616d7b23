#include "gui/setup_frame.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "game_icons.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "gamedata/setup_version.h"
#include "gui/add_game_dialog.h"
#include "gui/column_fit.h"
#include "gui/control_font.h"
#include "gui/gui_texts.h"
#include "gui/message_box.h"
#include "gui/remove_game_dialog.h"
#include "gui/user_list_save.h"

namespace {

constexpr long kDialogStyle =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxSTAY_ON_TOP | wxDIALOG_NO_PARENT;

int SetupVersionCode() {
    if (g_config) return g_config->GetSetupVersionCode();
    // The code depends only on the host, which a fresh configuration knows as well.
    return ZVGlobalConfig().GetSetupVersionCode();
}

}  // namespace

wxBEGIN_EVENT_TABLE(ZVSetupFrame, wxFrame)
    EVT_CLOSE(ZVSetupFrame::OnCloseWindow)
    EVT_SIZE(ZVSetupFrame::OnSize)
    EVT_TOOL(ZVSetupFrame::ID_ADD_GAME, ZVSetupFrame::OnAddGame)
    EVT_TOOL(ZVSetupFrame::ID_REMOVE_GAME, ZVSetupFrame::OnRemoveGame)
    EVT_TOOL(ZVSetupFrame::ID_CHECK_FOR_UPDATES, ZVSetupFrame::OnCheckForUpdates)
    EVT_TOOL(ZVSetupFrame::ID_QUIT, ZVSetupFrame::OnCloseTool)
wxEND_EVENT_TABLE()

ZVSetupFrame::ZVSetupFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& position, const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style, wxT("frame")) {
    CreateGUIControls();
}

ZVSetupFrame::~ZVSetupFrame() { StopReportingProgress(); }

void ZVSetupFrame::CreateGUIControls() {
    m_sizer = new wxFlexGridSizer(0, 2, 0, 0);
    SetSizer(m_sizer);
    SetAutoLayout(true);

    // Sizes in pixels at 100 %, scaled to the display: the first size is the smallest, and at
    // 200 % the unscaled one cut the toolbar off.
    m_listCtrl = new wxListCtrl(this, ID_LIST, FromDIP(wxPoint(5, 5)), FromDIP(wxSize(610, 310)),
                                wxLC_REPORT, wxDefaultValidator, wxT("listCtrl"));
    m_listCtrl->SetFont(ZVControlFont());
    m_sizer->Add(m_listCtrl, 0, wxALL, FromDIP(5));

    m_toolBar = new wxToolBar(this, ID_TOOLBAR, wxPoint(0, 0), FromDIP(wxSize(618, 37)),
                              wxTB_TEXT | wxTB_NOICONS, wxT("toolbar"));
    m_toolBar->SetToolTip(wxEmptyString);
    m_toolBar->SetHelpText(wxEmptyString);
    m_toolBar->SetFont(ZVControlFont());

    using namespace ZVGuiText;
    m_toolBar->AddTool(ID_ADD_GAME, kToolAddGame, wxBitmap(ZVToolAddGameXpm()), wxNullBitmap,
                       wxITEM_NORMAL, kToolAddGame, kToolAddGame, nullptr);
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(ID_REMOVE_GAME, kToolRemoveGame, wxBitmap(ZVToolRemoveGameXpm()),
                       wxNullBitmap, wxITEM_NORMAL, kToolRemoveGame, kToolRemoveGame, nullptr);
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(ID_CHECK_FOR_UPDATES, kToolCheckForUpdates, wxNullBitmap, wxNullBitmap,
                       wxITEM_NORMAL, kToolCheckForUpdates, kToolCheckForUpdates, nullptr);
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(ID_QUIT, kToolQuit, wxBitmap(ZVToolQuitXpm()), wxNullBitmap, wxITEM_NORMAL,
                       kToolQuit, kToolQuit, nullptr);

    m_statusBar = new wxStatusBar(this, ID_STATUSBAR, wxST_SIZEGRIP, wxT("statusBar"));
    SetStatusBar(m_statusBar);

    m_toolBar->SetToolBitmapSize(wxSize(20, 20));
    m_toolBar->Realize();
    SetToolBar(m_toolBar);

    SetTitle(ZVSetupTitle(SetupVersionCode()));
    SetIcon(wxNullIcon);

    // The fitted size becomes the smallest size the window can take.
    GetSizer()->Layout();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Center(wxBOTH);

    m_listCtrl->InsertColumn(0, kColumnGame);
    m_listCtrl->InsertColumn(1, kColumnPath);
    m_listCtrl->InsertColumn(2, kColumnClient);
    m_listCtrl->InsertColumn(3, kColumnServer);

    // Owned by the list, which frees it with itself: a new list per window would otherwise leak.
    m_imageList = new wxImageList(32, 32, true, 1);
    for (int index = 0; index < ZV_GAME_ICON_COUNT; ++index) {
        m_imageList->Add(wxBitmap(ZVGameIconXpm(index)));
    }
    m_listCtrl->AssignImageList(m_imageList, wxIMAGE_LIST_SMALL);
    ZVKeepHeaderWithRows(m_listCtrl);
}

void ZVSetupFrame::OnCloseWindow(wxCloseEvent&) { Destroy(); }

void ZVSetupFrame::OnCloseTool(wxCommandEvent&) { Destroy(); }

// Every dialog here lives on its opener's stack: closing it only ends it, and it is gone once its
// opener's scope is left, before the window acts on what the user chose.
void ZVSetupFrame::OnAddGame(wxCommandEvent&) {
    const size_t gamesBefore = g_config ? g_config->configuredGames.size() : 0;
    {
        ZVAddGameDialog dialog(this, 1, ZVGuiText::kAddGameTitle, wxDefaultPosition, wxDefaultSize,
                               kDialogStyle);
        dialog.ShowModal();
    }
    FillGameList();
    if (!g_config) return;
    // Saved after a cancel too; only a lost addition is worth a word to the user.
    if (g_config->configuredGames.size() != gamesBefore) {
        ZVSaveUserList(this);
    } else {
        g_config->WriteUserList(ZVDataFile::kUserList);
    }
}

void ZVSetupFrame::OnRemoveGame(wxCommandEvent&) {
    if (m_listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == -1) {
        ZVShowMessage(ZVGuiText::kNoSelection, ZVGuiText::kNoSelectionCaption,
                      wxOK | wxICON_INFORMATION, this);
        return;
    }
    const size_t gamesBefore = g_config ? g_config->configuredGames.size() : 0;
    {
        ZVRemoveGameDialog dialog(this, 1, ZVGuiText::kRemoveGameTitle, wxDefaultPosition,
                                  wxDefaultSize, kDialogStyle);
        dialog.ShowModal();
    }
    if (g_config && g_config->configuredGames.size() != gamesBefore) ZVSaveUserList(this);
}
