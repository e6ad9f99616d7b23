// The licence agreement: a consent layout ("I Agree" / "I Disagree") shown at start-up and before
// command-line actions, and a display-only layout with a single "Close" button.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

// The style every opener passes: resizable, always on top, not owned by the main window.
constexpr long ZV_EULA_DIALOG_STYLE =
    wxCAPTION | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxCLOSE_BOX | wxSTAY_ON_TOP | wxDIALOG_NO_PARENT;

class ZVEulaDialog : public wxDialog {
public:
    ZVEulaDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = ZV_EULA_DIALOG_STYLE, bool displayOnly = false);

    void CreateGUIControls();

    // What ShowModal returns: the user's answer. "I Disagree" and the display-only "Close" both
    // decline (the opener then ends the program); a close request answers nothing.
    static constexpr int kAgreed = wxID_YES;
    static constexpr int kDeclined = wxID_NO;
    static constexpr int kNoAnswer = wxID_CANCEL;

    void OnClose(wxCloseEvent& event);
    void OnAgree(wxCommandEvent& event);
    void OnDecline(wxCommandEvent& event);

    bool m_displayOnly = false;
    wxStaticText* WxStaticText1 = nullptr;
    wxButton* WxButton1 = nullptr;
    wxButton* m_agreeButton = nullptr;
    wxButton* m_closeButton = nullptr;
    wxTextCtrl* WxMemo1 = nullptr;

private:
    void Finish(int answer);

    wxDECLARE_EVENT_TABLE();
};
