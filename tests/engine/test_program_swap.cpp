// The downloaded program taking the installed one's place: which start-up path counts as the
// download, the copy over the installed program, the hand-over, and the leftovers' removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_names.h"
#include "support/temp_dir.h"
#include "updater/pacing.h"
#include "updater/process_control.h"
#include "updater/program_swap.h"

namespace {

const wxString kExtension = ZV_EXE_EXT;

std::vector<unsigned long> g_pauses;
std::vector<std::string> g_started;
std::vector<int> g_ended;

class ProgramSwapTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pauses.clear();
        g_started.clear();
        g_ended.clear();
        ZVPacing::SetHooks([](unsigned long ms) { g_pauses.push_back(ms); }, [] {});
        ZVProcess::SetHooks(
            [](const wxString& file) {
                g_started.push_back(file.ToStdString());
                return true;
            },
            [](int code) { g_ended.push_back(code); });
    }
    void TearDown() override {
        ZVProcess::SetHooks(nullptr, nullptr);
        ZVPacing::SetHooks([](unsigned long) {}, [] {});
    }

    TempDir work{true};
};

}  // namespace

TEST_F(ProgramSwapTest, OnlyThePathOfTheDownloadedProgramCountsCaseSensitively) {
    const struct {
        std::string path;
        bool downloaded;
    } rows[] = {
        {"zvinstnew." ZV_EXE_EXT, true},
        {work / "zvinstnew." ZV_EXE_EXT, true},
        {work / "zvinstnew." ZV_EXE_EXT ".d/setup", true},
        {"ZVINSTNEW." ZV_EXE_EXT, false},
        {"zvinstnew.zip", false},
        {work / "zvsetup." ZV_EXE_EXT, false},
        {"", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ZVProgramSwap::IsDownloadedProgram(wxString::FromUTF8(row.path), kExtension),
                  row.downloaded)
            << row.path;
    }
}

TEST_F(ProgramSwapTest, TheDownloadReplacesTheInstalledProgramWhichIsStartedAfterTheWait) {
    const std::string bytes = "new program \x7f\x01\x02\r\n\x1a end";
    work.Write("zvinstnew." ZV_EXE_EXT, bytes);
    work.Write("zvsetup." ZV_EXE_EXT, "old program, longer than the new one " + bytes);

    ZVProgramSwap::CompleteSwap(wxString::FromUTF8(work / "zvinstnew." ZV_EXE_EXT), kExtension);

    EXPECT_EQ(work.Read("zvsetup." ZV_EXE_EXT), bytes);
    EXPECT_EQ(g_pauses, std::vector<unsigned long>{8000});
    EXPECT_EQ(g_started, std::vector<std::string>{"zvsetup." ZV_EXE_EXT});
    EXPECT_EQ(g_ended, std::vector<int>{0});
}

TEST_F(ProgramSwapTest, AFailedCopyStillHandsOverToTheInstalledProgram) {
    work.Write("zvsetup." ZV_EXE_EXT, "old program");

    ZVProgramSwap::CompleteSwap(wxString::FromUTF8(work / "gone/zvinstnew." ZV_EXE_EXT),
                                kExtension);

    EXPECT_EQ(work.Read("zvsetup." ZV_EXE_EXT), "old program");
    EXPECT_EQ(g_started, std::vector<std::string>{"zvsetup." ZV_EXE_EXT});
    EXPECT_EQ(g_ended, std::vector<int>{0});
}

TEST_F(ProgramSwapTest, LeftoversAreRemovedAndTheirAbsenceIsQuiet) {
    work.Write("zvinstnew." ZV_EXE_EXT, "download");
    work.Write("zvinstnew.zip", "archive");
    work.Write("zvsetup." ZV_EXE_EXT, "installed");
    ZVProgramSwap::RemoveLeftovers(kExtension);
    EXPECT_FALSE(work.Exists("zvinstnew." ZV_EXE_EXT));
    EXPECT_FALSE(work.Exists("zvinstnew.zip"));
    EXPECT_TRUE(work.Exists("zvsetup." ZV_EXE_EXT));
    ZVProgramSwap::RemoveLeftovers(kExtension);  // nothing left to remove
}
