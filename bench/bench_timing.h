// Small timing helpers shared by the benchmark tools: best wall time of a few runs, the time of a
// shell pipeline run the same way, and the process's peak memory.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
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

// A file of pseudo-random bytes (the same for the same size), which compresses to nothing.
inline void WriteNoise(const std::string& file, size_t size) {
    std::ofstream out(file, std::ios::binary);
    unsigned state = 2463534242u;
    std::string block(64 * 1024, '\0');
    for (size_t done = 0; done < size; done += block.size()) {
        for (char& c : block)
            c = static_cast<char>(
                (state ^= state << 13, state ^= state >> 17, state ^= state << 5));
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - done)));
    }
}

// Peak resident memory of this process (children not counted), in KiB.
inline long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace ZVBench
