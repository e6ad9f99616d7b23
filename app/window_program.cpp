/*
 * Answers the shared start-up and command-line code for the windowed program. Messages go to boxes
 * owned by m_frame, which is null before the window exists, and agreement goes through the licence
 * dialog; a refused start or a failed first catalogue is told, and then the process is ended with
 * 0.
 */
#include "app/window_program.h"

#include <wx/cmdline.h>

#include "app/app_messages.h"
#include "app/eula_prompt.h"
#include "gui/message_box.h"
#include "gui/setup_frame.h"
#include "updater/self_update/process_control.h"

const std::vector<ZVCodeMeaning>& ZVWindowProgram::ExitCodes() const {
    return ZVWindowCodeMeanings();
}

void ZVWindowProgram::ShowUsage(wxCmdLineParser& parser) { parser.Usage(); }

void ZVWindowProgram::ShowAskedText(const wxString& text, const wxString& caption) {
    Inform(text, caption);
}

void ZVWindowProgram::Inform(const wxString& text, const wxString& caption) {
    ZVShowMessage(text, caption, wxOK | wxICON_INFORMATION, m_frame);
}

void ZVWindowProgram::Complain(const wxString& text, const wxString& caption) {
    ZVShowMessage(text, caption, wxOK | wxICON_ERROR, m_frame);
}

// False only when the user declined in the display-only dialog; the process has then been ended.
bool ZVWindowProgram::ShowLicence() { return ZVRunEulaDialog(true) != ZVEulaOutcome::Declined; }

bool ZVWindowProgram::AskForAgreement() { return ZVAskForAgreement(); }

void ZVWindowProgram::RunUpdate() {
    wxCommandEvent dummy;
    // Runs the main window's update check with an empty event, so m_frame must not be null here.
    m_frame->OnCheckForUpdates(dummy);
}

// A failure gets the error icon and any other refusal the information icon; either way the process
// ends with 0.
void ZVWindowProgram::RefuseStart(const ZVStartRefusal& refusal) {
    if (refusal.failure) {
        Complain(refusal.text, refusal.caption);
    } else {
        Inform(refusal.text, refusal.caption);
    }
    ZVProcess::EndProcess(0);
}

bool ZVWindowProgram::AgreeToFirstStart() { return ZVAskForAgreement(); }

void ZVWindowProgram::TellStartNotice(const wxString& text) { ZVShowStartupMessage(text); }

int ZVWindowProgram::RunWithProgress(const std::function<int(ProgressCallback)>& download) {
    // The progress box is held by a scope object for exactly as long as download runs, which
    // reports through ReportProgress.
    const ZVProgressDialogScope progress(m_frame);
    return download(ReportProgress);
}

// The result code is not used: the text goes in an ownerless start-up box and the process ends.
void ZVWindowProgram::FirstCatalogueFailed(int, const wxString& text) {
    ZVShowStartupMessage(text);
    ZVProcess::EndProcess(0);
}

void RunCommandLine(ZVSetupFrame* frame, int argc, wxChar** argv) {
    ZVWindowProgram program(frame);
    // Every result has been shown; the windowed program always ends with 0.
    if (ZVRunCommandActions(program, argc, argv) != ZVCommandEnd::Stopped) {
        ZVProcess::EndProcess(0);
    }
}
