// zvsetup-console's side of the shared start-up and command line: every result and error as
// text, the update run with its progress line and verbose reports, and the exit code the run
// earned.
#pragma once

#include <vector>

#include "cli/command_line.h"
#include "console/json_report.h"
#include "updater/game_updater.h"

class ZVConsoleProgram : public ZVCommandProgram, public ZVUpdateObserver {
public:
    ZVConsoleProgram();
    ~ZVConsoleProgram() override;

    int ExitCode() const { return m_exitCode; }

    void SetVerbosity(ZVVerbosity verbosity) override { m_verbosity = verbosity; }
    bool OffersJson() const override { return true; }
    void SetJson(bool json) override { m_json = json; }
    const std::vector<ZVCodeMeaning>& ExitCodes() const override;
    void ShowUsage(wxCmdLineParser& parser) override;
    void ShowAskedText(const wxString& text, const wxString& caption) override;
    void Inform(const wxString& text, const wxString& caption) override;
    void Complain(const wxString& text, const wxString& caption) override;
    void ListConfiguredGames() override;
    bool ReplacesItself() const override { return false; }
    bool ShowLicence() override;
    bool AskForAgreement() override;
    bool OpenWorkingFolder() override;
    void RunUpdate() override;
    void ActionFailed(int exitCode) override { Fail(exitCode); }

    void RefuseStart(const ZVStartRefusal& refusal) override;
    void TellStartNotice(const wxString& text) override;
    int RunWithProgress(const std::function<int(ProgressCallback)>& download) override;
    ZVUpdateObserver* Observer() override { return this; }
    void FirstCatalogueFailed(int result, const wxString& text) override;

    void OnStep(Step step, const wxString& subject) override;
    void OnConnecting(const wxString& url, const wxString& proxy) override;
    void OnCandidate(const wxString& url, int status) override;
    void OnDownloadEnd(const wxString& url, int result) override;
    void OnNewSetupAvailable(int versionCode) override;

    // The engine's progress callback reaches the object through this.
    void ShowProgress(int percent, const wxString& status);
    // What the framework logged (a file it could not open): a debug line, shown with -vvv only.
    void ReportFrameworkMessage(const wxString& text) { Report(ZVVerbosity::Debug, text); }

private:
    // The syslog priorities the journal reads from the start of a line of standard error.
    enum class Priority { Error = 3, Warning = 4, Information = 6, Debug = 7 };

    void Print(const wxString& text, bool error, Priority priority);
    // "[caption]" and the text, as a message box would show them.
    void PrintBoxed(const wxString& text, const wxString& caption, bool error, Priority priority);
    void Report(ZVVerbosity level, const wxString& line);
    void ClearProgress();
    void Fail(int code);
    // The result code of a run that stopped, as the exit code and the told outcome see it.
    int SettleResult(int result) const;
    // A failed write in a folder the service's sandbox keeps read-only: where to allow it.
    void HintAtReadOnlyFolder(int result);
    // What became of each configured game, once the run with this result is over.
    std::vector<ZVGameOutcome> GameOutcomes(int result) const;

    ZVVerbosity m_verbosity = ZVVerbosity::Normal;
    bool m_json = false;
    bool m_progressShown = false;  // only on a terminal, and only for output that is not quiet
    size_t m_progressWidth = 0;    // of the line now drawn, which the next draw must cover
    wxString m_status;
    int m_exitCode = 0;
    ZVFolderLock m_folderLock;      // taken only by a run that reads or changes the working folder
    wxString m_candidateProxy;      // the proxy the last candidate URL was asked through
    std::vector<bool> m_gameSteps;  // which configured games the run set out to update
    int m_currentGame = -1;         // the one it works on, by index
    int m_newerSetup = 0;
};
