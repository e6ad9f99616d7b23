/*
 * Builds the fault tests' releases and their world, and judges what a run left behind. OldRelease
 * and NewRelease give each game's host modules; ReleaseManifest turns a release into the
 * publishing tool's manifest, and PublishedRelease publishes it into its own temporary tree,
 * optionally with an NginxServer over it. MakeFaultWorld lays out the game directories, the user
 * list and the catalogue from such a tree. CheckInstalled compares each game's zv folder, by
 * digest, with the files Expected derives from the new release and, optionally, the old one.
 */
#include "support/fault_release.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/host_names.h"
#include "support/nginx_fixture.h"
#include "support/publish_tool.h"

namespace fs = std::filesystem;

namespace {

TestModule Module(const char* target, wxChar platform, wxChar kind, int version) {
    return {platform, kind, version, TestLibrary(target)};
}

// The manifest lists all of these under bf2; Expected keeps the encoded files of those that are
// not servers.
std::vector<TestModule> OtherPlatform() { return {OtherClient(), OtherAgent(), OtherServer()}; }

std::string Line(const char* abbreviation, const TestModule& m) {
    return std::string("module ") + abbreviation + " " + char(m.platform) + " " +
           char(std::tolower(m.kind)) + " " + std::to_string(m.version) + " " + m.file + "\n";
}

// Every file a complete install puts in a game directory (relative to it), with the file whose
// bytes it must have.
std::map<std::string, std::string> Expected(const PublishedRelease& published,
                                            const std::string& abbreviation) {
    const Release& release = published.release;
    const std::vector<TestModule>& host =
        abbreviation == "bf2" ? release.bf2Host : release.cod4Host;
    // Extra fixed names by position in host: the first module (client) is also copied under two
    // fixed names, the second (agent) under two, the third (server) under one; each module also
    // gets its own name under zv/dll.
    const char* const fixed[3][2] = {{"zvcl." ZV_LIB_EXT, "zvcls." ZV_LIB_EXT},
                                     {"zvag." ZV_LIB_EXT, "zvags." ZV_LIB_EXT},
                                     {"zvsv." ZV_LIB_EXT, nullptr}};
    std::map<std::string, std::string> files;
    for (size_t i = 0; i < host.size(); ++i) {
        for (const char* name : fixed[i]) {
            if (name) files["zv/" + std::string(name)] = host[i].file;
        }
        files["zv/dll/" + ModuleName(host[i]) + "." ZV_LIB_EXT] = host[i].file;
    }
    // bf2 also receives the encoded .htm files of the other platform's clients and agents; these
    // are compared with the published tree, not with the libraries.
    std::vector<TestModule> kept = host;
    if (abbreviation == "bf2") {
        for (const TestModule& m : OtherPlatform()) {
            if (m.kind != wxT('S')) kept.push_back(m);
        }
    }
    for (const TestModule& m : kept) {
        const std::string name = ModuleName(m) + ".htm";
        files["zv/htm/" + name] = published.Tree() + "downloads/" + abbreviation + "/" + name;
    }
    return files;
}

}  // namespace

Release OldRelease() {
    return {{Module("zvinst_w_cb_1500", 'W', 'C', 1500), Module("zvinst_w_a_80", 'W', 'A', 80),
             Module("zvinst_w_sb_2010", 'W', 'S', 2010)},
            {HostClient(), HostAgent(), HostServer()}};
}

Release NewRelease() {
    return {{HostClient(), HostAgent(), HostServer()}, {HostClient(), HostAgent(), HostServer()}};
}

std::string ReleaseManifest(const Release& release) {
    // The catalogue names this program's own version, so no self-update is due.
    std::string text = "setup W 31 " + TestPayloadProgram() +
                       " nodigest\n"
                       "game bf2 \"Harbor Siege 2\"\ngame_os bf2 W L\n"
                       "game cod4 \"Iron Vigil 4\"\ngame_os cod4 W\n";
    for (const TestModule& m : release.bf2Host) text += Line("bf2", m);
    for (const TestModule& m : OtherPlatform()) text += Line("bf2", m);
    for (const TestModule& m : release.cod4Host) text += Line("cod4", m);
    return text + "zip downloads/bf2/zvsecsv.htm\nzip downloads/zvgame.htm\n" +
           "zip downloads/bf2/" + ModuleName(release.bf2Host[0]) + ".htm\n";
}

PublishedRelease::PublishedRelease(const Release& r, bool withNginx, const std::string& signingKey)
    : release(r) {
    PublishTree(ReleaseManifest(release), dir / "tree", signingKey);
    // server is declared after dir, so it is destroyed first and stops before the tree is removed.
    if (withNginx) server.reset(new NginxServer(Tree()));
}

PublishedRelease::~PublishedRelease() = default;

const std::vector<std::string>& FaultGameDirs() {
    static const std::vector<std::string> dirs = {"games/bf2a/", "games/bf2b/", "games/cod4/"};
    return dirs;
}

std::string MakeFaultWorld(const std::string& work, const PublishedRelease& release) {
    return MakeFaultWorld(work, release.Tree());
}

std::string MakeFaultWorld(const std::string& work, const std::string& tree) {
    std::string list;
    // Runs parallel to FaultGameDirs: two bf2 installs, then one cod4.
    const char* const abbreviations[] = {"bf2", "bf2", "cod4"};
    for (size_t i = 0; i < FaultGameDirs().size(); ++i) {
        fs::create_directories(work + FaultGameDirs()[i]);
        // Each line reads like "<p> game bf2 <native path of work/games/bf2a/>" and ends with the
        // host's line end.
        list += std::string("<p> game ") + abbreviations[i] + " " +
                NativePath(work + FaultGameDirs()[i]) + ZV_EOL;
    }
    // Written in binary mode, so ZV_EOL reaches the file unchanged on Windows.
    std::ofstream(work + "zvuser.htm", std::ios::binary) << list;
    fs::copy_file(tree + "downloads/zvgame.htm", work + "zvgame.htm");
    // A signed build keeps the catalogue's signature beside it.
    if (fs::exists(tree + "downloads/zvgame.htm.sig"))
        fs::copy_file(tree + "downloads/zvgame.htm.sig", work + "zvgame.htm.sig");
    return list;
}

InstallFindings CheckInstalled(const std::string& work, const PublishedRelease& now,
                               const PublishedRelease* old, bool complete) {
    InstallFindings found;
    for (const std::string& dir : FaultGameDirs()) {
        // A directory whose name contains cod4 is judged against cod4's files; every other one
        // against bf2's.
        const std::string abbreviation = dir.find("cod4") != std::string::npos ? "cod4" : "bf2";
        const auto expected = Expected(now, abbreviation);
        std::map<std::string, std::string> before;
        if (old) before = Expected(*old, abbreviation);
        const std::string game = work + dir;
        if (!fs::is_directory(game + "zv")) {
            // When complete is false, a game with no zv folder passes.
            if (complete) found.wrong.push_back(dir + "zv missing");
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(game + "zv")) {
            if (!entry.is_regular_file()) continue;
            const std::string name = fs::relative(entry.path(), game).generic_string();
            // Names containing .zvnew or .zvdl are counted as leftovers and are not
            // digest-checked.
            if (name.find(".zvnew") != std::string::npos ||
                name.find(".zvdl") != std::string::npos) {
                ++found.leftovers;
                continue;
            }
            const std::string digest = Digest(entry.path().string());
            const auto fresh = expected.find(name);
            const auto earlier = before.find(name);
            const bool matchesNew = fresh != expected.end() && Digest(fresh->second) == digest;
            const bool matchesOld = earlier != before.end() && Digest(earlier->second) == digest;
            // After a complete run, old files may remain only where the new release has none of
            // that name (older versioned libraries and encoded files).
            if (!matchesNew && !(matchesOld && (!complete || fresh == expected.end()))) {
                // For example, zv/zvcl.<ext> with the old client's bytes passes an incomplete
                // check but fails a complete one, because the new release names that file too.
                found.wrong.push_back(dir + name);
            }
        }
        if (!complete) continue;
        // Next, every expected file must exist; a file named by neither release has already failed
        // above.
        for (const auto& file : expected) {
            if (!fs::exists(game + file.first))
                found.wrong.push_back(dir + file.first + " missing");
        }
    }
    return found;
}
