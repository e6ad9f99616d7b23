// Small timing helpers shared by the benchmark tools: best wall time of a few runs, the time of a
// shell pipeline run the same way, and the process's peak memory.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include <sys/resource.h>

namespace ZVBench {

// Best of `runs` wall-clock times, in seconds; the first run warms the page cache as well.
inline double BestSeconds(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

// Runs a shell command `runs` times and gives the best time; -1 when it failed.
inline double BestShellSeconds(int runs, const std::string& command) {
    bool failed = false;
    const double best = BestSeconds(runs, [&] {
        if (std::system(command.c_str()) != 0) failed = true;
    });
    return failed ? -1.0 : best;
}

// Peak resident memory of this process (children not counted), in KiB.
inline long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace ZVBench
