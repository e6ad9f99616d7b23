// Start-up time of ZVSetup with 50 configured games (each with its five modules installed)
// against a wxWidgets program that only shows an empty frame: from process start until the main
// window is shown and idle. Both run alternately in the same prepared working directory, as the
// account nobody when the benchmark runs as root: users start the program unprivileged, and an
// elevated one never loads a module to ask its version, which would leave the first start
// unmeasured.
//   startup_time <baseline program> <zvsetup probe program> <demo module dir> [runs]
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

// The account both programs run as; null: this process's own.
const struct passwd* g_runAs = nullptr;

namespace fs = std::filesystem;

namespace {

const char* const kGames[] = {"q3a",  "et",   "cod",  "bf2", "doom3",
                              "rtcw", "fear", "prey", "q4",  "cod2"};
constexpr int kGameCount = 50;

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// zvgame.htm with ten games for the host, zvuser.htm with five install paths of each, and the
// five module files of every path in place.
void PrepareWorkDir(const fs::path& dir, const fs::path& modules) {
    std::ofstream catalogue(dir / "zvgame.htm");
    catalogue << "<p> zvsetup_ver W 31\n";
    for (const char* game : kGames) {
        catalogue << "<p> game " << game << " \"Game " << game << "\"\n";
        catalogue << "<p> game_os " << game << " W L\n";
    }
    std::ofstream users(dir / "zvuser.htm");
    const std::pair<const char*, const char*> files[] = {{"zvcl.so", "demo_client.so"},
                                                         {"zvcls.so", "demo_client.so"},
                                                         {"zvag.so", "demo_agent.so"},
                                                         {"zvags.so", "demo_agent.so"},
                                                         {"zvsv.so", "demo_server.so"}};
    for (int i = 0; i < kGameCount; ++i) {
        const fs::path install = dir / ("game" + std::to_string(i));
        fs::create_directories(install / "zv");
        for (const auto& [installed, built] : files)
            fs::copy_file(modules / built, install / "zv" / installed,
                          fs::copy_options::overwrite_existing);
        users << "<p> game " << kGames[i % 10] << " " << install.string() << "/\n";
    }
}

// Milliseconds from spawning the program to its report, and the processor time it took (user and
// system, to its end right after the report): the second barely moves with what else the machine
// runs. Both -1 when it failed.
struct Sample {
    double wall = -1;
    double processor = -1;
};

Sample TimeOnce(const std::string& program) {
    int out[2];
    if (pipe(out) != 0) return {};
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const long long start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        if (g_runAs && (setgroups(0, nullptr) != 0 || setgid(g_runAs->pw_gid) != 0 ||
                        setuid(g_runAs->pw_uid) != 0))
            _exit(127);
        execve(program.c_str(), argv, environ);
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return {};
    }
    std::string text;
    char buffer[64];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, got);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return {};
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {(std::atoll(text.c_str()) - start) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <baseline> <zvsetup probe> <module dir> [runs]\n", argv[0]);
        return 2;
    }
    const std::string baseline = fs::absolute(argv[1]).string();
    const std::string zvsetup = fs::absolute(argv[2]).string();
    const fs::path modules = fs::absolute(argv[3]);
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 15;

    char pattern[] = "/tmp/zv-startup-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;
    PrepareWorkDir(dir, modules);
    if (geteuid() == 0) {
        g_runAs = getpwnam("nobody");
        if (!g_runAs) {
            std::fprintf(stderr, "no account nobody to run the programs as\n");
            return 1;
        }
        // nobody writes its lock, list and cache there and reads the games.
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (chown(entry.path().c_str(), g_runAs->pw_uid, g_runAs->pw_gid) != 0) return 1;
        if (chown(dir.c_str(), g_runAs->pw_uid, g_runAs->pw_gid) != 0) return 1;
    }
    fs::current_path(dir);

    TimeOnce(baseline);  // warms the page cache for both
    TimeOnce(zvsetup);
    // Later starts find the version cache the start before wrote; a first start has none.
    std::vector<Sample> base, setup, first;
    for (int i = 0; i < runs; ++i) {
        base.push_back(TimeOnce(baseline));
        setup.push_back(TimeOnce(zvsetup));
        fs::remove(dir / "zvversions.cache");
        first.push_back(TimeOnce(zvsetup));
    }
    fs::current_path("/");
    fs::remove_all(dir);
    const auto failed = [](const std::vector<Sample>& samples) {
        return std::any_of(samples.begin(), samples.end(),
                           [](const Sample& sample) { return sample.wall < 0; });
    };
    if (failed(base) || failed(setup) || failed(first)) {
        std::fprintf(stderr, "a program did not report\n");
        return 1;
    }
    const auto median = [](const std::vector<Sample>& samples, double Sample::*field) {
        std::vector<double> values;
        for (const Sample& sample : samples) values.push_back(sample.*field);
        return Median(values);
    };
    const double b = median(base, &Sample::wall), s = median(setup, &Sample::wall),
                 f = median(first, &Sample::wall);
    const double bp = median(base, &Sample::processor), sp = median(setup, &Sample::processor),
                 fp = median(first, &Sample::processor);
    std::printf("runs: %d each, median from process start to main window shown (processor time)\n",
                runs);
    std::printf("empty wxWidgets frame:              %.1f ms (%.1f ms)\n", b, bp);
    std::printf(
        "zvsetup, %d games, later starts:    %.1f ms   ratio %.2f (goal <= 1.3)   "
        "processor %.1f ms, ratio %.2f\n",
        kGameCount, s, s / b, sp, sp / bp);
    std::printf(
        "zvsetup, %d games, first start:     %.1f ms   ratio %.2f   "
        "processor %.1f ms, ratio %.2f\n",
        kGameCount, f, f / b, fp, fp / bp);
    return 0;
}
