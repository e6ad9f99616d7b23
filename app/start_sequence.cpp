// The main window's first idle event: the rest of start-up, once the event loop runs.
#include <wx/filefn.h>

#include <cstdio>
#include <new>

#include "app/app_messages.h"
#include "app/eula_prompt.h"
#include "app/setup_app.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "gui/setup_frame.h"
#include "updater/game_updater.h"
#include "updater/self_update/process_control.h"
#include "updater/self_update/program_swap.h"

namespace {

// No catalogue yet: agreement, then fetch the catalogue before anything can be configured.
// False when the process has ended.
bool RunFirstStart(ZVSetupFrame* frame) {
    if (!ZVAskForAgreement()) return false;
    ZVShowStartupMessage(ZVCommandText::kFirstStart);

    ZVGameUpdater* updater = new (std::nothrow) ZVGameUpdater;
    if (!updater) {
        std::fputs(ZVAppText::kNoUpdater, stdout);
        std::fflush(stdout);
        ZVProcess::EndProcess(0);
        return false;
    }
    frame->OpenProgressDialog();
    updater->SetProgress(0);
    wxString error;
    const int result = updater->DownloadSignedFile(
        ZVDataFile::kCataloguePath, ZVDataFile::kCatalogue, ReportProgress, 5, error);
    frame->CloseProgressDialog();
    delete updater;
    if (result != ZV_OK) {
        ZVShowStartupMessage(error);
        ZVProcess::EndProcess(0);
        return false;
    }
    // The update run of this process need not fetch it again.
    g_config->catalogueFetched = true;
    g_config->ReadCatalogue(ZVDataFile::kCatalogue);
    g_config->ReadUserList(ZVDataFile::kUserList);
    // The list was filled before the catalogue existed, when no configured game was known.
    frame->FillGameList();
    return true;
}

}  // namespace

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

    if (!wxFileExists(ZVDataFile::kCatalogue)) {
        if (!RunFirstStart(frame)) return;
        eulaShown = true;
    }

    if (argc > 1) {
        RunCommandLine(frame, argc, argv);
        return;
    }

    if (!eulaShown && !ZVAskForAgreement()) return;
    frame->Show();
    event.Skip();
}
