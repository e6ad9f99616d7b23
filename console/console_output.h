// The console's side of the shared command line: every result and error as text, the update run
// with its progress line and verbose reports, and the exit code the run earned.
#pragma once

#include "cli/command_line.h"
#include "updater/game_updater.h"

class ZVConsoleOutput : public ZVCommandOutput, public ZVUpdateObserver {
public:
    ZVConsoleOutput();
    ~ZVConsoleOutput() override;

    int ExitCode() const { return m_exitCode; }

    void SetVerbosity(ZVVerbosity verbosity) override { m_verbosity = verbosity; }
    void ShowUsage(wxCmdLineParser& parser) override;
    void Inform(const wxString& text, const wxString& caption) override;
    void Complain(const wxString& text, const wxString& caption) override;
    bool ShowLicence() override;
    bool AskForAgreement() override;
    bool EnsureCatalogue() override;
    bool SaveUserList() override;
    void RunUpdate() override;

    void OnStep(Step step, const wxString& subject) override;
    void OnCandidate(const wxString& url, int status) override;
    void OnDownloadEnd(const wxString& url, int result) override;
    void OnNewSetupAvailable(int versionCode) override;

    // The engine's progress callback reaches the object through this.
    void ShowProgress(int percent, const wxString& status);
    // What the framework logged (a file it could not open): a debug line, shown with -vvv only.
    void ReportFrameworkMessage(const wxString& text) { Report(ZVVerbosity::Debug, text); }

private:
    void Print(const wxString& text, bool error);
    void Report(ZVVerbosity level, const wxString& line);
    void ClearProgress();
    // The result code of a run that stopped, as the exit code and the told outcome see it.
    int SettleResult(int result) const;

    ZVVerbosity m_verbosity = ZVVerbosity::Normal;
    bool m_progressShown = false;  // only on a terminal, and only for output that is not quiet
    size_t m_progressWidth = 0;    // of the line now drawn, which the next draw must cover
    wxString m_status;
    int m_exitCode = 0;
};
