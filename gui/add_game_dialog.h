// The "Add a Game" dialog: pick a supported game, take or choose its install directory, add it.
#pragma once

#include <wx/dialog.h>

// Forward declarations are enough because the dialog holds only pointers to these controls.
class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class ZVAddGameDialog : public wxDialog {
public:
    // These IDs are bound to handlers by the event table in the source and must stay distinct
    // within the dialog.
    enum {
        ID_ADD_GAME = 1001,
        ID_GAME_CHOICE = 1003,
        ID_GAME_LABEL = 1004,
        ID_GAME_PATH_LABEL = 1005,
        ID_CANCEL = 1006,
        ID_GAME_PATH = 1008,
        ID_BROWSE = 1009,
    };

    // The default style gives no resize border, and construction builds every control at once.
    ZVAddGameDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                    const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);

    void CreateGUIControls();

    void OnClose(wxCloseEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnAddGame(wxCommandEvent& event);
    void OnGameSelected(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    // These child windows are created in CreateGUIControls with the dialog as parent and stay null
    // before that.
    wxTextCtrl* m_gamePath = nullptr;
    wxButton* m_cancelButton = nullptr;
    wxStaticText* m_gamePathLabel = nullptr;
    wxStaticText* m_gameLabel = nullptr;
    wxChoice* m_gameChoice = nullptr;
    wxButton* m_addGameButton = nullptr;
    wxButton* m_browseButton = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
