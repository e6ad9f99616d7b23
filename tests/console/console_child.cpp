/*
 * Starts the console program as a child with a filtered environment and a chosen working
 * directory, captures its standard output and standard error in files under the scratch folder,
 * and reads them back with the exit code into a ConsoleOutcome. Windows uses CreateProcessW with
 * inherited file handles and strips the carriage return of each "\r\n" from what it reads. Other
 * hosts fork and execve, and can give standard error a pseudo-terminal whose output the parent
 * reads from the master side. On both hosts the same variables are dropped and the child's
 * temporary folder is scratch/tmp.
 */
#include "console_child.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// A file that cannot be opened yields an empty string rather than an error.
std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test's environment loses what would reach outside the test: a display, a proxy.
bool KeptForTheChild(const std::string& name) {
    return name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "TMPDIR" && name != "TMP" &&
           name != "TEMP" && name != "http_proxy" && name != "HTTP_PROXY";
}

}  // namespace

#if defined(_WIN32)

#include <windows.h>

#include <filesystem>
#include <vector>

#include <wx/string.h>

namespace {

// What the program writes on one host must read the same on the other: Windows' text mode ends
// its lines with "\r\n".
std::string WithNewlines(std::string text) {
    // Only the '\r' of each pair goes, so "a\r\nb" becomes "a\nb"; a lone '\r' is kept.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

}  // namespace

ConsoleOutcome RunConsole(const std::string& workDir, const std::string& scratch,
                          const ConsoleLaunch& launch) {
    // A terminal run throws here instead of quietly sending standard error to a file.
    if (launch.terminal) throw std::runtime_error("no pseudo-terminal on this host");
    // Files of their own for every run: the last run's handles may outlive its end for a moment
    // under Wine, and a stream that could not be opened must not read back as the last run's.
    static int runs = 0;
    // The count spans every call in this process, so the second call writes console-2.out and
    // console-2.err.
    const std::string stem = scratch + "console-" + std::to_string(++runs);
    const std::string outFile = stem + ".out";
    const std::string errFile = stem + ".err";
    // The child's TMP and TEMP point here, so the folder must exist before the child starts.
    std::filesystem::create_directories(scratch + "tmp");

    // The environment block: NAME=value strings, each ended by a zero, the block by another.
    std::wstring block;
    if (wchar_t* own = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = own; *entry; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            // The search starts at 1 because some Windows entries begin with '=': for "=C:=C:\x"
            // equals is 3 and the name is "=C:".
            const size_t equals = text.find(L'=', 1);
            const std::string name = wxString(text.substr(0, equals)).ToStdString();
            if (KeptForTheChild(name)) block += text + L'\0';
        }
        FreeEnvironmentStringsW(own);
    }
    const std::string tmp = scratch + "tmp";
    // The host's TMP and TEMP were dropped above, so these two are the only ones unless the launch
    // adds its own.
    std::vector<std::string> added{"TMP=" + tmp, "TEMP=" + tmp};
    added.insert(added.end(), launch.environment.begin(), launch.environment.end());
    for (const std::string& entry : added)
        block += wxString::FromUTF8(entry).ToStdWstring() + L'\0';
    // This extra zero ends the whole block, which CREATE_UNICODE_ENVIRONMENT makes the child read
    // as wide characters.
    block += L'\0';

    // Each part goes in double quotes, so an argument that holds spaces reaches the child as one
    // argument.
    std::wstring command =
        L"\"" +
        wxString::FromUTF8(launch.program.empty() ? ZV_CONSOLE_UNDER_TEST : launch.program)
            .ToStdWstring() +
        L"\"";
    for (const std::string& argument : launch.arguments)
        command += L" \"" + wxString::FromUTF8(argument).ToStdWstring() + L"\"";

    // The handles are inheritable, and the child receives them because CreateProcessW is called
    // with handle inheritance on.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto open = [&](const std::string& file) {
        return CreateFileW(wxString::FromUTF8(file).ToStdWstring().c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    };
    // CREATE_ALWAYS truncates a file of the same name.
    HANDLE out = open(outFile), err = open(errFile);
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot make the files for the program's output");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // The child gets no standard input rather than the parent's.
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring dir = wxString::FromUTF8(workDir).ToStdWstring();
    // The command buffer is passed writable because CreateProcessW may change it.
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, &block[0],
                                        dir.c_str(), &startup, &process);
    // The parent's copies close whether or not the start succeeded; a started child keeps its own
    // inherited copies.
    CloseHandle(out);
    CloseHandle(err);
    if (!started) throw std::runtime_error("cannot start the console program");
    // There is no time limit: a child that never ends stops the test here.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ConsoleOutcome outcome;
    outcome.code = static_cast<int>(code);
    outcome.out = WithNewlines(Slurp(outFile));
    outcome.err = WithNewlines(Slurp(errFile));
    return outcome;
}

#else

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "support/child_environment.h"

ConsoleOutcome RunConsole(const std::string& workDir, const std::string& scratch,
                          const ConsoleLaunch& launch) {
    // Fixed names: each run truncates the files the previous run left.
    const std::string outFile = scratch + "console.out";
    const std::string errFile = scratch + "console.err";
    // An existing folder is left as it is.
    mkdir((scratch + "tmp").c_str(), 0700);
    std::vector<std::string> argv{launch.program.empty() ? ZV_CONSOLE_UNDER_TEST : launch.program};
    argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> added{"TMPDIR=" + scratch + "tmp"};
    added.insert(added.end(), launch.environment.begin(), launch.environment.end());
    std::vector<std::string> env = ChildEnvironment(KeptForTheChild, added);
    // The argument and environment arrays are built before fork, so the child allocates nothing
    // before execve.
    std::vector<char*> argp = ExecPointers(argv);
    std::vector<char*> envp = ExecPointers(env);

    int master = -1, slave = -1;
    // Without a terminal, master and slave stay -1.
    if (launch.terminal && openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // When a file cannot be opened, the child keeps the parent's stream on that descriptor.
        if (out >= 0) dup2(out, 1);
        const int err =
            launch.terminal ? slave : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, 0);
        if (master >= 0) close(master);
        // 252 marks a working directory that could not be entered; 251 below marks a program that
        // could not be executed.
        if (chdir(workDir.c_str()) != 0) _exit(252);
        execve(argp[0], argp.data(), envp.data());
        _exit(251);
    }
    ConsoleOutcome outcome;
    if (launch.terminal) {
        // With the parent's slave copy closed, reading the master fails once the child's side
        // closes, which ends the loop.
        close(slave);
        char buffer[4096];
        // Until the child's end closes the terminal (EIO).
        for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) {
            // Everything the terminal received, carriage returns included, is kept as standard
            // error.
            outcome.err.append(buffer, static_cast<size_t>(got));
        }
        close(master);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal leaves code at -1.
    if (WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
    outcome.out = Slurp(outFile);
    // On a terminal run err already holds what the master gave, and no err file was written.
    if (!launch.terminal) outcome.err = Slurp(errFile);
    return outcome;
}

#endif
