#include "console/console_run.h"

#include <wx/log.h>

#include <memory>

#include "cli/command_line.h"
#include "cli/command_texts.h"
#include "cli/internal_error.h"
#include "console/console_host.h"
#include "console/console_program.h"
#include "gamedata/global_config.h"

namespace {

// The framework's complaints never mix with the results and errors an operator's script reads;
// the program's own texts tell every failure. In place for the object's lifetime.
class ZVFrameworkLog : public wxLog {
public:
    explicit ZVFrameworkLog(ZVConsoleProgram& output)
        : m_output(output), m_previous(wxLog::SetActiveTarget(this)) {}
    ~ZVFrameworkLog() override { wxLog::SetActiveTarget(m_previous); }

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override {
        m_output.ReportFrameworkMessage(text);
    }

private:
    ZVConsoleProgram& m_output;
    wxLog* const m_previous;
};

}  // namespace

int ZVConsoleRun(int argc, wxChar** argv) {
    ZVConsoleProgram program;
    const ZVFrameworkLog log(program);
    std::unique_ptr<ZVGlobalConfig> config;
    int code = kExitInternalError;
    // The console program's one boundary: nothing below it catches. An exception stops the run
    // where it stood, and what it was doing is left as a killed run leaves it, which the next
    // run in the folder copes with.
    try {
        // Read only once the working folder is locked: --help, --version, --codes and -e need
        // none of its files.
        config.reset(new ZVGlobalConfig);
        g_config = config.get();
        const ZVCommandEnd end = ZVRunCommandActions(program, argc, argv);
        code = end == ZVCommandEnd::BadCommandLine ? kExitUsage : program.ExitCode();
    } catch (...) {
        program.Complain(ZVInternalErrorText(std::current_exception()),
                         ZVCommandText::kInternalErrorCaption);
    }
    g_config = nullptr;
    ZVConsoleHost::RunEnded();
    return code;
}
