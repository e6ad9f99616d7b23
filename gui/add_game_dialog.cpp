#include "gui/add_game_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/host_platform.h"
#include "gamedata/global_config.h"
#include "gui/control_font.h"
#include "gui/fixed_layout.h"
#include "gui/gui_texts.h"
#include "gui/message_box.h"

wxBEGIN_EVENT_TABLE(ZVAddGameDialog, ZVClosingDialog)
    EVT_CLOSE(ZVAddGameDialog::OnClose)
    EVT_BUTTON(ZVAddGameDialog::ID_CANCEL, ZVAddGameDialog::OnCancel)
    EVT_BUTTON(ZVAddGameDialog::ID_ADD_GAME, ZVAddGameDialog::OnAddGame)
    EVT_CHOICE(ZVAddGameDialog::ID_GAME_CHOICE, ZVAddGameDialog::OnGameSelected)
    EVT_BUTTON(ZVAddGameDialog::ID_BROWSE, ZVAddGameDialog::OnBrowse)
wxEND_EVENT_TABLE()

ZVAddGameDialog::ZVAddGameDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& position, const wxSize& size, long style)
    : ZVClosingDialog(parent, id, title, position, size, style) {
    CreateGUIControls();
}

void ZVAddGameDialog::CreateGUIControls() {
    using namespace ZVGuiText;
    // Creation order is the keyboard order.
    m_gamePath = new wxTextCtrl(this, ID_GAME_PATH, wxEmptyString, wxPoint(96, 48), wxSize(233, 19),
                                0, wxDefaultValidator, wxT("m_gamePath"));
    m_gamePath->SetFont(ZVControlFont());

    m_cancelButton = new wxButton(this, ID_CANCEL, kCancel, wxPoint(88, 88), wxSize(75, 25), 0,
                                  wxDefaultValidator, wxT("m_cancelButton"));
    m_cancelButton->SetFont(ZVControlFont());
    ZVKeepLabelVisible(m_cancelButton);

    m_gamePathLabel = new wxStaticText(this, ID_GAME_PATH_LABEL, kGamePathLabel, wxPoint(16, 48),
                                       wxDefaultSize, 0, wxT("m_gamePathLabel"));
    m_gamePathLabel->SetFont(ZVControlFont());

    m_browseButton = new wxButton(this, ID_BROWSE, kBrowse, wxPoint(330, 45), wxDefaultSize, 0,
                                  wxDefaultValidator, wxT("m_browseButton"));

    m_gameLabel = new wxStaticText(this, ID_GAME_LABEL, kGameLabel, wxPoint(32, 16), wxDefaultSize,
                                   0, wxT("m_gameLabel"));
    m_gameLabel->SetFont(ZVControlFont());

    m_gameChoice = new wxChoice(this, ID_GAME_CHOICE, wxPoint(96, 16), wxSize(200, 21),
                                wxArrayString(), 0, wxDefaultValidator, wxT("m_gameChoice"));
    m_gameChoice->SetToolTip(kGameChoiceTip);
    m_gameChoice->SetFont(ZVControlFont());
    if (g_config) {
        for (const auto& game : g_config->supportedGames) {
            if (game && game->SupportsPlatform(g_config->GetPlatformLetter())) {
                m_gameChoice->Append(game->name, static_cast<void*>(game.get()));
            }
        }
    }
    m_gameChoice->SetSelection(wxNOT_FOUND);
    m_gameChoice->SetFocus();

    m_addGameButton = new wxButton(this, ID_ADD_GAME, kAddGame, wxPoint(240, 88), wxSize(75, 25), 0,
                                   wxDefaultValidator, wxT("m_addGameButton"));
    m_addGameButton->SetFont(ZVControlFont());
    ZVKeepLabelVisible(m_addGameButton);

    SetTitle(kAddGameTitle);
    SetIcon(wxNullIcon);
    SetSize(8, 8, 420, 155);
    ZVKeepControlsVisible(this);
    Center(wxBOTH);
}

void ZVAddGameDialog::OnClose(wxCloseEvent&) { CloseDialog(); }

void ZVAddGameDialog::OnCancel(wxCommandEvent&) { CloseDialog(); }

void ZVAddGameDialog::OnGameSelected(wxCommandEvent&) {
    const int selection = m_gameChoice->GetSelection();
    if (selection == wxNOT_FOUND || !g_config) return;
    auto* game = static_cast<ZVSupportedGame*>(m_gameChoice->GetClientData(selection));
    if (!game) return;
    m_gamePath->SetValue(g_config->ResolveInstallPath(game));
}

void ZVAddGameDialog::OnBrowse(wxCommandEvent&) {
    wxDirDialog chooser(this, ZVGuiText::kDirChooserMessage, wxEmptyString, wxDD_DEFAULT_STYLE,
                        wxDefaultPosition, wxDefaultSize);
    if (chooser.ShowModal() == wxID_OK && m_gamePath) m_gamePath->SetValue(chooser.GetPath());
}

void ZVAddGameDialog::OnAddGame(wxCommandEvent&) {
    using namespace ZVGuiText;
    const int selection = m_gameChoice->GetSelection();
    if (selection == wxNOT_FOUND) {
        ZVShowMessage(kSelectGame, kMessageCaption, wxOK | wxCENTRE, nullptr);
        return;
    }
    // Taken as typed, untrimmed: only the trailing separator is supplied.
    wxString path = m_gamePath->GetValue();
    if (!path.empty()) path = ZVHost::WithTrailingSeparator(path);
    if (path.empty()) {
        ZVShowMessage(kPathEmpty, kPathEmptyCaption, wxOK | wxICON_ERROR, this);
        return;
    }
    if (!wxDirExists(path)) {
        ZVShowMessage(wxString(kPathMissingBefore) + path + kPathMissingAfter, kPathMissingCaption,
                      wxOK | wxICON_ERROR, this);
        return;
    }
    auto* game = static_cast<ZVSupportedGame*>(m_gameChoice->GetClientData(selection));
    if (!game) {
        ZVShowMessage(kNoClientData, kMessageCaption, wxOK | wxCENTRE, nullptr);
        return;
    }
    if (!g_config) return;
    if (g_config->IsGameConfigured(game->abbreviation, path)) {
        ZVShowMessage(kAlreadyConfigured, kAlreadyConfiguredCaption, wxOK | wxICON_ERROR, this);
        return;
    }
    g_config->AddConfiguredGame(new ZVConfiguredGame(game->abbreviation, path));
    // The next run fetches the security indexes again, the new game's included.
    g_config->indexesFetched = false;
    CloseDialog();
}
