// The "Remove a Game" confirmation: removes the main window's selected game from the list.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxStaticText;

class ZVRemoveGameDialog : public wxDialog {
public:
    // Control ids for the event table. ID_REMOVE_GAME and ID_CANCEL route the two buttons, and
    // ID_QUESTION only identifies the static text.
    enum {
        ID_REMOVE_GAME = 1001,
        ID_QUESTION = 1004,
        ID_CANCEL = 1006,
    };

    ZVRemoveGameDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& position = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize,
                       long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);

    void CreateGUIControls();

    void OnClose(wxCloseEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnRemoveGame(wxCommandEvent& event);

    // WxButton1 is the Remove Game button. CreateGUIControls creates it with Cancel and the
    // question, and the dialog owns all three as its children.
    wxButton* WxButton1 = nullptr;
    wxButton* m_cancelButton = nullptr;
    wxStaticText* WxStaticText1 = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
