// The application object: start-up (including the self-update swap) and shutdown.
#pragma once

#include <wx/app.h>

#include "base/folder_lock.h"

class ZVSetupFrame;

class ZVSetupApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

    ZVSetupFrame* m_frame = nullptr;

private:
    // Held from start-up until the process ends: one ZVSetup per working folder.
    ZVFolderLock m_folderLock;
};

wxDECLARE_APP(ZVSetupApp);

// The command-line mode, run from the main window's first idle event; it always ends the process.
void RunCommandLine(ZVSetupFrame* frame, int argc, wxChar** argv);
