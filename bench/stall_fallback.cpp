// A first file server that trickles one byte every 4 seconds, and good second ones: the wall time
// of an update run (the real pacing and the real 30-second rule) until the game's modules are
// installed from the second server, against curl doing the same with its own low-speed rule
// (--speed-limit 1024 --speed-time 30) and then fetching from the second server.
//   stall_fallback
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/bench_timing.h"
#include "gamedata/global_config.h"
#include "support/host_names.h"
#include "support/http_test_server.h"
#include "support/install_support.h"
#include "support/publish_tool.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"

int main(int argc, char** argv) {
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();

    TempDir served;
    TempDir work(true);
    const TestModule client = HostClient();
    std::string manifest = "game bf2 \"Harbor Siege 2\"\ngame_os bf2 W\n";
    for (const TestModule& module : {client, HostAgent(), HostServer()}) {
        manifest += std::string("module bf2 W ") + char(module.kind - 'A' + 'a') + " " +
                    std::to_string(module.version) + " " + module.file + "\n";
    }
    PublishTree(manifest, served / "tree");
    ShowTreeAsSixServers(served / "tree", served / "servers");
    HttpTestServer http;
    http.ServeDirectory(served / "servers");
    const std::string module = "downloads/bf2/" + ModuleName(client) + ".htm";
    http.Respond("/file1/" + module, HttpResponse::Body(served.Read("tree/" + module)).Trickle());
    // One byte every 4 seconds, for as long as anyone listens.
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        while (!stop) {
            http.AllowTrickleSteps(1);
            for (int i = 0; i < 40 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    ServerOverride servers(http);
    g_config = new ZVGlobalConfig;
    g_config->ReadCatalogue(wxString(served / "tree/downloads/zvgame.htm"));
    g_config->AddConfiguredGame(new ZVConfiguredGame("bf2", wxString(work / "game")));
    wxMkdir(wxString(work / "game"));
    int result = -1;
    wxString error;
    const double zvsetup = ZVBench::BestSeconds(1, [&] {
        ZVGameUpdater updater;
        result = updater.RunUpdate(nullptr, error);
    });
    const bool installed =
        result == 0 && ReadFile(work / "game/zv/zvcl." ZV_LIB_EXT) == ReadFile(client.file);

    const std::string curl = "curl -s -o " + work / "curl.htm" +
                             " --speed-limit 1024 --speed-time 30 " +
                             http.BaseUrl("file1/" + module) + " || curl -s -o " +
                             work / "curl.htm " + http.BaseUrl("file2/" + module);
    const double reference = ZVBench::BestShellSeconds(1, curl);
    stop = true;
    trickle.join();
    std::printf("first server trickles 1 byte / 4 s; module installed from the second server\n");
    std::printf(
        "zvsetup update run %.1f s (result %d, %s)   curl with its 30 s low-speed rule "
        "%.1f s   ratio %.2f\n",
        zvsetup, result, installed ? "installed" : "NOT installed", reference, zvsetup / reference);
    delete g_config;
    return installed ? 0 : 1;
}
