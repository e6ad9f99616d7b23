// The windowless update driver (tests/driver) run as a child process in a working directory of
// the test's choosing, against a server's six prefixes, optionally killed part-way.
#pragma once

#include <string>
#include <vector>

struct ChildOutcome {
    bool killed = false;                   // ended by the test's SIGKILL (not by finishing first)
    int result = -1;                       // the run's result code when it finished
    std::string output;                    // what it printed: "<result> <error text>"
    unsigned long steps = 0;               // the steps a finished run took (see tests/driver)
    std::vector<unsigned long> moveSteps;  // those that were a file replacement's move
};

struct ChildRun {
    std::string workDir;           // its working directory (zvgame.htm, zvuser.htm)
    std::string baseUrl;           // the server; the driver appends "file1/" .. "security3/"
    unsigned long paceScale = 0;   // microseconds per paced millisecond
    int serverTimeoutSeconds = 0;  // 0: the program's own
    unsigned long killAtStep = 0;  // the child kills itself at this step; 0: let it finish
    // The publisher key (64 hex digits) the child checks signatures with; empty: none, as a
    // build without keys.
    std::string publisherKey{};
    // Applied to the child before it starts: a limit on the size of any file it writes (bytes,
    // 0 = none) and a user id to run as (-1 = the test's own).
    long fileSizeLimit = 0;
    int userId = -1;
};

ChildOutcome RunUpdateChild(const ChildRun& run);
