#include "console/console_run.h"

#include <wx/log.h>

#include <memory>

#include "cli/command_line.h"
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
    std::unique_ptr<ZVGlobalConfig> config(new ZVGlobalConfig);
    // Read only once the working folder is locked: --help, --version, --codes and -e need
    // none of its files.
    g_config = config.get();

    const ZVCommandEnd end = ZVRunCommandActions(program, argc, argv);
    g_config = nullptr;
    ZVConsoleHost::RunEnded();
    if (end == ZVCommandEnd::BadCommandLine) return kExitUsage;
    return program.ExitCode();
}
