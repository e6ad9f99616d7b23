#include "support/update_child.h"

#include <sstream>

namespace {

// The driver's "steps <n>" and "moves <n> ..." lines on its standard error.
void ReadStepsLine(const std::string& line, ChildOutcome& outcome) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "steps") words >> outcome.steps;
    if (word != "moves") return;
    for (unsigned long step; words >> step;) outcome.moveSteps.push_back(step);
}

}  // namespace

// Only the engine tests, which build the driver, run it.
#if defined(_WIN32) && defined(ZV_UPDATE_DRIVER)

#include <wx/arrstr.h>
#include <wx/utils.h>

ChildOutcome RunUpdateChild(const ChildRun& run) {
    const wxString command = wxString::Format(
        wxT("\"%s\" %s %lu %d %lu %s"), wxString::FromUTF8(ZV_UPDATE_DRIVER),
        wxString::FromUTF8(run.baseUrl), run.paceScale, run.serverTimeoutSeconds, run.killAtStep,
        run.publisherKey.empty() ? wxString(wxT("-")) : wxString::FromUTF8(run.publisherKey));
    wxExecuteEnv environment;
    environment.cwd = wxString::FromUTF8(run.workDir);
    wxArrayString output, errors;
    const long code =
        wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE, &environment);
    ChildOutcome outcome;
    // The driver's TerminateProcess at its kill point ends it with this code.
    outcome.killed = code == 137;
    if (!outcome.killed) outcome.result = static_cast<int>(code);
    for (const wxString& line : output)
        outcome.output += line.utf8_str().data() + std::string("\n");
    for (const wxString& line : errors) {
        ReadStepsLine(line.utf8_str().data(), outcome);
    }
    return outcome;
}

#elif defined(ZV_UPDATE_DRIVER)

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/child_environment.h"
#include "support/temp_dir.h"

ChildOutcome RunUpdateChild(const ChildRun& run) {
    // Beside the working directory, which may be one the child cannot write to.
    std::string outputFile = run.workDir;
    while (!outputFile.empty() && outputFile.back() == '/') outputFile.pop_back();
    outputFile += ".driver-output";
    const std::string scale = std::to_string(run.paceScale);
    const std::string timeout = std::to_string(run.serverTimeoutSeconds);
    const std::string dieAt = std::to_string(run.killAtStep);
    const std::string key = run.publisherKey.empty() ? "-" : run.publisherKey;
    const std::string stepsFile = outputFile + "-steps";
    // A temporary folder of the child's own, removed with everything in it: a run killed in the
    // middle of a zipped download cannot remove its temporary archive, which would otherwise stay
    // behind in /tmp after every test run.
    const TempDir childTemp;
    if (run.userId >= 0 && chown(childTemp.path().c_str(), run.userId, run.userId) != 0)
        throw std::runtime_error("cannot hand the child its temporary folder " + childTemp.path());
    std::vector<std::string> variables = ChildEnvironment(
        [](const std::string& name) { return name != "TMPDIR"; }, {"TMPDIR=" + childTemp.path()});
    const std::vector<char*> environment = ExecPointers(variables);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, 1);
        const int err = open(stepsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        if (run.fileSizeLimit > 0) {
            rlimit limit{static_cast<rlim_t>(run.fileSizeLimit),
                         static_cast<rlim_t>(run.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (run.userId >= 0 && (setgid(run.userId) != 0 || setuid(run.userId) != 0)) _exit(253);
        if (chdir(run.workDir.c_str()) != 0) _exit(252);
        execle(ZV_UPDATE_DRIVER, ZV_UPDATE_DRIVER, run.baseUrl.c_str(), scale.c_str(),
               timeout.c_str(), dieAt.c_str(), key.c_str(), static_cast<char*>(nullptr),
               environment.data());
        _exit(251);
    }
    ChildOutcome outcome;
    int status = 0;
    // Bounded: a driver that hangs is killed after two minutes and counted as a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            throw std::runtime_error("update driver did not end");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFSIGNALED(status)) {
        outcome.killed = WTERMSIG(status) == SIGKILL;
    } else if (WIFEXITED(status)) {
        outcome.result = WEXITSTATUS(status);
    }
    std::ifstream in(outputFile);
    std::stringstream text;
    text << in.rdbuf();
    outcome.output = text.str();
    std::remove(outputFile.c_str());
    std::ifstream errors(stepsFile);
    for (std::string line; std::getline(errors, line);) {
        ReadStepsLine(line, outcome);
    }
    errors.close();
    std::remove(stepsFile.c_str());
    return outcome;
}

#endif
