// One full update run against nginx serving a published tree, with the engine's pauses at zero:
// the catalogue, one security index per game and every module of every game, from nothing.
//   update_run_bench <games> [runs]
// Each game is its own abbreviation with a W and an L record (five downloads and three installs
// per game). Prints the best wall time of `runs` runs (each from an empty working directory and
// a fresh configuration) and this process's peak memory; nginx runs in a process of its own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include "bench/bench_timing.h"
#include "gamedata/global_config.h"
#include "support/install_support.h"
#include "support/nginx_fixture.h"
#include "support/publish_tool.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"
#include "updater/transport/pacing.h"

namespace {

std::string Abbreviation(int game) { return "game" + std::to_string(game); }

std::string Manifest(int games) {
    std::string text = "setup W 31 " + TestPayloadProgram() + "\nzip all\n";
    for (int g = 0; g < games; ++g) {
        const std::string abbreviation = Abbreviation(g);
        text += "game " + abbreviation + " \"Game " + std::to_string(g) + "\"\n";
        text += "game_os " + abbreviation + " W L\n";
        for (const TestModule& m : {HostClient(), HostAgent(), HostServer(), OtherClient(),
                                    OtherAgent(), OtherServer()}) {
            text += "module " + abbreviation + " " + std::string(1, char(m.platform)) + " " +
                    std::string(1, char(m.kind - 'A' + 'a')) + " " + std::to_string(m.version) +
                    " " + m.file + "\n";
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 1;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk() || games < 1 || runs < 1) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();
    const ZVScopedPacing instant([](unsigned long) {}, [] {});

    TempDir served;
    PublishTree(Manifest(games), served / "tree");
    NginxServer nginx(served / "tree/");
    nginx.UseForEngine();

    int failed = 0;
    const double best = ZVBench::BestSeconds(runs, [&] {
        TempDir work(true);
        ZVGlobalConfig config;
        g_config = &config;
        for (int g = 0; g < games; ++g) {
            const std::string dir = Abbreviation(g) + "/";
            work.MakeDir(dir);
            auto* game = new ZVConfiguredGame(wxString(Abbreviation(g)), wxString(work / dir));
            config.AddConfiguredGame(game);
            game->RefreshInstalledVersions();
        }
        ZVGameUpdater updater;
        wxString error;
        const int result = updater.RunUpdate(nullptr, error);
        if (result != 0) {
            std::fprintf(stderr, "run ended with %d: %s\n", result,
                         static_cast<const char*>(error.utf8_str()));
            failed = result;
        }
        g_config = nullptr;
    });
    if (failed) return 1;
    std::printf("games %d\nwall_seconds %.3f\npeak_rss_kib %ld\n", games, best,
                ZVBench::PeakRssKiB());
    return 0;
}
