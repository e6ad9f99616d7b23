// The main window: the list of configured games and the four toolbar commands.
#pragma once

#include <functional>

#include <wx/frame.h>

class wxFlexGridSizer;
class wxImageList;
class wxListCtrl;
class wxGenericProgressDialog;
class wxStatusBar;
class wxToolBar;
class ZVConfiguredGame;

class ZVSetupFrame : public wxFrame {
public:
    enum {
        ID_TOOLBAR = 1004,
        ID_LIST = 1009,
        ID_STATUSBAR = 1010,
        ID_ADD_GAME = 1011,
        ID_REMOVE_GAME = 1012,
        ID_CHECK_FOR_UPDATES = 1013,
        ID_QUIT = 1014,
    };

    ZVSetupFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_FRAME_STYLE);
    ~ZVSetupFrame() override;

    void CreateGUIControls();
    void FillGameList();
    void AddGameRow(ZVConfiguredGame* game);
    // The row alone, the columns not fitted; false when there is nothing to show.
    bool InsertGameRow(ZVConfiguredGame* game);
    // The configured game's id of the first selected row, which leaves the list; -1 (an id no
    // game has) when no row is selected.
    int RemoveSelectedRow();

    void OnCloseWindow(wxCloseEvent& event);
    void OnCloseTool(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnAddGame(wxCommandEvent& event);
    void OnRemoveGame(wxCommandEvent& event);
    void OnCheckForUpdates(wxCommandEvent& event);
    // Called when an update run handed over to a newly started program (the application ends
    // the process there); without one the window just stops the run's display.
    void SetHandOverHandler(std::function<void()> handler) { m_handOver = std::move(handler); }

    // The framework's own drawn dialog on every host: on Windows its wxProgressDialog is the
    // system's task dialog, run on a thread of its own, which takes no size and is no window a
    // message box can be owned by.
    wxGenericProgressDialog* m_progressDialog = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxToolBar* m_toolBar = nullptr;
    wxListCtrl* m_listCtrl = nullptr;
    wxFlexGridSizer* m_sizer = nullptr;
    wxImageList* m_imageList = nullptr;

private:
    friend class ZVProgressDialogScope;

    // The update progress dialog (title, message, size and flags of an update) in
    // m_progressDialog, and ReportProgress's way to it; only through ZVProgressDialogScope.
    void OpenProgressDialog();
    void CloseProgressDialog();
    // ReportProgress reaches this window's progress dialog while it is open, and never a window
    // that is gone.
    void StopReportingProgress();

    std::function<void()> m_handOver;

    wxDECLARE_EVENT_TABLE();
};

// The window's progress dialog for as long as the object lives: the update's and the first
// start's catalogue download. It closes, and ReportProgress stops reaching it, however the scope
// is left, an exception included, so that no application-modal dialog outlives its run.
class ZVProgressDialogScope {
public:
    explicit ZVProgressDialogScope(ZVSetupFrame* frame) : m_frame(frame) {
        frame->OpenProgressDialog();
    }
    ~ZVProgressDialogScope() { m_frame->CloseProgressDialog(); }
    ZVProgressDialogScope(const ZVProgressDialogScope&) = delete;
    ZVProgressDialogScope& operator=(const ZVProgressDialogScope&) = delete;

private:
    ZVSetupFrame* m_frame;
};

// The program's one progress callback: forwards to the progress dialog the main window opened
// (ZVProgressDialogScope); does nothing while none is open.
bool ReportProgress(int percent, wxString message);
