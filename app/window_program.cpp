#include "app/window_program.h"

#include <wx/cmdline.h>

#include "app/app_messages.h"
#include "app/eula_prompt.h"
#include "gui/message_box.h"
#include "gui/setup_frame.h"
#include "updater/self_update/process_control.h"

const std::vector<ZVCodeMeaning>& ZVWindowOutput::ExitCodes() const {
    return ZVWindowCodeMeanings();
}

void ZVWindowOutput::ShowUsage(wxCmdLineParser& parser) { parser.Usage(); }

void ZVWindowOutput::ShowAskedText(const wxString& text, const wxString& caption) {
    ZVShowMessage(text, caption, wxOK | wxICON_INFORMATION, m_frame);
}

void ZVWindowOutput::Inform(const wxString& text, const wxString& caption) {
    ZVShowMessage(text, caption, wxOK | wxICON_INFORMATION, m_frame);
}

void ZVWindowOutput::Complain(const wxString& text, const wxString& caption) {
    ZVShowMessage(text, caption, wxOK | wxICON_ERROR, m_frame);
}

bool ZVWindowOutput::ShowLicence() { return ZVRunEulaDialog(true) != ZVEulaOutcome::Declined; }

bool ZVWindowOutput::AskForAgreement() { return ZVAskForAgreement(); }

void ZVWindowOutput::RunUpdate() {
    wxCommandEvent dummy;
    m_frame->OnCheckForUpdates(dummy);
}

void ZVWindowOutput::RefuseStart(const ZVStartRefusal& refusal) {
    ZVShowMessage(refusal.text, refusal.caption,
                  wxOK | (refusal.failure ? wxICON_ERROR : wxICON_INFORMATION), m_frame);
    ZVProcess::EndProcess(0);
}

bool ZVWindowOutput::AgreeToFirstStart() { return ZVAskForAgreement(); }

void ZVWindowOutput::TellStartNotice(const wxString& text) { ZVShowStartupMessage(text); }

int ZVWindowOutput::RunWithProgress(const std::function<int(ProgressCallback)>& download) {
    m_frame->OpenProgressDialog();
    const int result = download(ReportProgress);
    m_frame->CloseProgressDialog();
    return result;
}

void ZVWindowOutput::FirstCatalogueFailed(int, const wxString& text) {
    ZVShowStartupMessage(text);
    ZVProcess::EndProcess(0);
}

void RunCommandLine(ZVSetupFrame* frame, int argc, wxChar** argv) {
    ZVWindowOutput output(frame);
    // Every result has been shown; the windowed program always ends with 0.
    if (ZVRunCommandActions(output, argc, argv) != ZVCommandEnd::Stopped) {
        ZVProcess::EndProcess(0);
    }
}
