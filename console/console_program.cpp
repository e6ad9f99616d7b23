/*
 * Serves as the console program's side of the shared command line. It prints results and errors,
 * tags error lines with syslog priorities when standard error is the journal, and emits JSON
 * documents on standard output when asked for. Every text goes through Print, which first erases
 * the progress line drawn on a terminal. A file-scope pointer lets the plain-function progress
 * callback reach the live object. During an update run, OnStep records which configured games were
 * started and which one is current, and GameOutcomes and HintAtReadOnlyFolder read that state
 * afterwards. Fail keeps the first failure as the exit code.
 */
#include "console/console_program.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>

#include <cstdio>

#include "cli/command_texts.h"
#include "cli/exit_codes.h"
#include "cli/update_outcome.h"
#include "console/console_host.h"
#include "console/console_texts.h"
#include "console/json_report.h"
#include "gamedata/global_config.h"
#include "gamedata/setup_version.h"
#include "updater/build_settings.h"

namespace {

// The engine's progress callback is a plain function; the run has one program object.
ZVConsoleProgram* g_showingProgress = nullptr;

// Returns false once an interrupt was caught, which tells the engine to stop. With no registered
// object it still answers, but draws nothing.
bool ConsoleProgress(int percent, wxString message) {
    if (g_showingProgress) g_showingProgress->ShowProgress(percent, message);
    return !ZVConsoleHost::Interrupted();
}

// Writes the UTF-8 bytes and flushes at once, so "\r" redraws show immediately and the two streams
// keep the order of writing.
void Write(std::FILE* stream, const wxString& text) {
    const wxScopedCharBuffer bytes = text.utf8_str();
    std::fwrite(bytes.data(), 1, bytes.length(), stream);
    std::fflush(stream);
}

}  // namespace

ZVConsoleProgram::ZVConsoleProgram() { g_showingProgress = this; }

// Clears the pointer only if it still names this object.
ZVConsoleProgram::~ZVConsoleProgram() {
    if (g_showingProgress == this) g_showingProgress = nullptr;
}

// Normal output, and errors not going to the journal, are written as they are. Otherwise each line
// becomes its own tagged entry.
void ZVConsoleProgram::Print(const wxString& text, bool error, Priority priority) {
    ClearProgress();
    if (!error || !ZVConsoleHost::StandardErrorIsJournal()) {
        Write(error ? stderr : stdout, text);
        return;
    }
    // One journal entry a line, each with its priority, so that "journalctl -p err" finds the
    // failed runs and the lines that tell why.
    const wxString prefix = wxString::Format(wxT("<%d>"), static_cast<int>(priority));
    wxString tagged;
    size_t start = 0;
    // For example, with Priority::Error, "a\nb\n" becomes "<3>a\n<3>b\n". A trailing newline adds
    // no empty entry because the loop stops at the text's end, but "a\n\nb" yields an empty "<3>"
    // line. Empty text writes nothing.
    while (start < text.length()) {
        size_t end = text.find(wxT('\n'), start);
        if (end == wxString::npos) end = text.length();
        tagged << prefix << text.substr(start, end - start) << wxT("\n");
        start = end + 1;
    }
    Write(stderr, tagged);
}

// Adds a newline only when the text lacks one.
void ZVConsoleProgram::PrintBoxed(const wxString& text, const wxString& caption, bool error,
                                  Priority priority) {
    Print(wxT("[") + caption + wxT("]\n") + text + (text.EndsWith(wxT("\n")) ? wxT("") : wxT("\n")),
          error, priority);
}

// In JSON mode, informative texts go to standard error with their priority.
void ZVConsoleProgram::Inform(const wxString& text, const wxString& caption) {
    if (m_verbosity == ZVVerbosity::Quiet) return;
    // A newer program is the operator's to install.
    const Priority priority =
        caption == ZVCommandText::kNewSetupCaption ? Priority::Warning : Priority::Information;
    // Standard output carries the JSON document alone.
    PrintBoxed(text, caption, m_json, priority);
}

// Ignores verbosity: always standard error at Error priority.
void ZVConsoleProgram::Complain(const wxString& text, const wxString& caption) {
    PrintBoxed(text, caption, true, Priority::Error);
}

// In JSON mode, reports go to standard error. Debug-level lines carry the Debug priority and every
// other level carries Information.
void ZVConsoleProgram::Report(ZVVerbosity level, const wxString& line) {
    if (m_verbosity < level) return;
    Print(line + wxT("\n"), m_json,
          level == ZVVerbosity::Debug ? Priority::Debug : Priority::Information);
}

void ZVConsoleProgram::ShowUsage(wxCmdLineParser& parser) {
    Print(parser.GetUsageString(), false, Priority::Information);
}

// The caption is dropped, so only the text reaches standard output.
void ZVConsoleProgram::ShowAskedText(const wxString& text, const wxString&) {
    // Read by scripts: the text alone, whatever the verbosity.
    Print(text, false, Priority::Information);
}

// Without JSON, only the shared listing runs. With JSON, installed versions are refreshed only if
// the indexes were fetched.
void ZVConsoleProgram::ListConfiguredGames() {
    ZVCommandProgram::ListConfiguredGames();
    if (!m_json) return;
    // Whether a game needs an update is known only against this run's security indexes, which
    // a monitoring script asks for: they are fetched as an update run fetches them.
    ZVGameUpdater updater;
    updater.SetObserver(this);
    updater.SetProgress(0);
    wxString error;
    const int result = SettleResult(updater.FetchSecurityIndexes(ConsoleProgress, error));
    if (result == ZV_OK) {
        for (const auto& game : g_config->configuredGames) {
            if (game) game->RefreshInstalledVersions();
        }
    } else {
        const ZVUpdateOutcome outcome = ZVDescribeUpdateOutcome(result, error);
        Complain(outcome.text, outcome.caption);
        Fail(result == ZV_CANCELLED ? kExitCancelled : result);
    }
    // Printed even after a failed fetch. The listing is then told the indexes are unknown, so each
    // "needs_update" is null.
    Print(ZVJsonListing(result == ZV_OK), false, Priority::Information);
}

bool ZVConsoleProgram::ShowLicence() {
    // Asked for by name: shown even under -q.
    Print(wxT("[") + wxString(ZVCommandText::kLicenceTitle) + wxT("]\n") + g_config->GetEulaText(),
          false, Priority::Information);
    return true;
}

// The refusal goes to standard error at Error priority and records the usage exit code.
bool ZVConsoleProgram::AskForAgreement() {
    Print(ZVConsoleText::kAgreementNeeded, true, Priority::Error);
    Fail(kExitUsage);
    return false;
}

// Interrupts are caught and the folder's files are read only after the lock is held. Without the
// lock the method returns false and nothing else is done.
bool ZVConsoleProgram::OpenWorkingFolder() {
    // Held until the program ends: the console and the windowed program share a working
    // folder's lock, so that neither changes files under the other. A run that cannot take it
    // does nothing, and a scheduled one must say so in its exit code.
    if (!ZVTakeWorkingFolder(m_folderLock, *this)) return false;
    ZVConsoleHost::CatchInterrupts();
    ZVReadWorkingFolder();
    return true;
}

void ZVConsoleProgram::RefuseStart(const ZVStartRefusal& refusal) {
    Complain(refusal.text, refusal.caption);
    Fail(refusal.exitCode);
}

void ZVConsoleProgram::TellStartNotice(const wxString& text) {
    Inform(text, ZVCommandText::kStartupCaption);
}

// Every download started through the shared start-up gets this progress callback and the same
// interrupt settling as an update run.
int ZVConsoleProgram::RunWithProgress(const std::function<int(ProgressCallback)>& download) {
    return SettleResult(download(ConsoleProgress));
}

// The JSON report carries m_exitCode, which is the first recorded failure. That may be an earlier
// code than this result. Its games list is empty.
void ZVConsoleProgram::FirstCatalogueFailed(int result, const wxString& text) {
    Complain(text, ZVCommandText::kStartupCaption);
    HintAtReadOnlyFolder(result);
    Fail(result == ZV_CANCELLED ? kExitCancelled : result);
    if (m_json) {
        ZVUpdateReport report;
        report.result = m_exitCode;
        report.caption = ZVCommandText::kStartupCaption;
        report.text = text;
        Print(ZVJsonUpdate(report), false, Priority::Information);
    }
}

const std::vector<ZVCodeMeaning>& ZVConsoleProgram::ExitCodes() const { return ZVCodeMeanings(); }

// Only a code arriving while the exit code is still kExitOk is kept, so Fail(5) followed by
// Fail(2) leaves 5.
void ZVConsoleProgram::Fail(int code) {
    // The first failure is the one a script reads; later actions' failures are on standard error.
    if (m_exitCode == kExitOk) m_exitCode = code;
}

// For example, an interrupt followed by a broken download becomes ZV_CANCELLED. ZV_OK and
// ZV_NOTHING_TO_UPDATE stay as they are.
int ZVConsoleProgram::SettleResult(int result) const {
    // An interrupt may break a socket wait before the next block's cancel check: whatever that
    // made of the download, the run was cancelled.
    if (ZVConsoleHost::Interrupted() && result != ZV_OK && result != ZV_NOTHING_TO_UPDATE) {
        return ZV_CANCELLED;
    }
    return result;
}

// Resets per-run game tracking: one flag per configured game, all false, and no current game.
// OnStep fills these in while the updater runs.
void ZVConsoleProgram::RunUpdate() {
    for (const auto& game : g_config->configuredGames) {
        if (game) game->RefreshInstalledVersions();
    }
    m_gameSteps.assign(g_config->configuredGames.size(), false);
    m_currentGame = -1;
    ZVGameUpdater updater;
    updater.SetObserver(this);
    updater.SetSelfUpdateAllowed(false);
    updater.SetProgress(0);
    wxString error;
    const int result = SettleResult(updater.RunUpdate(ConsoleProgress, error));
    const ZVUpdateOutcome outcome = ZVDescribeUpdateOutcome(result, error);
    const bool succeeded = result == ZV_OK || result == ZV_NOTHING_TO_UPDATE;
    // ZV_OK and ZV_NOTHING_TO_UPDATE map to kExitOk and ZV_CANCELLED maps to kExitCancelled. Any
    // other result is used as the code itself.
    const int code = succeeded ? kExitOk : result == ZV_CANCELLED ? kExitCancelled : result;
    if (succeeded) {
        Inform(outcome.text, outcome.caption);
    } else {
        Complain(outcome.text, outcome.caption);
        HintAtReadOnlyFolder(result);
        Fail(code);
    }
    // The JSON report uses this run's code, not the first failure that Fail kept.
    if (m_json) {
        ZVUpdateReport report;
        report.result = code;
        report.caption = outcome.caption;
        report.text = outcome.text;
        report.newerSetup = m_newerSetup;
        report.games = GameOutcomes(result);
        Print(ZVJsonUpdate(report), false, Priority::Information);
    }
}

// Decides each game's outcome. For example, with three games where a failed run stopped on index
// 1: index 0, started and no longer needing an update, is Updated; index 1 is Failed; index 2,
// never started and still needing one, is NotUpdated. A null entry counts as not needing an
// update.
std::vector<ZVGameOutcome> ZVConsoleProgram::GameOutcomes(int result) const {
    const bool failed = result != ZV_OK && result != ZV_NOTHING_TO_UPDATE;
    std::vector<ZVGameOutcome> outcomes;
    for (size_t i = 0; i < g_config->configuredGames.size(); ++i) {
        const ZVConfiguredGame* game = g_config->configuredGames[i].get();
        // The bounds check covers calls where m_gameSteps was never sized for this configuration.
        const bool started = i < m_gameSteps.size() && m_gameSteps[i];
        if (!game || !game->NeedsUpdate()) {
            outcomes.push_back(started ? ZVGameOutcome::Updated : ZVGameOutcome::UpToDate);
        } else if (failed && static_cast<int>(i) == m_currentGame) {
            outcomes.push_back(ZVGameOutcome::Failed);
        } else {
            outcomes.push_back(ZVGameOutcome::NotUpdated);
        }
    }
    return outcomes;
}

// Acts only for result codes inside the range ZV_ZV_DIR_FAILED..ZV_CONVERT_SERVER_FAILED or equal
// to ZV_CANNOT_WRITE, and only under the service manager. The folder checked is the current game's
// path, or "." when there is none. In the message, "." is replaced by the absolute working
// directory.
void ZVConsoleProgram::HintAtReadOnlyFolder(int result) {
    const bool written = (result >= ZV_ZV_DIR_FAILED && result <= ZV_CONVERT_SERVER_FAILED) ||
                         result == ZV_CANNOT_WRITE;
    if (!written || !ZVConsoleHost::RunsUnderServiceManager()) return;
    wxString folder = wxT(".");
    if (m_currentGame >= 0 &&
        static_cast<size_t>(m_currentGame) < g_config->configuredGames.size()) {
        if (const ZVConfiguredGame* game = g_config->configuredGames[m_currentGame].get())
            folder = game->path;
    }
    if (!ZVConsoleHost::IsOnReadOnlyFileSystem(folder)) return;
    if (folder == wxT(".")) folder = wxGetCwd();
    // Read as a permission problem, it sends the operator to check ownership, which is fine.
    Print(wxString::Format(ZVConsoleText::kReadOnlyToServiceFormat, folder), true, Priority::Error);
}

void ZVConsoleProgram::OnStep(Step step, const wxString& subject) {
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
        // Matches the subject against "abbreviation path" and marks the first match not yet
        // started. Two identical entries are therefore marked in turn by two Game steps.
        case Step::Game:
            Report(ZVVerbosity::Detailed, ZVConsoleText::kStepGame + subject);
            for (size_t i = 0; i < g_config->configuredGames.size(); ++i) {
                const ZVConfiguredGame* game = g_config->configuredGames[i].get();
                if (game && game->abbreviation + wxT(" ") + game->path == subject &&
                    i < m_gameSteps.size() && !m_gameSteps[i]) {
                    m_gameSteps[i] = true;
                    m_currentGame = static_cast<int>(i);
                    break;
                }
            }
            break;
    }
}

// Kept for the candidate and download lines that follow. An empty proxy adds no proxy text to
// them.
void ZVConsoleProgram::OnConnecting(const wxString&, const wxString& proxy) {
    m_candidateProxy = proxy;
}

// For example, with a proxy set and status 200, the line reads: "Trying " + url + " through proxy
// " + proxy + ": 200".
void ZVConsoleProgram::OnCandidate(const wxString& url, int status) {
    const wxString answer =
        status > 0 ? wxString::Format(wxT("%d"), status) : wxString(ZVConsoleText::kNoAnswer);
    const wxString through =
        m_candidateProxy.empty() ? wxString() : ZVConsoleText::kThroughProxy + m_candidateProxy;
    Report(ZVVerbosity::Debug, ZVConsoleText::kTrying + url + through + wxT(": ") + answer);
}

void ZVConsoleProgram::OnDownloadEnd(const wxString& url, int result) {
    // The URL is the last candidate asked, so the proxy is the one it went through.
    const wxString through =
        m_candidateProxy.empty() ? wxString() : ZVConsoleText::kThroughProxy + m_candidateProxy;
    if (result == ZV_OK) {
        Report(ZVVerbosity::Verbose, ZVConsoleText::kDownloaded + url + through);
    } else {
        Report(ZVVerbosity::Verbose,
               wxString::Format(ZVConsoleText::kDownloadFailedFormat, result) + url + through);
    }
}

// The version is stored for the JSON report's "newer_setup". The wording depends on whether this
// build can replace itself.
void ZVConsoleProgram::OnNewSetupAvailable(int versionCode) {
    m_newerSetup = versionCode;
    const char* format = ZVBuild::SelfUpdates() ? ZVConsoleText::kNewSetupFormat
                                                : ZVCommandText::kPackagedSetupFormat;
    Inform(wxString::Format(format, ZVSetupVersionText(versionCode)),
           ZVCommandText::kNewSetupCaption);
}

// Draws nothing under Quiet or off a terminal. An empty status keeps the previous one, and percent
// is clamped to 0–100.
void ZVConsoleProgram::ShowProgress(int percent, const wxString& status) {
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

// Blanks the drawn width and returns to column 0 before other text is written.
void ZVConsoleProgram::ClearProgress() {
    if (!m_progressShown) return;
    m_progressShown = false;
    Write(stderr, wxT("\r") + wxString(wxT(' '), m_progressWidth) + wxT("\r"));
    m_progressWidth = 0;
}
