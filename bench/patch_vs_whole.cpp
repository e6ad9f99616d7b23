// A module fetched as a patch against fetched whole: the bytes the servers sent and the wall time
// of the update run with the engine's real pacing, for three small edits of a module of a few
// megabytes, the client one release and two releases behind; then a transfer broken at 90 % and
// resumed at the next server, and the memory a patch apply takes.
//   patch_vs_whole <module> [zip]      (zip: the trees carry zipped twins, which clients prefer)
//   patch_vs_whole make <module> <dir>; patch_vs_whole apply <earlier> <patch>
// The module is another platform's (L, the program being W): a release of it is only kept, so any
// file will do; the host's modules are small test modules that stay the same.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include "base/mapped_file.h"
#include "base/whole_file.h"
#include "bench/bench_timing.h"
#include "gamedata/global_config.h"
#include "support/http_test_server.h"
#include "support/install_support.h"
#include "support/nginx_fixture.h"
#include "support/publish_tool.h"
#include "support/temp_dir.h"
#include "updater/encoding/module_patch.h"
#include "updater/game_updater.h"
#include "updater/transport/pacing.h"

namespace {

std::string Random(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

struct Edit {
    const char* name;
    std::function<std::string(const std::string&, unsigned)> apply;
};

const Edit kEdits[] = {
    {"replace 1 %",
     [](const std::string& module, unsigned seed) {
         // Eight places, 1 % of the bytes in all.
         std::string edited = module;
         const size_t piece = module.size() / 100 / 8;
         for (size_t i = 0; i < 8; ++i) {
             edited.replace(module.size() / 9 * (i + 1), piece, Random(piece, seed * 1000 + i));
         }
         return edited;
     }},
    {"insert 4 KB",
     [](const std::string& module, unsigned seed) {
         std::string edited = module;
         edited.insert(module.size() / 2 + seed * 4096, Random(4096, seed));
         return edited;
     }},
    {"append 64 KB",
     [](const std::string& module, unsigned seed) { return module + Random(65536, seed); }},
};

std::string Manifest(int release, const std::string& module, bool zip) {
    std::string text = "setup W 31 " + TestPayloadProgram() +
                       " nodigest\ngame bf2 \"Harbor Siege 2\"\ngame_os bf2 W L\n";
    for (const TestModule& m : {HostClient(), HostAgent(), HostServer()}) {
        text += std::string("module bf2 W ") + char(m.kind - 'A' + 'a') + " " +
                std::to_string(m.version) + " " + m.file + "\n";
    }
    text += "module bf2 L c " + std::to_string(release) + " " + module + "\n";
    text += "module bf2 L a 66 " + OtherAgent().file + "\n";
    return zip ? text + "zip all\n" : text;
}

void Publish(const TempDir& dir, const std::string& name, const std::string& manifest,
             const std::vector<std::string>& previous) {
    std::ofstream(dir / (name + ".manifest")) << manifest;
    std::vector<std::string> words;
    for (const std::string& tree : previous) words.insert(words.end(), {"--previous", dir / tree});
    words.push_back(dir / (name + ".manifest"));
    words.push_back(dir / name);
    std::string errors;
    if (!RunPublishTool(words, errors)) {
        std::fprintf(stderr, "zvpublish: %s\n", errors.c_str());
        std::exit(1);
    }
}

// dir/tree shows the published tree `name` from now on.
std::string ShowTree(const TempDir& dir, const std::string& name) {
    std::filesystem::remove(dir / "tree");
    std::filesystem::create_directory_symlink(dir / name, dir / "tree");
    return dir / "tree";
}

// nginx serving dir/tree, and the bytes it sent since the last call.
class Served {
public:
    explicit Served(const TempDir& dir) : m_dir(dir), m_nginx(ShowTree(dir, "r1")) {
        m_nginx.UseForEngine();
    }
    void Show(const std::string& tree) const { ShowTree(m_dir, tree); }
    long long BytesSince() {
        long long total = 0;
        const std::vector<NginxLogEntry> log = m_nginx.AccessLog();
        for (size_t i = m_seen; i < log.size(); ++i) total += log[i].bytes;
        m_seen = log.size();
        return total;
    }

private:
    const TempDir& m_dir;
    NginxServer m_nginx;
    size_t m_seen = 0;
};

// With ZV_BENCH_TRACE set, each status line of a run with the seconds since the run began: where
// the fixed part of a run's time goes.
std::chrono::steady_clock::time_point g_runStart;
bool Trace(int, wxString message) {
    if (!message.empty() && std::getenv("ZV_BENCH_TRACE")) {
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - g_runStart;
        std::fprintf(stderr, "%7.2f %s\n", since.count(),
                     static_cast<const char*>(message.utf8_str()));
    }
    return true;
}

// One update run of a game at `work`; real pauses unless instant.
void Run(const std::string& work, bool instant) {
    g_runStart = std::chrono::steady_clock::now();
    ZVGlobalConfig config;
    g_config = &config;
    auto* game = new ZVConfiguredGame(wxT("bf2"), wxString::FromUTF8(work));
    config.AddConfiguredGame(game);
    game->RefreshInstalledVersions();
    ZVGameUpdater updater;
    wxString error;
    int result = 0;
    if (instant) {
        const ZVScopedPacing pacing([](unsigned long) {}, [] {});
        result = updater.RunUpdate(nullptr, error);
    } else {
        result = updater.RunUpdate(&Trace, error);
    }
    g_config = nullptr;
    if (result != 0) {
        std::fprintf(stderr, "the run ended with %d: %s\n", result,
                     static_cast<const char*>(error.utf8_str()));
        std::exit(1);
    }
}

struct Measure {
    long long bytes;
    double seconds;
};

// A client at release `from` (installed from that tree at no pace), then one run against `to`.
Measure Update(Served& served, const std::string& from, const std::string& to) {
    TempDir work(true);
    work.MakeDir("game");
    served.Show(from);
    Run(work / "game/", true);
    served.Show(to);
    served.BytesSince();
    Measure measure{};
    measure.seconds = ZVBench::BestSeconds(1, [&] { Run(work / "game/", false); });
    measure.bytes = served.BytesSince();
    return measure;
}

void CompareEdit(const TempDir& dir, const Edit& edit, const std::string& module, bool zip) {
    std::string releases[4] = {"", module, edit.apply(module, 1), ""};
    releases[3] = edit.apply(releases[2], 2);
    for (int r = 1; r <= 3; ++r)
        std::ofstream(dir / ("m" + std::to_string(r)), std::ios::binary) << releases[r];
    Publish(dir, "r1", Manifest(1, dir / "m1", zip), {});
    Publish(dir, "r2", Manifest(2, dir / "m2", zip), {});
    Publish(dir, "r3", Manifest(3, dir / "m3", zip), {"r2", "r1"});
    Publish(dir, "whole", Manifest(3, dir / "m3", zip), {});
    Served served(dir);
    // Whole, the file is the same from either release.
    const Measure whole = Update(served, "r2", "whole");
    for (const char* from : {"r2", "r1"}) {
        const Measure patched = Update(served, from, "r3");
        std::printf(
            "%s%s: bytes ratio %.3f  time ratio %.3f   (%lld over %lld bytes, %.1f over %.1f s)\n",
            edit.name, std::string(from) == "r1" ? " (two releases)" : "",
            double(patched.bytes) / double(whole.bytes), patched.seconds / whole.seconds,
            patched.bytes, whole.bytes, patched.seconds, whole.seconds);
        std::fflush(stdout);
    }
}

// A transfer that the first server breaks off at 90 %, resumed at the next (nginx): the bytes
// fetched over the file's length.
void Resume(const std::string& module) {
    TempDir tree;
    std::ofstream(tree / "f.bin", std::ios::binary) << module;
    NginxServer nginx(tree.path());
    HttpTestServer broken;
    const long cut = static_cast<long>(module.size() * 9 / 10);
    broken.Respond("/m1/f.bin", HttpResponse::Body(module).DropAfter(cut));
    wxArrayString urls;
    urls.Add(broken.BaseUrl("m1/f.bin"));
    urls.Add(nginx.BaseUrl("file1/f.bin"));
    TempDir work(true);
    ZVGameUpdater updater;
    wxString error;
    const ZVScopedPacing pacing([](unsigned long) {}, [] {});
    if (updater.DownloadFile(&urls, wxT("f.bin"), nullptr, 0, error) != 0) std::exit(1);
    long long fetched = cut;
    for (const NginxLogEntry& entry : nginx.AccessLog()) fetched += entry.bytes;
    std::printf("resume at 90 %%: bytes ratio %.3f\n", double(fetched) / double(module.size()));
}

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Each edit's pair of modules and patch into <dir>/<n>.earlier, .newer and .zst, for the other
// tools and for ApplyMemory in a process of its own.
int MakePatches(const std::string& moduleFile, const std::string& dir) {
    const std::string earlier = ReadAll(moduleFile);
    for (size_t n = 0; n < sizeof kEdits / sizeof kEdits[0]; ++n) {
        const std::string newer = kEdits[n].apply(earlier, 1);
        std::string patch;
        if (!ZVModulePatch::Make(earlier, newer, patch)) return 1;
        const std::string base = dir + "/" + std::to_string(n);
        std::ofstream(base + ".earlier", std::ios::binary) << earlier;
        std::ofstream(base + ".newer", std::ios::binary) << newer;
        std::ofstream(base + ".zst", std::ios::binary) << patch;
        std::printf("%zu %s\n", n, kEdits[n].name);
    }
    return 0;
}

// A figure of /proc/self/status in KiB ("RssAnon", "VmHWM").
long StatusKiB(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::atol(line.c_str() + name.size() + 1);
    }
    return -1;
}

// The memory a patch apply adds to the process over the new module's size, as the program applies
// one: the earlier module mapped from its file, the patch read whole. Private memory is what the
// process itself holds (the patch, the decoder, the new module); resident memory also counts the
// earlier module's pages, which the system can drop without writing them anywhere.
int ApplyMemory(const std::string& earlierFile, const std::string& patchFile) {
    const long anonBefore = StatusKiB("RssAnon"), peakBefore = StatusKiB("VmHWM");
    wxFile file(wxString::FromUTF8(earlierFile));
    ZVMappedFile earlier;
    std::string patch, newer;
    if (!earlier.Map(file, 1LL << 30) ||
        !ZVReadWholeFile(wxString::FromUTF8(patchFile), 1LL << 30, patch) ||
        !ZVModulePatch::Apply(earlier.Data(), earlier.Size(), patch, 1LL << 30, newer))
        return 1;
    const long anon = StatusKiB("RssAnon") - anonBefore, peak = StatusKiB("VmHWM") - peakBefore;
    const double module = double(newer.size()) / 1024.0;
    std::printf(
        "patch apply memory: private %.2f x the module, resident %.2f x (%ld and %ld KiB "
        "for a module of %.0f KiB)\n",
        double(anon) / module, double(peak) / module, anon, peak, module);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk() || argc < 2) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();
    if (std::string(argv[1]) == "make" && argc == 4) return MakePatches(argv[2], argv[3]);
    if (std::string(argv[1]) == "apply" && argc == 4) return ApplyMemory(argv[2], argv[3]);
    const std::string module = ReadAll(argv[1]);
    const bool zip = argc > 2 && std::string(argv[2]) == "zip";
    for (const Edit& edit : kEdits) {
        TempDir dir;
        CompareEdit(dir, edit, module, zip);
    }
    Resume(module);
    return 0;
}
