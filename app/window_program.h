// The windowed program's side of the shared start-up (cli/start_up.h) and command line
// (cli/command_line.h): every result in a message box over the hidden main window, or in one of
// its own before there is a window; the agreement in its dialog; and the end of the process where
// a start stops.
#pragma once

#include "cli/command_line.h"

class ZVSetupFrame;

class ZVWindowProgram : public ZVCommandProgram {
public:
    // Null before the main window exists (the working folder's lock is taken before it).
    explicit ZVWindowProgram(ZVSetupFrame* frame) : m_frame(frame) {}

    const std::vector<ZVCodeMeaning>& ExitCodes() const override;
    void ShowUsage(wxCmdLineParser& parser) override;
    void ShowAskedText(const wxString& text, const wxString& caption) override;
    void Inform(const wxString& text, const wxString& caption) override;
    void Complain(const wxString& text, const wxString& caption) override;
    bool ShowLicence() override;
    bool AskForAgreement() override;
    void RunUpdate() override;

    void RefuseStart(const ZVStartRefusal& refusal) override;
    bool AgreeToFirstStart() override;
    void TellStartNotice(const wxString& text) override;
    int RunWithProgress(const std::function<int(ProgressCallback)>& download) override;
    void FirstCatalogueFailed(int result, const wxString& text) override;

private:
    ZVSetupFrame* m_frame;
};

// The command-line mode, run from the main window's first idle event; it always ends the process.
void RunCommandLine(ZVSetupFrame* frame, int argc, wxChar** argv);
