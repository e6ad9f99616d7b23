// Runs zvsetup-console as a child process in a working directory of the test's choosing: its
// standard output and standard error apart, its exit code, and optionally standard error on a
// pseudo-terminal (as an operator at a terminal sees it).
#pragma once

#include <string>
#include <vector>

struct ConsoleLaunch {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;  // "NAME=value", added to the test's own
    bool terminal = false;                 // standard error on a pseudo-terminal
    std::string program;                   // empty: the test build of the program
};

struct ConsoleOutcome {
    int code = -1;  // the exit code; -1 when the child did not exit by itself
    std::string out;
    std::string err;
};

// The child's temporary files (TMPDIR) go to <scratch>/tmp, its captured streams to <scratch>.
ConsoleOutcome RunConsole(const std::string& workDir, const std::string& scratch,
                          const ConsoleLaunch& launch);
