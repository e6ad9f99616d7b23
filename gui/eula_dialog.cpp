#include "gui/eula_dialog.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/icon.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "cli/command_texts.h"
#include "gamedata/global_config.h"
#include "gui/control_font.h"
#include "gui/fixed_layout.h"

namespace {

enum {
    ID_MEMO = 1001,
    ID_AGREE = 1002,
    ID_DISAGREE = 1003,
    ID_QUESTION = 1004,
    ID_CLOSE = 1005,
};

const char* const kQuestion = "Do you agree to the Zelvane End User License Agreement?";
const char* const kAgree = "I Agree";
const char* const kDisagree = "I Disagree";
const char* const kClose = "Close";

}  // namespace

wxBEGIN_EVENT_TABLE(ZVEulaDialog, wxDialog)
    EVT_CLOSE(ZVEulaDialog::OnClose)
    EVT_BUTTON(ID_CLOSE, ZVEulaDialog::OnDecline)
    EVT_BUTTON(ID_DISAGREE, ZVEulaDialog::OnDecline)
    EVT_BUTTON(ID_AGREE, ZVEulaDialog::OnAgree)
wxEND_EVENT_TABLE()

ZVEulaDialog::ZVEulaDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& position, const wxSize& size, long style,
                           bool displayOnly)
    : wxDialog(parent, id, title, position, size, style), m_displayOnly(displayOnly) {
    CreateGUIControls();
}

void ZVEulaDialog::CreateGUIControls() {
    SetTitle(ZVCommandText::kLicenceTitle);
    SetIcon(wxNullIcon);
    SetSize(8, 8, 379, 474);
    Center();

    const wxFont normal = ZVControlFont();
    const wxSize buttonSize(75, 25);
    if (m_displayOnly) {
        m_closeButton = new wxButton(this, ID_CLOSE, kClose, wxPoint(150, 400), buttonSize);
        m_closeButton->SetFont(normal);
    } else {
        WxStaticText1 = new wxStaticText(this, ID_QUESTION, kQuestion, wxPoint(8, 376));
        WxStaticText1->SetFont(ZVControlFont(wxFONTWEIGHT_BOLD));
        m_agreeButton = new wxButton(this, ID_AGREE, kAgree, wxPoint(224, 400), buttonSize);
        m_agreeButton->SetFont(normal);
        WxButton1 = new wxButton(this, ID_DISAGREE, kDisagree, wxPoint(64, 400), buttonSize);
        WxButton1->SetFont(normal);
    }

    const wxString text = g_config ? g_config->GetEulaText() : wxString();
    WxMemo1 = new wxTextCtrl(this, ID_MEMO, text, wxPoint(16, 16), wxSize(337, 345),
                             wxTE_MULTILINE | wxTE_READONLY);
#ifdef __WXMSW__
    // A Windows edit control stops at 32 KiB of text unless told otherwise; a GTK text view has
    // no limit and refuses the call for multi-line controls.
    WxMemo1->SetMaxLength(0);
#endif
    WxMemo1->SetFocus();
    WxMemo1->SetFont(normal);
    // Setting the text leaves the caret at its end; the reader starts at the title.
    WxMemo1->SetInsertionPoint(0);
    WxMemo1->ShowPosition(0);
    if (ZVKeepControlsVisible(this)) Center();
}

// Every way out closes the dialog the same way, and only ends it: its opener owns it.
void ZVEulaDialog::Finish(int answer) {
    // Ending a dialog that is not modal only hides it, without a return code.
    SetReturnCode(answer);
    EndDialog(answer);
}

void ZVEulaDialog::OnClose(wxCloseEvent&) { Finish(kNoAnswer); }

void ZVEulaDialog::OnAgree(wxCommandEvent&) {
    if (g_config) g_config->SetEulaAccepted(true);
    Finish(kAgreed);
}

void ZVEulaDialog::OnDecline(wxCommandEvent&) {
    if (g_config) g_config->SetEulaAccepted(false);
    Finish(kDeclined);
}
