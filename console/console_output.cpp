/*
 * Prints the console program's results and errors, draws a progress line on standard error, and
 * fetches the catalogue and runs updates through ZVGameUpdater, which calls back into the observer
 * methods here. The constructor stores the object in a file-scope pointer so that the
 * plain-function progress callback can reach ShowProgress. Every text passes through Print, which
 * first erases any progress line, so a message never lands on the end of a half-drawn line.
 * Verbosity gates Inform and Report, but Complain always prints to standard error. Failures set
 * m_exitCode, which ExitCode hands back.
 */
#include "console/console_output.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>

#include <cstdio>

#include "cli/command_texts.h"
#include "cli/update_outcome.h"
#include "console/console_host.h"
#include "console/console_program.h"
#include "console/console_texts.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "gamedata/setup_version.h"

namespace {

// The engine's progress callback is a plain function; the run has one output.
ZVConsoleOutput* g_progressOutput = nullptr;

// Draws progress only while an output object is registered. Returns false once ZVConsoleHost
// reports an interrupt, so the engine learns through its progress check that it should stop.
bool ConsoleProgress(int percent, wxString message) {
    if (g_progressOutput) g_progressOutput->ShowProgress(percent, message);
    return !ZVConsoleHost::Interrupted();
}

// The byte length comes from the UTF-8 buffer, and the flush after each write makes a "\r"
// progress line appear at once and keeps standard output and standard error in the order they were
// written.
void Write(std::FILE* stream, const wxString& text) {
    const wxScopedCharBuffer bytes = text.utf8_str();
    std::fwrite(bytes.data(), 1, bytes.length(), stream);
    std::fflush(stream);
}

}  // namespace

// The most recently constructed object is the one the progress callback reaches.
ZVConsoleOutput::ZVConsoleOutput() { g_progressOutput = this; }

// Clears the pointer only if it still names this object, so destroying an older object does not
// cut off a newer one.
ZVConsoleOutput::~ZVConsoleOutput() {
    if (g_progressOutput == this) g_progressOutput = nullptr;
}

void ZVConsoleOutput::Print(const wxString& text, bool error) {
    ClearProgress();
    Write(error ? stderr : stdout, text);
}

// Under Quiet nothing is printed. A newline is added only when missing: "Done" becomes
// "[caption]\nDone\n", and "Done\n" gets no second newline.
void ZVConsoleOutput::Inform(const wxString& text, const wxString& caption) {
    if (m_verbosity == ZVVerbosity::Quiet) return;
    Print(wxT("[") + caption + wxT("]\n") + text + (text.EndsWith(wxT("\n")) ? wxT("") : wxT("\n")),
          false);
}

// Not gated by verbosity: errors always reach standard error.
void ZVConsoleOutput::Complain(const wxString& text, const wxString& caption) {
    Print(wxT("[") + caption + wxT("]\n") + text + (text.EndsWith(wxT("\n")) ? wxT("") : wxT("\n")),
          true);
}

// A line is shown when the set verbosity ranks at or above the line's own level.
void ZVConsoleOutput::Report(ZVVerbosity level, const wxString& line) {
    if (m_verbosity >= level) Print(line + wxT("\n"), false);
}

void ZVConsoleOutput::ShowUsage(wxCmdLineParser& parser) { Print(parser.GetUsageString(), false); }

bool ZVConsoleOutput::ShowLicence() {
    // Asked for by name: shown even under -q.
    Print(wxT("[") + wxString(ZVCommandText::kLicenceTitle) + wxT("]\n") + g_config->GetEulaText(),
          false);
    return true;
}

// There is no dialog to agree in, so the action is refused and the usage exit code is recorded.
bool ZVConsoleOutput::AskForAgreement() {
    Print(ZVConsoleText::kAgreementNeeded, true);
    m_exitCode = kConsoleExitUsage;
    return false;
}

// Does nothing if the catalogue file exists. Otherwise it announces the step, downloads the file
// with progress, and on success reads the catalogue and the user list. On failure the exit code is
// the cancel code or the engine's own result.
bool ZVConsoleOutput::EnsureCatalogue() {
    if (wxFileExists(ZVDataFile::kCatalogue)) return true;
    // The windowed program's first start, without its dialogs.
    Inform(ZVCommandText::kFirstStart, ZVCommandText::kStartupCaption);
    ZVGameUpdater updater;
    updater.SetObserver(this);
    updater.SetProgress(0);
    wxString error;
    OnStep(Step::Catalogue, wxString());
    const int result = SettleResult(updater.DownloadSignedFile(
        ZVDataFile::kCataloguePath, ZVDataFile::kCatalogue, ConsoleProgress, 5, error));
    if (result != ZV_OK) {
        Complain(result == ZV_CANCELLED ? wxString(ZVCommandText::kCanceled) : error,
                 ZVCommandText::kStartupCaption);
        m_exitCode = result == ZV_CANCELLED ? kConsoleExitCancelled : result;
        return false;
    }
    // The update run of this process need not fetch it again.
    g_config->catalogueFetched = true;
    g_config->ReadCatalogue(ZVDataFile::kCatalogue);
    g_config->ReadUserList(ZVDataFile::kUserList);
    return true;
}

// A failed write is reported on standard error and returns false to the caller.
bool ZVConsoleOutput::SaveUserList() {
    if (g_config->WriteUserList(ZVDataFile::kUserList)) return true;
    Complain(ZVCommandText::kListNotSaved, ZVCommandText::kListNotSavedCaption);
    return false;
}

// For example, an interrupted run whose download ended with a network error is reported as
// ZV_CANCELLED. ZV_OK and ZV_NOTHING_TO_UPDATE pass through unchanged even after an interrupt.
int ZVConsoleOutput::SettleResult(int result) const {
    // An interrupt may break a socket wait before the next block's cancel check: whatever that
    // made of the download, the run was cancelled.
    if (ZVConsoleHost::Interrupted() && result != ZV_OK && result != ZV_NOTHING_TO_UPDATE) {
        return ZV_CANCELLED;
    }
    return result;
}

// Installed versions are refreshed first, so the updater compares against what is on disk now.
// Self-update is turned off for the console.
void ZVConsoleOutput::RunUpdate() {
    for (const auto& game : g_config->configuredGames) {
        if (game) game->RefreshInstalledVersions();
    }
    ZVGameUpdater updater;
    updater.SetObserver(this);
    updater.SetSelfUpdateAllowed(false);
    updater.SetProgress(0);
    wxString error;
    const int result = SettleResult(updater.RunUpdate(ConsoleProgress, error));
    const ZVUpdateOutcome outcome = ZVDescribeUpdateOutcome(result, error);
    // Having nothing to update counts as success and exits with the OK code.
    if (result == ZV_OK || result == ZV_NOTHING_TO_UPDATE) {
        Inform(outcome.text, outcome.caption);
        m_exitCode = kConsoleExitOk;
    } else {
        Complain(outcome.text, outcome.caption);
        m_exitCode = result == ZV_CANCELLED ? kConsoleExitCancelled : result;
    }
}

void ZVConsoleOutput::OnStep(Step step, const wxString& subject) {
    switch (step) {
        case Step::Catalogue:
            Report(ZVVerbosity::Detailed, ZVConsoleText::kStepCatalogue);
            break;
        case Step::SetupCheck:
            Report(ZVVerbosity::Detailed, ZVConsoleText::kStepSetupCheck);
            break;
        case Step::Indexes:
            Report(ZVVerbosity::Detailed, ZVConsoleText::kStepIndexes);
            break;
        case Step::Game:
            Report(ZVVerbosity::Detailed, ZVConsoleText::kStepGame + subject);
            break;
    }
}

// A positive status is printed as its number, for example "404"; zero or a negative status prints
// the no-answer text.
void ZVConsoleOutput::OnCandidate(const wxString& url, int status) {
    const wxString answer =
        status > 0 ? wxString::Format(wxT("%d"), status) : wxString(ZVConsoleText::kNoAnswer);
    Report(ZVVerbosity::Debug, ZVConsoleText::kTrying + url + wxT(": ") + answer);
}

void ZVConsoleOutput::OnDownloadEnd(const wxString& url, int result) {
    if (result == ZV_OK) {
        Report(ZVVerbosity::Verbose, ZVConsoleText::kDownloaded + url);
    } else {
        Report(ZVVerbosity::Verbose,
               wxString::Format(ZVConsoleText::kDownloadFailedFormat, result) + url);
    }
}

void ZVConsoleOutput::OnNewSetupAvailable(int versionCode) {
    Inform(wxString::Format(ZVConsoleText::kNewSetupFormat, ZVSetupVersionText(versionCode)),
           ZVConsoleText::kNewSetupCaption);
}

// Draws nothing under Quiet or when standard error is not a terminal. An empty status keeps the
// previous one. Percent is clamped to 0–100 and printed three wide, so 7 shows as "  7% ".
void ZVConsoleOutput::ShowProgress(int percent, const wxString& status) {
    if (m_verbosity == ZVVerbosity::Quiet || !ZVConsoleHost::StandardErrorIsTerminal()) return;
    if (!status.empty()) m_status = status;
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    wxString line = wxString::Format(wxT("%3d%% "), percent) + m_status;
    const size_t width = line.length();
    // Spaces over what is left of a longer earlier line.
    if (width < m_progressWidth) line += wxString(wxT(' '), m_progressWidth - width);
    Write(stderr, wxT("\r") + line);
    m_progressWidth = width;
    m_progressShown = true;
}

// Overwrites the drawn width with spaces and returns to column 0, so the next text starts on a
// blank line.
void ZVConsoleOutput::ClearProgress() {
    if (!m_progressShown) return;
    m_progressShown = false;
    Write(stderr, wxT("\r") + wxString(wxT(' '), m_progressWidth) + wxT("\r"));
    m_progressWidth = 0;
}
