// The application object: start-up (including the self-update swap) and shutdown.
#pragma once

#include <wx/app.h>

#include "base/folder_lock.h"

class ZVSetupFrame;

class wxIdleEvent;

class ZVSetupApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    // The main window's first idle event: the rest of start-up, once the event loop runs. The
    // window stays hidden until then; this decides between the window and the command line.
    void OnFirstIdle(wxIdleEvent& event);
    // Makes the window the main window that start-up and the command line use; m_frame goes
    // back to null when the window is destroyed, so it never points at a window that is gone.
    void AdoptMainWindow(ZVSetupFrame* frame);

    ZVSetupFrame* m_frame = nullptr;

private:
    // Held from start-up until the process ends: one ZVSetup per working folder.
    ZVFolderLock m_folderLock;
    bool m_started = false;
};

wxDECLARE_APP(ZVSetupApp);
