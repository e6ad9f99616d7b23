#include "console_child.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test's environment without what would reach outside the test: a display, a proxy.
std::vector<std::string> ChildEnvironment(const std::string& scratch,
                                          const std::vector<std::string>& added) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "TMPDIR" ||
            name == "http_proxy" || name == "HTTP_PROXY") {
            continue;
        }
        env.push_back(text);
    }
    env.push_back("TMPDIR=" + scratch + "tmp");
    env.insert(env.end(), added.begin(), added.end());
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ConsoleOutcome RunConsole(const std::string& workDir, const std::string& scratch,
                          const ConsoleLaunch& launch) {
    const std::string outFile = scratch + "console.out";
    const std::string errFile = scratch + "console.err";
    mkdir((scratch + "tmp").c_str(), 0700);
    std::vector<std::string> argv{launch.program.empty() ? ZV_CONSOLE_UNDER_TEST : launch.program};
    argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> env = ChildEnvironment(scratch, launch.environment);
    std::vector<char*> argp = Pointers(argv);
    std::vector<char*> envp = Pointers(env);

    int master = -1, slave = -1;
    if (launch.terminal && openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, 1);
        const int err =
            launch.terminal ? slave : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, 0);
        if (master >= 0) close(master);
        if (chdir(workDir.c_str()) != 0) _exit(252);
        execve(argp[0], argp.data(), envp.data());
        _exit(251);
    }
    ConsoleOutcome outcome;
    if (launch.terminal) {
        close(slave);
        char buffer[4096];
        // Until the child's end closes the terminal (EIO).
        for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) {
            outcome.err.append(buffer, static_cast<size_t>(got));
        }
        close(master);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
    outcome.out = Slurp(outFile);
    if (!launch.terminal) outcome.err = Slurp(errFile);
    return outcome;
}
