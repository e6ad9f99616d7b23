/*
 * Builds the Add a Game dialog and handles its events. The choice lists the supported games from
 * g_config that run on the current platform letter, and each entry keeps a pointer to its game.
 * Picking a game fills the path field with the install path the config resolves for it, and Browse
 * replaces that field with a chosen folder. Add checks the selection, the path's existence and
 * duplicates, records a ZVConfiguredGame, clears indexesFetched and ends with wxID_OK. Close and
 * Cancel end with wxID_CANCEL, and when g_config is null the list stays empty.
 */
#include "gui/add_game_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/host_platform.h"
#include "gamedata/global_config.h"
#include "gui/dialog_layout.h"
#include "gui/gui_texts.h"
#include "gui/message_box.h"

// Only a successful Add ends with wxID_OK, which the opener can test to learn whether the list
// changed.
wxBEGIN_EVENT_TABLE(ZVAddGameDialog, wxDialog)
    EVT_CLOSE(ZVAddGameDialog::OnClose)
    EVT_BUTTON(ZVAddGameDialog::ID_CANCEL, ZVAddGameDialog::OnCancel)
    EVT_BUTTON(ZVAddGameDialog::ID_ADD_GAME, ZVAddGameDialog::OnAddGame)
    EVT_CHOICE(ZVAddGameDialog::ID_GAME_CHOICE, ZVAddGameDialog::OnGameSelected)
    EVT_BUTTON(ZVAddGameDialog::ID_BROWSE, ZVAddGameDialog::OnBrowse)
wxEND_EVENT_TABLE()

ZVAddGameDialog::ZVAddGameDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style) {
    // All controls exist once the constructor returns, and the handlers use m_gameChoice and
    // m_gamePath without null checks.
    CreateGUIControls();
}

void ZVAddGameDialog::CreateGUIControls() {
    using namespace ZVGuiText;
    // Creation order is the keyboard order; the sizers below place them.
    m_gamePath = new wxTextCtrl(this, ID_GAME_PATH, wxEmptyString, wxDefaultPosition,
                                wxSize(FromDIP(280), -1), 0, wxDefaultValidator, wxT("m_gamePath"));
    m_cancelButton = new wxButton(this, ID_CANCEL, kCancel, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, wxT("m_cancelButton"));
    m_gamePathLabel = new wxStaticText(this, ID_GAME_PATH_LABEL, kGamePathLabel, wxDefaultPosition,
                                       wxDefaultSize, 0, wxT("m_gamePathLabel"));
    m_browseButton = new wxButton(this, ID_BROWSE, kBrowse, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, wxT("m_browseButton"));
    m_gameLabel = new wxStaticText(this, ID_GAME_LABEL, kGameLabel, wxDefaultPosition,
                                   wxDefaultSize, 0, wxT("m_gameLabel"));
    m_gameChoice = new wxChoice(this, ID_GAME_CHOICE, wxDefaultPosition, wxDefaultSize,
                                wxArrayString(), 0, wxDefaultValidator, wxT("m_gameChoice"));
    m_gameChoice->SetToolTip(kGameChoiceTip);
    if (g_config) {
        for (const auto& game : g_config->supportedGames) {
            if (game && game->SupportsPlatform(g_config->GetPlatformLetter())) {
                // The client data is a raw pointer into g_config's supportedGames, and
                // OnGameSelected and OnAddGame cast it back to ZVSupportedGame.
                m_gameChoice->Append(game->name, static_cast<void*>(game.get()));
            }
        }
    }
    // No game starts chosen, so Add refuses with kSelectGame until the user picks one.
    m_gameChoice->SetSelection(wxNOT_FOUND);
    // Focus goes to the choice even though the path field comes first in keyboard order.
    m_gameChoice->SetFocus();
    m_addGameButton = new wxButton(this, ID_ADD_GAME, kAddGame, wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, wxT("m_addGameButton"));

    // There are two columns, a label and then its field, and column 1 grows so the choice and the
    // path row widen with the dialog.
    auto* fields = new wxFlexGridSizer(2, wxSize(FromDIP(8), FromDIP(8)));
    fields->AddGrowableCol(1);
    fields->Add(m_gameLabel, wxSizerFlags().CentreVertical());
    fields->Add(m_gameChoice, wxSizerFlags().Expand());
    auto* path = new wxBoxSizer(wxHORIZONTAL);
    path->Add(m_gamePath, wxSizerFlags(1).CentreVertical());
    path->Add(m_browseButton, wxSizerFlags().CentreVertical().Border(wxLEFT));
    fields->Add(m_gamePathLabel, wxSizerFlags().CentreVertical());
    fields->Add(path, wxSizerFlags().Expand());

    SetTitle(kAddGameTitle);
    SetIcon(wxNullIcon);
    ZVLayOutDialog(this, fields, m_cancelButton, m_addGameButton);
}

void ZVAddGameDialog::OnClose(wxCloseEvent&) { EndDialog(wxID_CANCEL); }

void ZVAddGameDialog::OnCancel(wxCommandEvent&) { EndDialog(wxID_CANCEL); }

void ZVAddGameDialog::OnGameSelected(wxCommandEvent&) {
    const int selection = m_gameChoice->GetSelection();
    // Without a selection or a config no path can be resolved, and the field keeps what it held.
    if (selection == wxNOT_FOUND || !g_config) return;
    auto* game = static_cast<ZVSupportedGame*>(m_gameChoice->GetClientData(selection));
    if (!game) return;
    // This overwrites whatever the user had typed or browsed to.
    m_gamePath->SetValue(g_config->ResolveInstallPath(game));
}

void ZVAddGameDialog::OnBrowse(wxCommandEvent&) {
    wxDirDialog chooser(this, ZVGuiText::kDirChooserMessage, wxEmptyString, wxDD_DEFAULT_STYLE,
                        wxDefaultPosition, wxDefaultSize);
    // A cancelled chooser leaves the field unchanged.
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
    // The call is skipped for an empty field, so the emptiness check below still reports it.
    if (!path.empty()) path = ZVHost::WithTrailingSeparator(path);
    if (path.empty()) {
        ZVShowMessage(kPathEmpty, kPathEmptyCaption, wxOK | wxICON_ERROR, this);
        return;
    }
    // The path is shown as normalised, with its trailing separator, between the two text parts.
    if (!wxDirExists(path)) {
        ZVShowMessage(wxString(kPathMissingBefore) + path + kPathMissingAfter, kPathMissingCaption,
                      wxOK | wxICON_ERROR, this);
        return;
    }
    auto* game = static_cast<ZVSupportedGame*>(m_gameChoice->GetClientData(selection));
    // An entry without client data cannot be mapped to a game, so nothing is added.
    if (!game) {
        ZVShowMessage(kNoClientData, kMessageCaption, wxOK | wxCENTRE, nullptr);
        return;
    }
    // Without a config nothing is recorded, and the dialog stays open.
    if (!g_config) return;
    // Duplicates are judged by abbreviation and trailing-separated path, and letter case is
    // ignored only on Windows hosts.
    if (g_config->IsGameConfigured(game->abbreviation, path)) {
        ZVShowMessage(kAlreadyConfigured, kAlreadyConfiguredCaption, wxOK | wxICON_ERROR, this);
        return;
    }
    // The game is stored with the same normalised path that the duplicate check compared.
    g_config->AddConfiguredGame(new ZVConfiguredGame(game->abbreviation, path));
    // The next run fetches the security indexes again, the new game's included.
    g_config->indexesFetched = false;
    EndDialog(wxID_OK);
}
