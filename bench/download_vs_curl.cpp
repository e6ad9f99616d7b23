// DownloadFile against curl fetching the same file from a real nginx on loopback.
//   download_vs_curl <MiB> [runs] [paced-KiB]
// With the engine's block pauses at zero this measures the transfer itself (best wall time of
// `runs`, ratio ours / curl, peak memory, which must not grow with the file); then, with the real
// pauses, the rate of a paced download of paced-KiB (the pauses bound it to about 40 KB/s).
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/bench_timing.h"
#include "gamedata/global_config.h"
#include "support/nginx_fixture.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"
#include "updater/pacing.h"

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

    ZVPacing::SetHooks([](unsigned long) {}, [] {});
    int result = 0;
    wxString error;
    const double ours = ZVBench::BestSeconds(runs, [&] {
        ZVGameUpdater updater;
        result |= updater.DownloadFile(&candidates, wxT("ours.bin"), nullptr, 10, error);
    });
    const long peak = ZVBench::PeakRssKiB();
    const double theirs = ZVBench::BestShellSeconds(runs, "curl -sf -o curl.bin '" + url + "'");
    if (result != 0 || theirs < 0 || work.Read("ours.bin") != work.Read("curl.bin")) {
        std::fprintf(stderr, "download failed: %d %s\n", result, error.utf8_str().data());
        return 1;
    }
    std::printf("file %ld MiB\n", mib);
    std::printf("DownloadFile %.3f s   curl %.3f s   ratio %.2f\n", ours, theirs, ours / theirs);
    std::printf("peak_rss_kib %ld\n", peak);

    if (pacedKib > 0) {
        ZVPacing::SetHooks(nullptr, nullptr);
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
