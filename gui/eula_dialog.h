// The licence agreement: a consent layout ("I Agree" / "I Disagree") shown at start-up and before
// command-line actions, and a display-only layout with a single "Close" button.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

// The style every opener passes: resizable, always on top, not owned by the main window.
constexpr long ZV_EULA_DIALOG_STYLE = wxCAPTION | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxCLOSE_BOX |
                                      wxSTAY_ON_TOP | wxDIALOG_NO_PARENT;

class ZVEulaDialog : public wxDialog {
public:
    ZVEulaDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = ZV_EULA_DIALOG_STYLE, bool displayOnly = false);

    void CreateGUIControls();

    void OnClose(wxCloseEvent& event);
    void OnAgree(wxCommandEvent& event);
    void OnDecline(wxCommandEvent& event);

    // True once "I Disagree" or "Close" was pressed. The program has ended by then; only when
    // tests keep the process alive does the opener read this, to stop as the program would.
    bool WasDeclined() const { return m_declined; }

    bool m_displayOnly = false;
    wxStaticText* WxStaticText1 = nullptr;
    wxButton* WxButton1 = nullptr;
    wxButton* m_agreeButton = nullptr;
    wxButton* m_closeButton = nullptr;
    wxTextCtrl* WxMemo1 = nullptr;

private:
    bool m_declined = false;

    wxDECLARE_EVENT_TABLE();
};
