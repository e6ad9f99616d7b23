/*
 * Builds the removal confirmation. On Remove Game, it has the main window drop its selected row
 * and removes the game with that row's id from the configuration. The question, Cancel and Remove
 * Game are placed by the shared sizer helper, which fits and centres the dialog. A close request,
 * Cancel and Remove all end the dialog, and only Remove returns wxID_OK. Its opener detects a
 * removal by the change in the number of configured games, not by this code.
 */
#include "gui/remove_game_dialog.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "gamedata/global_config.h"
#include "gui/dialog_layout.h"
#include "gui/gui_texts.h"
#include "gui/setup_frame.h"

wxBEGIN_EVENT_TABLE(ZVRemoveGameDialog, wxDialog)
    EVT_CLOSE(ZVRemoveGameDialog::OnClose)
    EVT_BUTTON(ZVRemoveGameDialog::ID_REMOVE_GAME, ZVRemoveGameDialog::OnRemoveGame)
    EVT_BUTTON(ZVRemoveGameDialog::ID_CANCEL, ZVRemoveGameDialog::OnCancel)
wxEND_EVENT_TABLE()

ZVRemoveGameDialog::ZVRemoveGameDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style) {
    CreateGUIControls();
}

void ZVRemoveGameDialog::CreateGUIControls() {
    using namespace ZVGuiText;
    // Creation order is the keyboard order; the sizers below place them.
    WxStaticText1 = new wxStaticText(this, ID_QUESTION, kRemoveQuestion, wxDefaultPosition,
                                     wxDefaultSize, 0, wxT("WxStaticText1"));
    // Created before Cancel, so it comes first in the keyboard order even though it sits on the
    // right.
    WxButton1 = new wxButton(this, ID_REMOVE_GAME, kRemoveGame, wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, wxT("WxButton1"));
    m_cancelButton = new wxButton(this, ID_CANCEL, kCancel, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, wxT("m_cancelButton"));

    auto* question = new wxBoxSizer(wxVERTICAL);
    question->Add(WxStaticText1, wxSizerFlags().Border(wxBOTTOM));

    SetTitle(kRemoveGameTitle);
    SetIcon(wxNullIcon);
    ZVLayOutDialog(this, question, m_cancelButton, WxButton1);
}

void ZVRemoveGameDialog::OnClose(wxCloseEvent&) { EndDialog(wxID_CANCEL); }

void ZVRemoveGameDialog::OnCancel(wxCommandEvent&) { EndDialog(wxID_CANCEL); }

void ZVRemoveGameDialog::OnRemoveGame(wxCommandEvent&) {
    // Only the main window knows which row is selected; any other parent removes nothing.
    if (auto* frame = dynamic_cast<ZVSetupFrame*>(GetParent()); frame && g_config) {
        // This is -1 when no row is selected, and then the configuration is left unchanged.
        const int id = frame->RemoveSelectedRow();
        // The main window saves the list once the dialog has closed.
        if (id != -1) g_config->RemoveConfiguredGame(id);
    }
    EndDialog(wxID_OK);
}
