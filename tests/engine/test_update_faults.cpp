// Faults in the middle of an update run, end to end: the windowless update driver runs as a child
// against the published tree behind the in-process test server. Each row puts one fault in place
// and names the run's result and text; the row then checks that the user list is intact and that
// no module file differs from the index, lifts the fault, and expects the next run to repair all.
// The server's faults and a destination that cannot be written run on every host; a full disk and
// read-only directories need Linux (a size-limited mount, the immutable attribute).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "gamedata/data_files.h"
#include "support/fault_release.h"
#include "support/host_names.h"
#include "support/http_test_server.h"
#include "support/publish_tool.h"
#include "support/temp_dir.h"
#include "support/update_child.h"
#include "updater/install/install_texts.h"
#include "updater/result_codes.h"
#include "updater/transport/transfer_texts.h"

namespace fs = std::filesystem;

namespace {

// The module every server fault hits: cod4's client, served plain. Every file server has the fault:
// one good server would let the run pass over it.
const char* const kFaultFile = "downloads/cod4/wc001234.htm";

struct FaultWorld {
    FaultWorld() {
        list = MakeFaultWorld(work, release);
        ShowTreeAsSixServers(release.Tree(), served.path());
        http.ServeDirectory(served.path());
    }
    std::string Game(const std::string& relative) const { return work + "games/cod4/" + relative; }
    std::string Module() const { return ReadFile(release.Tree() + kFaultFile); }
    bool Shell(const std::string& command) const { return std::system(command.c_str()) == 0; }

    TempDir scratch;
    const std::string work = scratch / "work/";
    std::string list;
    PublishedRelease release{NewRelease(), false};
    TempDir served;
    HttpTestServer http;
};

struct FaultCase {
    const char* name;
    // Puts the fault in place; false when this machine cannot make it (the row is then skipped).
    std::function<bool(FaultWorld&)> apply;
    int result;
    std::function<wxString(const FaultWorld&)> text;
    // Takes the fault away again; also run when the row fails, so the directories can go.
    std::function<void(FaultWorld&)> lift;
};

void RespondOnEveryFileServer(FaultWorld& world, const HttpResponse& response) {
    for (int server = 1; server <= 3; ++server)
        world.http.Respond(std::string("/") + ServerOverride::FilePrefix(server) + kFaultFile,
                           response);
}

HttpResponse ModuleWithLength(const FaultWorld& world, size_t announced) {
    return HttpResponse::Body(world.Module())
        .WithoutLength()
        .Header("Content-Length", std::to_string(announced));
}

wxString CannotConnect(const FaultWorld&) { return ZVTransferText::kCannotConnect; }

void ClearResponses(FaultWorld& world) { world.http.ClearResponses(); }

#if !defined(_WIN32)
std::string Quote(const std::string& path) { return "'" + path + "'"; }

// The root user writes through permission bits, so read-only directories are made immutable.
std::function<bool(FaultWorld&)> Immutable(std::vector<std::string> make, std::string frozen) {
    return [make, frozen](FaultWorld& world) {
        for (const std::string& dir : make) fs::create_directories(world.Game(dir));
        const std::string path = frozen == "work" ? world.work : world.Game(frozen);
        return world.Shell("chattr +i " + Quote(path) + " 2>/dev/null");
    };
}
std::function<void(FaultWorld&)> Mutable(std::string frozen) {
    return [frozen](FaultWorld& world) {
        const std::string path = frozen == "work" ? world.work : world.Game(frozen);
        world.Shell("chattr -i " + Quote(path) + " 2>/dev/null");
    };
}
#endif

const FaultCase kFaults[] = {
    {"ConnectionClosedMidBody",
     [](FaultWorld& w) {
         RespondOnEveryFileServer(w,
                                  HttpResponse::Body(w.Module()).DropAfter(w.Module().size() / 2));
         return true;
     },
     ZV_CANNOT_CONNECT, CannotConnect, ClearResponses},
    {"SilentPastTheTimeOut",
     [](FaultWorld& w) {
         RespondOnEveryFileServer(
             w, HttpResponse::Body(w.Module()).StallAfter(w.Module().size() / 2, 3000));
         return true;
     },
     ZV_CANNOT_CONNECT, CannotConnect, ClearResponses},
    {"ContentLengthLongerThanTheBody",
     [](FaultWorld& w) {
         RespondOnEveryFileServer(w, ModuleWithLength(w, w.Module().size() * 2));
         return true;
     },
     ZV_CANNOT_CONNECT, CannotConnect, ClearResponses},
    // The module comes cut short but whole by its length: it decodes, and its digests reject it
    // (the window gives its own text for that result).
    {"ContentLengthShorterThanTheBody",
     [](FaultWorld& w) {
         RespondOnEveryFileServer(w, ModuleWithLength(w, w.Module().size() / 2));
         return true;
     },
     ZV_DIGEST_MISMATCH, [](const FaultWorld&) { return wxString(); }, ClearResponses},
    // Something else already has the name of the game's module folder.
    {"ModuleFolderNameTakenByAFile",
     [](FaultWorld& w) {
         std::ofstream(w.Game("zv")) << "not a folder";
         return true;
     },
     ZV_ZV_DIR_FAILED, [](const FaultWorld&) { return wxString(ZVInstallText::kZvDirFailed); },
     [](FaultWorld& w) { fs::remove(w.Game("zv")); }},
#if !defined(_WIN32)
    {"GameDirectoryOnAFullDisk",
     [](FaultWorld& w) {
         return w.Shell("mount -t tmpfs -o size=8k zvfull " + Quote(w.Game("")) + " 2>/dev/null");
     },
     ZV_COPY_CLIENT_FAILED,
     [](const FaultWorld& w) {
         return ZVInstallText::CopyFailed(ZVDataFile::kWorkBin, w.Game("zv/zvcl." ZV_LIB_EXT),
                                          true);
     },
     [](FaultWorld& w) {
         // More room, the files written so far kept; the mount goes with the row.
         w.Shell("mount -o remount,size=4m " + Quote(w.Game("")) + " 2>/dev/null");
     }},
    {"GameDirectoryReadOnly", Immutable({}, ""), ZV_ZV_DIR_FAILED,
     [](const FaultWorld&) { return wxString(ZVInstallText::kZvDirFailed); }, Mutable("")},
    {"ModuleDirectoryReadOnlyWithoutHtm", Immutable({"zv"}, "zv"), ZV_HTM_DIR_FAILED,
     [](const FaultWorld&) { return wxString(ZVInstallText::kHtmDirFailed); }, Mutable("zv")},
    {"ModuleDirectoryReadOnlyWithoutDll", Immutable({"zv/htm"}, "zv"), ZV_LIBRARY_DIR_FAILED,
     [](const FaultWorld&) { return wxString(ZVInstallText::kLibraryDirFailed); }, Mutable("zv")},
    {"WorkingDirectoryReadOnly", Immutable({}, "work"), ZV_CANNOT_WRITE,
     [](const FaultWorld&) { return ZVTransferText::CannotWrite(wxT("zvgame.htm")); },
     Mutable("work")},
#endif
};

void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }

class UpdateFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(UpdateFault, FailsWithItsTextLosesNothingAndTheNextRunRepairs) {
    const FaultCase& row = GetParam();
    FaultWorld world;
    if (!row.apply(world)) {
        row.lift(world);
        GTEST_SKIP() << "this machine cannot make the fault";
    }
    struct Lifted {
        const FaultCase& row;
        FaultWorld& world;
        bool done = false;
        void Lift() {
            if (!done) row.lift(world);
            done = true;
        }
        ~Lifted() {
            Lift();
#if !defined(_WIN32)
            // A mount made for the row must go before its directory does.
            world.Shell("umount " + Quote(world.Game("")) + " 2>/dev/null");
#endif
        }
    } lifted{row, world};

    const std::string base = world.http.BaseUrl();
    // A silent server is given up on after one second here, not the program's five.
    ChildRun faultedRun{world.work, base};
    faultedRun.serverTimeoutSeconds = 1;
    const ChildOutcome faulted = RunUpdateChild(faultedRun);
    EXPECT_EQ(std::to_string(row.result) + " " + row.text(world).ToStdString() + "\n",
              faulted.output);
    EXPECT_EQ(world.list, ReadFile(world.work + "zvuser.htm"));
    const InstallFindings after = CheckInstalled(world.work, world.release, nullptr, false);
    EXPECT_TRUE(after.wrong.empty()) << ::testing::PrintToString(after.wrong);
    EXPECT_EQ(0, after.leftovers);

    lifted.Lift();
    const ChildOutcome repair = RunUpdateChild({world.work, base});
    EXPECT_EQ(0, repair.result) << repair.output;
    const InstallFindings repaired = CheckInstalled(world.work, world.release, nullptr, true);
    EXPECT_TRUE(repaired.wrong.empty()) << ::testing::PrintToString(repaired.wrong);
    EXPECT_EQ(0, repaired.leftovers);
    EXPECT_EQ(ZV_NOTHING_TO_UPDATE, RunUpdateChild({world.work, base}).result);
    EXPECT_EQ(world.list, ReadFile(world.work + "zvuser.htm"));
}

INSTANTIATE_TEST_SUITE_P(Rows, UpdateFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

// A kept encoded module damaged on disk after a complete run (a power loss can leave a file cut
// short or empty): the next run that needs the module fetches it again instead of failing on the
// kept copy for good.
TEST(UpdateFaultRepair, AKeptEncodedModuleThatNoLongerDecodesIsFetchedAgain) {
    struct Row {
        const char* name;
        size_t (*keptBytes)(size_t whole);  // the kept file is cut to this length
    };
    const Row rows[] = {
        {"emptied", [](size_t) -> size_t { return 0; }},
        {"cut in half", [](size_t whole) { return whole / 2; }},
        {"cut at three quarters", [](size_t whole) { return whole * 3 / 4; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FaultWorld world;
        const std::string base = world.http.BaseUrl();
        ASSERT_EQ(0, RunUpdateChild({world.work, base}).result);
        const std::string kept = world.Game("zv/htm/wc001234.htm");
        const std::string whole = ReadFile(kept);
        std::ofstream(kept, std::ios::binary | std::ios::trunc)
            << whole.substr(0, row.keptBytes(whole.size()));
        fs::remove(world.Game("zv/zvcl." ZV_LIB_EXT));

        const ChildOutcome repair = RunUpdateChild({world.work, base});
        EXPECT_EQ(0, repair.result) << repair.output;
        const InstallFindings repaired = CheckInstalled(world.work, world.release, nullptr, true);
        EXPECT_TRUE(repaired.wrong.empty()) << ::testing::PrintToString(repaired.wrong);
        EXPECT_EQ(ZV_NOTHING_TO_UPDATE, RunUpdateChild({world.work, base}).result);
    }
}

// The same damage while the servers cannot deliver the module: the run says the digests do not
// match (the kept copy is what failed them), and the kept file stays as it was until a fresh copy
// comes whole; the run after the servers recover repairs everything.
TEST(UpdateFaultRepair, AKeptEncodedModuleIsOnlyReplacedByAWholeFreshCopy) {
    FaultWorld world;
    const std::string base = world.http.BaseUrl();
    ASSERT_EQ(0, RunUpdateChild({world.work, base}).result);
    const std::string kept = world.Game("zv/htm/wc001234.htm");
    const std::string damaged = ReadFile(kept).substr(0, 100);
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << damaged;
    fs::remove(world.Game("zv/zvcl." ZV_LIB_EXT));
    for (const char* server : {"file1", "file2", "file3"}) {
        for (const char* suffix : {"", ".zip"}) {
            const std::string path = std::string("/") + server + "/" + kFaultFile + suffix;
            // One server breaks off mid-body, the others answer nothing at all.
            world.http.Respond(path, std::string(server) == "file1"
                                         ? ModuleWithLength(world, world.Module().size() + 10)
                                         : HttpResponse::Body("").HangUp());
        }
    }

    const ChildOutcome failed = RunUpdateChild({world.work, base});
    EXPECT_EQ(ZV_DIGEST_MISMATCH, failed.result) << failed.output;
    EXPECT_EQ(damaged, ReadFile(kept));

    world.http.ClearResponses();
    const ChildOutcome repair = RunUpdateChild({world.work, base});
    EXPECT_EQ(0, repair.result) << repair.output;
    const InstallFindings repaired = CheckInstalled(world.work, world.release, nullptr, true);
    EXPECT_TRUE(repaired.wrong.empty()) << ::testing::PrintToString(repaired.wrong);
    EXPECT_EQ(world.Module(), ReadFile(kept));
}

}  // namespace
