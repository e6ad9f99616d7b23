// The main window's first idle event: the rest of start-up, once the event loop runs.
#include "app/eula_prompt.h"
#include "app/setup_app.h"
#include "app/window_program.h"
#include "cli/start_up.h"
#include "gamedata/global_config.h"
#include "gui/setup_frame.h"
#include "updater/self_update/program_swap.h"

void ZVSetupApp::OnFirstIdle(wxIdleEvent& event) {
    if (m_started || !m_frame) {
        event.Skip();
        return;
    }
    // Set first: the dialogs below run nested event loops whose idle events come back here.
    m_started = true;
    bool eulaShown = false;
    ZVSetupFrame* frame = m_frame;

    // A self-update that handed over leaves its download behind.
    ZVProgramSwap::RemoveLeftovers(g_config->GetExecutableExtension());

    ZVWindowProgram program(frame);
    switch (ZVRunFirstStart(program)) {
        case ZVFirstStart::NotNeeded:
            break;
        case ZVFirstStart::Done:
            eulaShown = true;
            // The list was filled before the catalogue existed, when no configured game was known.
            frame->FillGameList();
            break;
        case ZVFirstStart::Stopped:
            return;
    }

    if (argc > 1) {
        RunCommandLine(frame, argc, argv);
        return;
    }

    if (!eulaShown && !ZVAskForAgreement()) return;
    frame->Show();
    event.Skip();
}
