// An update run killed (SIGKILL) at many points, from nothing installed and from an older
// release: the user list stays as it was, no module file under its final name ever differs from
// what an index names, and the next run repairs everything and reports 0 or 2.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "support/fault_release.h"
#include "support/nginx_fixture.h"
#include "support/temp_dir.h"
#include "support/update_child.h"

namespace fs = std::filesystem;

namespace {

void Reset(const std::string& work, const std::string& snapshot) {
    fs::remove_all(work);
    fs::copy(snapshot, work, fs::copy_options::recursive);
}

long TimedRun(const ChildRun& run, int& result) {
    const auto started = std::chrono::steady_clock::now();
    result = RunUpdateChild(run).result;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 started).count();
}

TEST(KillPoints, AKilledRunLosesNothingAndTheNextRunRepairs) {
    PublishedRelease oldRelease(OldRelease(), true);
    PublishedRelease newRelease(NewRelease(), true);
    const std::string server = newRelease.server->BaseUrl();
    TempDir scratch;
    const std::string work = scratch / "work/";
    const std::string fresh = scratch / "fresh/";
    const std::string upgraded = scratch / "old-installed/";

    // The starting points: nothing installed yet, and the old release wholly installed. The user
    // list names the games under work/, where every run happens.
    const std::string list = MakeFaultWorld(work, oldRelease);
    fs::copy(work, fresh, fs::copy_options::recursive);
    ASSERT_EQ(0, RunUpdateChild({work, oldRelease.server->BaseUrl()}).result);
    ASSERT_TRUE(CheckInstalled(work, oldRelease, nullptr, true).wrong.empty());
    fs::copy(work, upgraded, fs::copy_options::recursive);

    // How long a whole run takes from each start, so that the kill points spread over it.
    int result = -1;
    Reset(work, fresh);
    const long freshRun = TimedRun({work, server}, result);
    ASSERT_EQ(0, result);
    Reset(work, upgraded);
    const long upgradeRun = TimedRun({work, server}, result);
    ASSERT_EQ(0, result);

    const int kPoints = 48;
    int killedMidRun = 0;
    int leftovers = 0;
    for (int seed = 0; seed < kPoints; ++seed) {
        const bool fromOld = seed % 2 == 1;
        std::mt19937 random(seed);
        const long span = (fromOld ? upgradeRun : freshRun) * 9 / 10;
        const long delay = std::uniform_int_distribution<long>(0, span)(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + (fromOld ? " from the old release" : " from nothing") +
                     ", killed after " + std::to_string(delay) + " of " + std::to_string(span) + " us");
        Reset(work, fromOld ? upgraded : fresh);
        const PublishedRelease* before = fromOld ? &oldRelease : nullptr;

        ChildRun run{work, server};
        run.killAfterMicroseconds = delay;
        const ChildOutcome killed = RunUpdateChild(run);
        if (killed.killed) {
            ++killedMidRun;
        } else {
            EXPECT_EQ(0, killed.result) << killed.output;
        }
        EXPECT_EQ(list, ReadFile(work + "zvuser.htm"));
        const InstallFindings after = CheckInstalled(work, newRelease, before, false);
        EXPECT_TRUE(after.wrong.empty()) << ::testing::PrintToString(after.wrong);

        const ChildOutcome repair = RunUpdateChild({work, server});
        EXPECT_TRUE(repair.result == 0 || repair.result == 2) << repair.output;
        const InstallFindings repaired = CheckInstalled(work, newRelease, before, true);
        EXPECT_TRUE(repaired.wrong.empty()) << ::testing::PrintToString(repaired.wrong);
        leftovers += repaired.leftovers;
        EXPECT_EQ(2, RunUpdateChild({work, server}).result);
        EXPECT_EQ(list, ReadFile(work + "zvuser.htm"));
    }
    // Most points must really interrupt a run, or the test proves little (a run's length varies
    // with the machine's load, so some finish first).
    EXPECT_GE(killedMidRun, kPoints / 2);
    std::printf("kill points: %d, killed mid-run: %d, whole runs %ld / %ld us, leftovers %d\n",
                kPoints, killedMidRun, freshRun, upgradeRun, leftovers);
}

}  // namespace

#endif
