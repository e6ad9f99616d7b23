// The windowed program's command line: the shared actions (cli/command_line.h), every result in
// a message box over the hidden main window, then the end of the process.
#include "cli/command_line.h"

#include <wx/cmdline.h>

#include "app/eula_prompt.h"
#include "app/setup_app.h"
#include "gui/message_box.h"
#include "gui/setup_frame.h"
#include "gui/user_list_save.h"
#include "updater/self_update/process_control.h"

namespace {

class ZVWindowOutput : public ZVCommandOutput {
public:
    explicit ZVWindowOutput(ZVSetupFrame* frame) : m_frame(frame) {}

    const std::vector<ZVCodeMeaning>& ExitCodes() const override { return ZVWindowCodeMeanings(); }
    void ShowUsage(wxCmdLineParser& parser) override { parser.Usage(); }
    void ShowAskedText(const wxString& text, const wxString& caption) override {
        ZVShowMessage(text, caption, wxOK | wxICON_INFORMATION, m_frame);
    }
    void Inform(const wxString& text, const wxString& caption) override {
        ZVShowMessage(text, caption, wxOK | wxICON_INFORMATION, m_frame);
    }
    void Complain(const wxString& text, const wxString& caption) override {
        ZVShowMessage(text, caption, wxOK | wxICON_ERROR, m_frame);
    }
    bool ShowLicence() override { return ZVRunEulaDialog(true) != ZVEulaOutcome::Declined; }
    bool AskForAgreement() override { return ZVAskForAgreement(); }
    bool SaveUserList() override { return ZVSaveUserList(m_frame); }
    void RunUpdate() override {
        wxCommandEvent dummy;
        m_frame->OnCheckForUpdates(dummy);
    }

private:
    ZVSetupFrame* m_frame;
};

}  // namespace

void RunCommandLine(ZVSetupFrame* frame, int argc, wxChar** argv) {
    ZVWindowOutput output(frame);
    // Every result has been shown; the windowed program always ends with 0.
    if (ZVRunCommandActions(output, argc, argv) != ZVCommandEnd::Stopped) {
        ZVProcess::EndProcess(0);
    }
}
