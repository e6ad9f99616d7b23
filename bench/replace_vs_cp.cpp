// Replacing a file whole through the program's replacement class against what a careful shell
// does for the same: `cp` beside the target, `sync` of the copy, `mv` over the target.
//   replace_vs_cp <MiB> [runs]
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/file_replacement.h"
#include "bench/bench_timing.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
    const long mib = argc > 1 ? std::atol(argv[1]) : 32;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk() || mib < 1 || runs < 1) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);

    TempDir work(true);
    ZVBench::WriteNoise(work / "source.bin", static_cast<size_t>(mib) << 20);
    ZVBench::WriteNoise(work / "ours.bin", 1024);
    ZVBench::WriteNoise(work / "theirs.bin", 1024);
    bool failed = false;
    const double ours = ZVBench::BestSeconds(runs, [&] {
        if (!ZVReplaceFileWithCopy(wxT("source.bin"), wxT("ours.bin"))) failed = true;
    });
    const double theirs = ZVBench::BestShellSeconds(
        runs, "cp source.bin theirs.new && sync theirs.new && mv theirs.new theirs.bin");
    if (failed || theirs < 0 || work.Read("ours.bin") != work.Read("source.bin") ||
        work.Read("theirs.bin") != work.Read("source.bin")) {
        std::fprintf(stderr, "replace failed\n");
        return 1;
    }
    std::printf("file %ld MiB, best of %d\n", mib, runs);
    std::printf("replace %.3f s   cp+sync+mv %.3f s   ratio %.2f\n", ours, theirs, ours / theirs);
    return 0;
}
