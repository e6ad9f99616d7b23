#include "console/console_program.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <memory>

#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "console/console_host.h"
#include "console/console_output.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "updater/game_updater.h"

namespace {

// The framework's complaints never mix with the results and errors an operator's script reads;
// the program's own texts tell every failure. In place for the object's lifetime.
class ZVFrameworkLog : public wxLog {
public:
    explicit ZVFrameworkLog(ZVConsoleOutput& output)
        : m_output(output), m_previous(wxLog::SetActiveTarget(this)) {}
    ~ZVFrameworkLog() override { wxLog::SetActiveTarget(m_previous); }

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override {
        m_output.ReportFrameworkMessage(text);
    }

private:
    ZVConsoleOutput& m_output;
    wxLog* const m_previous;
};

}  // namespace

int ZVConsoleRun(int argc, wxChar** argv) {
    ZVConsoleOutput output;
    const ZVFrameworkLog log(output);
    // Held until the program ends: the console and the windowed program share a working
    // folder's lock, so that neither changes files under the other. A run that cannot take it
    // does nothing, and a scheduled one must say so in its exit code.
    ZVFolderLock lock;
    switch (ZVLockWorkingFolder(lock)) {
        case ZVFolderLock::Outcome::Acquired:
            break;
        case ZVFolderLock::Outcome::HeldByAnother:
            output.Complain(ZVCommandText::kAlreadyRunning, ZVCommandText::kAlreadyRunningCaption);
            return kExitHeld;
        case ZVFolderLock::Outcome::Failed:
            output.Complain(ZVCommandText::kLockRefused, ZVCommandText::kLockRefusedCaption);
            return kExitCannotLock;
    }
    ZVConsoleHost::CatchInterrupts();

    std::unique_ptr<ZVGlobalConfig> config(new ZVGlobalConfig);
    g_config = config.get();
    ZVGameUpdater::ForgetUntrustedCatalogue();
    g_config->ReadCatalogue(ZVDataFile::kCatalogue);
    g_config->ReadUserList(ZVDataFile::kUserList);

    const ZVCommandEnd end = ZVRunCommandActions(output, argc, argv);
    g_config = nullptr;
    ZVConsoleHost::RunEnded();
    if (end == ZVCommandEnd::BadCommandLine) return kExitUsage;
    return output.ExitCode();
}
