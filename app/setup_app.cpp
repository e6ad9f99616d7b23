#include "app/setup_app.h"

#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/log.h>

#include <exception>
#include <new>

#include "app/app_messages.h"
#include "app/window_program.h"
#include "cli/internal_error.h"
#include "cli/start_up.h"
#include "gamedata/global_config.h"
#include "gamedata/user_data_folder.h"
#include "gui/message_box.h"
#include "gui/setup_frame.h"
#include "resources/game_icons.h"
#include "updater/build_settings.h"
#include "updater/self_update/process_control.h"
#include "updater/self_update/program_swap.h"

namespace {

// The framework's default frame style without wxCLIP_CHILDREN.
constexpr long kFrameStyle =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER;

}  // namespace

void ZVShowStartupMessage(const wxString& text) {
    ZVShowMessage(text, ZVAppText::kStartupCaption, wxOK | wxCENTRE, nullptr);
}

bool ZVSetupApp::OnInit() {
    try {
        return Start();
    } catch (...) {
        ReportException();
        ZVProcess::EndProcess(0);
        return false;
    }
}

bool ZVSetupApp::OnExceptionInMainLoop() {
    ReportException();
    if (m_frame && m_frame->IsShown()) return true;
    ZVProcess::EndProcess(0);
    return false;
}

void ZVSetupApp::OnUnhandledException() {
    ReportException();
    ZVProcess::EndProcess(0);
}

void ZVSetupApp::ReportException() {
    wxWindow* owner = m_frame && m_frame->IsShown() ? m_frame : nullptr;
    ZVShowMessage(ZVInternalErrorText(std::current_exception()),
                  ZVCommandText::kInternalErrorCaption, wxOK | wxICON_ERROR, owner);
}

bool ZVSetupApp::Start() {
    // The framework's own complaints (a file it could not open, a library that would not load)
    // go to standard error and never to a box: the engine reports every failure by its result,
    // and the user hears of it only in this program's own words, through ZVShowMessage.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const wxString programPath = argc > 0 ? argv[0] : wxString();
    const wxString extension = ZVGlobalConfig().GetExecutableExtension();
    // The freshly downloaded program puts itself in place of the installed one and hands over;
    // nothing else of start-up runs.
    if (ZVProgramSwap::IsDownloadedProgram(programPath, extension)) {
        ZVProgramSwap::CompleteSwap(programPath, extension);
        ZVProcess::EndProcess(0);
        return false;
    }
    // A packaged program works in its user's data folder, not in the folder the desktop's menu
    // started it in (the home folder, which filled with its files).
    if (!ZVBuild::SelfUpdates()) {
        const wxString folder = ZVOpenUserDataFolder();
        if (!folder.empty()) wxSetWorkingDirectory(folder);
    }
    // Taken after the swap: the hand-over's old process has ended by then. No window yet: a
    // refusal is told in a box of its own.
    ZVWindowProgram startUp(nullptr);
    if (!ZVTakeWorkingFolder(m_folderLock, startUp)) return false;

    g_config = new (std::nothrow) ZVGlobalConfig;
    if (!g_config) {
        ZVShowStartupMessage(ZVAppText::kNoConfig);
        return false;
    }
    ZVReadWorkingFolder();

    m_frame = new (std::nothrow) ZVSetupFrame(nullptr, 1, ZVAppText::kMainTitle, wxDefaultPosition,
                                              wxDefaultSize, kFrameStyle);
    if (!m_frame) {
        ZVShowStartupMessage(ZVAppText::kNoFrame);
        return false;
    }
    AdoptMainWindow(m_frame);
    SetTopWindow(m_frame);
    m_frame->SetIcon(wxIcon(ZVProgramIconXpm()));
    m_frame->FillGameList();
    // Stays hidden: the first idle event decides between the window and the command line.
    m_started = false;
    m_frame->Bind(wxEVT_IDLE, &ZVSetupApp::OnFirstIdle, this);
    return true;
}

void ZVSetupApp::AdoptMainWindow(ZVSetupFrame* frame) {
    m_frame = frame;
    if (!frame) return;
    // The self-update started the new program: this one ends at once, as nothing more is shown.
    frame->SetHandOverHandler([] { ZVProcess::EndProcess(0); });
    frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == m_frame) m_frame = nullptr;
        event.Skip();
    });
}

int ZVSetupApp::OnExit() {
    delete g_config;
    g_config = nullptr;
    ZVProcess::EndProcess(0);
    return 0;
}
