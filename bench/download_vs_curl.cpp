// DownloadFile against curl fetching the same file from a real nginx on loopback.
//   download_vs_curl <MiB> [runs] [paced-KiB]
// With the engine's block pauses at zero this measures the transfer itself (best wall time of
// `runs`, ratio ours / curl and ours / curl whose file is made as durable as ours, processor time,
// peak memory, which must not grow with the file); then, with the real pauses, the rate of a
// paced download of paced-KiB (the pauses bound it to about 40 KB/s).
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "bench/bench_timing.h"
#include "gamedata/global_config.h"
#include "support/nginx_fixture.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"
#include "updater/transport/pacing.h"

namespace {

// Processor time (user and system) of this process or of its waited-for children, in seconds.
double ProcessorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const long mib = argc > 1 ? std::atol(argv[1]) : 16;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const long pacedKib = argc > 3 ? std::atol(argv[3]) : 0;
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk() || mib < 1 || runs < 1) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();
    g_config = new ZVGlobalConfig;

    TempDir served;
    TempDir work(true);
    ZVBench::WriteNoise(served / "big.bin", static_cast<size_t>(mib) << 20);
    ZVBench::WriteNoise(served / "paced.bin", static_cast<size_t>(pacedKib) << 10);
    NginxServer nginx(served.path());
    const std::string url = nginx.BaseUrl("file1/big.bin");
    wxArrayString candidates;
    candidates.Add(wxString::FromUTF8(url));

    // Instant until the paced run, which pauses as the program does.
    std::optional<ZVScopedPacing> instant(
        std::in_place, [](unsigned long) {}, [] {});
    int result = 0;
    wxString error;
    const auto download = [&] {
        ZVGameUpdater updater;
        result |= updater.DownloadFile(&candidates, wxT("ours.bin"), nullptr, 10, error);
    };
    const std::string curl = "curl -sf -o curl.bin '" + url + "'";
    // The same written as DownloadFile writes it: beside, flushed, moved over, directory flushed.
    const std::string durableCurl = "curl -sf -o curl.new '" + url +
                                    "' && sync curl.new && mv -f curl.new durable.bin && sync .";
    bool curlFailed = false;
    const auto fetch = [&] { curlFailed = std::system(curl.c_str()) != 0 || curlFailed; };
    const auto fetchDurably = [&] {
        curlFailed = std::system(durableCurl.c_str()) != 0 || curlFailed;
    };
    // Taking turns, each after a sync, so that neither pays for the other's data still on its way
    // to the disk; processor time beside wall time, since other users of the machine blur the
    // latter (curl's is its child process's, start included).
    double ours = 1e30, theirs = 1e30, durable = 1e30, oursWork = 1e30, theirsWork = 1e30;
    for (int run = 0; run < runs; ++run) {
        sync();
        double start = ProcessorSeconds(RUSAGE_SELF);
        ours = std::min(ours, ZVBench::BestSeconds(1, download));
        oursWork = std::min(oursWork, ProcessorSeconds(RUSAGE_SELF) - start);
        sync();
        start = ProcessorSeconds(RUSAGE_CHILDREN);
        theirs = std::min(theirs, ZVBench::BestSeconds(1, fetch));
        theirsWork = std::min(theirsWork, ProcessorSeconds(RUSAGE_CHILDREN) - start);
        sync();
        durable = std::min(durable, ZVBench::BestSeconds(1, fetchDurably));
    }
    const long peak = ZVBench::PeakRssKiB();
    if (result != 0 || curlFailed || work.Read("ours.bin") != work.Read("curl.bin") ||
        work.Read("durable.bin") != work.Read("curl.bin")) {
        std::fprintf(stderr, "download failed: %d %s\n", result, error.utf8_str().data());
        return 1;
    }
    std::printf("file %ld MiB\n", mib);
    std::printf("DownloadFile %.3f s   curl %.3f s   ratio %.2f\n", ours, theirs, ours / theirs);
    std::printf("DownloadFile %.3f s   curl written durably %.3f s   ratio %.2f\n", ours, durable,
                ours / durable);
    std::printf("processor time: DownloadFile %.3f s   curl %.3f s   ratio %.2f\n", oursWork,
                theirsWork, oursWork / theirsWork);
    std::printf("peak_rss_kib %ld\n", peak);

    if (pacedKib > 0) {
        instant.reset();
        wxArrayString paced;
        paced.Add(wxString::FromUTF8(nginx.BaseUrl("file1/paced.bin")));
        const double seconds = ZVBench::BestSeconds(1, [&] {
            ZVGameUpdater updater;
            result |= updater.DownloadFile(&paced, wxT("paced.bin"), nullptr, 10, error);
        });
        if (result != 0) return 1;
        std::printf("paced %ld KiB in %.2f s: %.1f KB/s\n", pacedKib, seconds,
                    pacedKib * 1024 / 1000.0 / seconds);
    }
    delete g_config;
    return 0;
}
