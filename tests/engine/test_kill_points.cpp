// An update run killed (SIGKILL) at 48 points spread over its steps, from nothing installed and
// from an older release, both signed, and between every two moves of one game's files: the user
// list stays as it was, no module file under its final name ever differs from what an index names,
// the folder's release floor is never lowered nor left unreadable, and the next run repairs
// everything and reports 0 or 2.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/fault_release.h"
#include "support/nginx_fixture.h"
#include "support/publish_tool.h"
#include "support/temp_dir.h"
#include "support/update_child.h"

namespace fs = std::filesystem;

namespace {

void Reset(const std::string& work, const std::string& snapshot) {
    fs::remove_all(work);
    fs::copy(snapshot, work, fs::copy_options::recursive);
}

// The longest row of consecutive steps.
std::vector<unsigned long> LongestRow(const std::vector<unsigned long>& steps) {
    std::vector<unsigned long> longest, row;
    for (const unsigned long step : steps) {
        if (!row.empty() && step != row.back() + 1) row.clear();
        row.push_back(step);
        if (row.size() > longest.size()) longest = row;
    }
    return longest;
}

// The release floor of a working folder: 0 when there is none yet, -1 when it does not read as
// one number on one line.
long long ReleaseFloor(const std::string& work) {
    if (!fs::exists(work + "zvrelease.txt")) return 0;
    const std::string text = ReadFile(work + "zvrelease.txt");
    if (text.size() < 2 || text.back() != '\n' || text[0] == '0' ||
        text.find_first_not_of("0123456789") != text.size() - 1)
        return -1;
    return std::stoll(text);
}

TEST(KillPoints, AKilledRunLosesNothingAndTheNextRunRepairs) {
    TempDir keys;
    std::string publisherKey, errors;
    ASSERT_TRUE(MakeSigningKey(keys / "publisher.key", publisherKey, errors)) << errors;
    PublishedRelease oldRelease(OldRelease(), true, keys / "publisher.key");
    PublishedRelease newRelease(NewRelease(), true, keys / "publisher.key");
    const auto signedRun = [&](const std::string& work, const std::string& server) {
        ChildRun run{work, server};
        run.publisherKey = publisherKey;
        return run;
    };
    const std::string server = newRelease.server->BaseUrl();
    TempDir scratch;
    const std::string work = scratch / "work/";
    const std::string fresh = scratch / "fresh/";
    const std::string upgraded = scratch / "old-installed/";

    // The starting points: nothing installed yet, and the old release wholly installed. The user
    // list names the games under work/, where every run happens.
    const std::string list = MakeFaultWorld(work, oldRelease);
    fs::copy(work, fresh, fs::copy_options::recursive);
    ASSERT_EQ(0, RunUpdateChild(signedRun(work, oldRelease.server->BaseUrl())).result);
    ASSERT_TRUE(CheckInstalled(work, oldRelease, nullptr, true).wrong.empty());
    fs::copy(work, upgraded, fs::copy_options::recursive);

    // How many steps (pause and event hooks, which every download block passes, and the moment
    // before each file replacement's move) a whole run takes from each start, so that the kill
    // points spread over it.
    Reset(work, fresh);
    const ChildOutcome freshRun = RunUpdateChild(signedRun(work, server));
    ASSERT_EQ(0, freshRun.result);
    Reset(work, upgraded);
    const ChildOutcome upgradeRun = RunUpdateChild(signedRun(work, server));
    ASSERT_EQ(0, upgradeRun.result);
    const int kPoints = 48;
    ASSERT_GE(freshRun.steps, static_cast<unsigned long>(kPoints));
    ASSERT_GE(upgradeRun.steps, static_cast<unsigned long>(kPoints));

    // The spread, and then every step of the longest row of moves one after another (the files
    // of one game, flushed together and then moved) and the step right after it, from nothing:
    // a kill between any two of a game's moves.
    std::vector<std::pair<unsigned long, bool>> points;
    for (int point = 0; point < kPoints; ++point) {
        const bool fromOld = point % 2 == 1;
        const unsigned long steps = fromOld ? upgradeRun.steps : freshRun.steps;
        points.emplace_back(1 + (point / 2) * (steps - 1) / (kPoints / 2), fromOld);
    }
    const std::vector<unsigned long> row = LongestRow(freshRun.moveSteps);
    ASSERT_GE(row.size(), 8u) << "no game's files were moved together";
    for (const unsigned long step : row) points.emplace_back(step, false);
    points.emplace_back(row.back() + 1, false);

    int leftovers = 0;
    for (const auto& [step, fromOld] : points) {
        const unsigned long steps = fromOld ? upgradeRun.steps : freshRun.steps;
        SCOPED_TRACE("killed at step " + std::to_string(step) + " of " + std::to_string(steps) +
                     (fromOld ? " from the old release" : " from nothing"));
        Reset(work, fromOld ? upgraded : fresh);
        const PublishedRelease* before = fromOld ? &oldRelease : nullptr;

        const long long floorBefore = ReleaseFloor(work);
        ChildRun run = signedRun(work, server);
        run.killAtStep = step;
        const ChildOutcome killed = RunUpdateChild(run);
        EXPECT_TRUE(killed.killed) << killed.output;
        EXPECT_GE(ReleaseFloor(work), floorBefore);
        EXPECT_EQ(list, ReadFile(work + "zvuser.htm"));
        const InstallFindings after = CheckInstalled(work, newRelease, before, false);
        EXPECT_TRUE(after.wrong.empty()) << ::testing::PrintToString(after.wrong);

        const ChildOutcome repair = RunUpdateChild(signedRun(work, server));
        EXPECT_TRUE(repair.result == 0 || repair.result == 2) << repair.output;
        const InstallFindings repaired = CheckInstalled(work, newRelease, before, true);
        EXPECT_TRUE(repaired.wrong.empty()) << ::testing::PrintToString(repaired.wrong);
        leftovers += repaired.leftovers;
        EXPECT_EQ(2, RunUpdateChild(signedRun(work, server)).result);
        EXPECT_EQ(list, ReadFile(work + "zvuser.htm"));
    }
    std::printf(
        "kill points: %zu (%zu between one game's moves), whole runs %lu / %lu steps, "
        "leftovers %d\n",
        points.size(), row.size() + 1, freshRun.steps, upgradeRun.steps, leftovers);
}

}  // namespace

#endif
