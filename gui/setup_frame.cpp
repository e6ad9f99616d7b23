#include "gui/setup_frame.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <memory>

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

    m_listCtrl = new wxListCtrl(this, ID_LIST, wxPoint(5, 5), wxSize(610, 310), wxLC_REPORT,
                                wxDefaultValidator, wxT("listCtrl"));
    m_listCtrl->SetFont(ZVControlFont());
    m_sizer->Add(m_listCtrl, 0, wxALL, 5);

    m_toolBar = new wxToolBar(this, ID_TOOLBAR, wxPoint(0, 0), wxSize(618, 37),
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

void ZVSetupFrame::OnAddGame(wxCommandEvent&) {
    std::unique_ptr<ZVAddGameDialog> dialog(new (std::nothrow) ZVAddGameDialog(
        this, 1, ZVGuiText::kAddGameTitle, wxDefaultPosition, wxDefaultSize, kDialogStyle));
    if (!dialog) return;
    const size_t gamesBefore = g_config ? g_config->configuredGames.size() : 0;
    dialog->ShowModal();
    // The dialog asked for its own deferred destruction; deleting it now takes it off that list.
    dialog.reset();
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
    // The dialog destroys itself (deferred) however it is closed, so it is not deleted here.
    auto* dialog = new (std::nothrow) ZVRemoveGameDialog(
        this, 1, ZVGuiText::kRemoveGameTitle, wxDefaultPosition, wxDefaultSize, kDialogStyle);
    if (!dialog) return;
    const size_t gamesBefore = g_config ? g_config->configuredGames.size() : 0;
    dialog->ShowModal();
    if (g_config && g_config->configuredGames.size() != gamesBefore) ZVSaveUserList(this);
}
