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
    // The program's boundary to the framework: an exception that leaves start-up or an event
    // handler is told in a box and stops what it stopped. With the main window on screen the user
    // goes on from there; before it shows, the process ends, which nothing else would do.
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;
    // The main window's first idle event: the rest of start-up, once the event loop runs. The
    // window stays hidden until then; this decides between the window and the command line.
    void OnFirstIdle(wxIdleEvent& event);
    // Makes the window the main window that start-up and the command line use; m_frame goes
    // back to null when the window is destroyed, so it never points at a window that is gone.
    void AdoptMainWindow(ZVSetupFrame* frame);

    ZVSetupFrame* m_frame = nullptr;

private:
    bool Start();
    // The exception being handled, in a box over the main window when it is on screen.
    void ReportException();

    // Held from start-up until the process ends: one ZVSetup per working folder.
    ZVFolderLock m_folderLock;
    bool m_started = false;
};

wxDECLARE_APP(ZVSetupApp);
