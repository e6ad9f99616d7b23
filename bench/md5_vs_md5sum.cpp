// ZVMd5::FileDigest against the system's md5sum on the same file, side by side.
//   md5_vs_md5sum <file> [runs]
// Prints both best times, their ratio (ours / md5sum) and this process's peak memory, which must
// not grow with the file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/init.h>

#include "base/md5.h"
#include "bench/bench_timing.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file> [runs]\n", argv[0]);
        return 2;
    }
    wxInitializer initializer;
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;

    wxString digest;
    const double ours = ZVBench::BestSeconds(
        runs, [&] { digest = ZVMd5().FileDigest(wxString::FromUTF8(path.c_str())); });
    const long peak = ZVBench::PeakRssKiB();
    const double theirs = ZVBench::BestShellSeconds(runs, "md5sum '" + path + "' >/dev/null");
    if (digest.empty() || theirs < 0) {
        std::fprintf(stderr, "digest failed\n");
        return 1;
    }
    std::printf("file %s\n", path.c_str());
    std::printf("digest %s\n", digest.utf8_str().data());
    std::printf("FileDigest %.3f s   md5sum %.3f s   ratio %.3f\n", ours, theirs, ours / theirs);
    std::printf("peak_rss_kib %ld\n", peak);
    return 0;
}
