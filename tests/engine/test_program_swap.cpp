// The downloaded program taking the installed one's place: which start-up path counts as the
// download, the copy over the installed program, the hand-over, and the leftovers' removal.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <wx/utils.h>

#include "support/host_names.h"
#include "support/temp_dir.h"
#include "updater/self_update/process_control.h"
#include "updater/self_update/program_swap.h"
#include "updater/transport/pacing.h"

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
    }

    const ZVScopedPacing pacing{[](unsigned long ms) { g_pauses.push_back(ms); }, [] {}};
    const ZVScopedProcessHooks process{[](const wxString& file) {
                                           g_started.push_back(file.ToStdString());
                                           return true;
                                       },
                                       [](int code) { g_ended.push_back(code); }};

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
    EXPECT_TRUE(g_ended.empty()) << "the caller ends the process";
}

TEST_F(ProgramSwapTest, AFailedCopyStillHandsOverToTheInstalledProgram) {
    work.Write("zvsetup." ZV_EXE_EXT, "old program");

    ZVProgramSwap::CompleteSwap(wxString::FromUTF8(work / "gone/zvinstnew." ZV_EXE_EXT),
                                kExtension);

    EXPECT_EQ(work.Read("zvsetup." ZV_EXE_EXT), "old program");
    EXPECT_EQ(g_started, std::vector<std::string>{"zvsetup." ZV_EXE_EXT});
    EXPECT_TRUE(g_ended.empty()) << "the caller ends the process";
}

// Keeps a file from being replaced, as a program still running from it does on Windows: there
// by holding it open without shared delete, elsewhere by making it immutable.
class ReplaceBlocker {
public:
    explicit ReplaceBlocker(std::string file) : m_file(std::move(file)) {
#if defined(_WIN32)
        m_handle = CreateFileA(m_file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        m_blocking = m_handle != INVALID_HANDLE_VALUE;
#else
        m_blocking = std::system(("chattr +i '" + m_file + "' 2>/dev/null").c_str()) == 0;
#endif
    }
    ~ReplaceBlocker() { Lift(); }
    bool Blocking() const { return m_blocking; }
    void Lift() {
        if (!m_blocking) return;
        m_blocking = false;
#if defined(_WIN32)
        CloseHandle(m_handle);
#else
        // A file left immutable would outlive the test's folder.
        if (std::system(("chattr -i '" + m_file + "'").c_str()) != 0)
            ADD_FAILURE() << "cannot make " << m_file << " writable again";
#endif
    }

private:
    std::string m_file;
    bool m_blocking = false;
#if defined(_WIN32)
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#endif
};

ReplaceBlocker* g_blocker = nullptr;
size_t g_liftAfterPauses = 0;

// The old program still holds its file for a while (or for good): the swap tries again, and the
// installed program is never left cut short, whether the replace comes through or not.
TEST_F(ProgramSwapTest, AHeldProgramIsReplacedOnceReleasedOrLeftWhole) {
    const std::string fresh = "new program \x7f\x01\x02";
    const std::string old = "old program, longer than the new one";
    struct Row {
        const char* name;
        size_t liftAfterPauses;  // 0: held for good
        bool replaced;
        size_t pauses;
    };
    const Row rows[] = {
        {"released after two attempts", 3, true, 3},
        {"released just in time", 41, true, 41},
        {"held for good", 0, false, 41},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_pauses.clear();
        g_started.clear();
        work.Write("zvinstnew." ZV_EXE_EXT, fresh);
        work.Write("zvsetup." ZV_EXE_EXT, old);
        ReplaceBlocker blocker(work / "zvsetup." ZV_EXE_EXT);
        if (!blocker.Blocking()) GTEST_SKIP() << "cannot keep a file from being replaced here";
        g_blocker = &blocker;
        g_liftAfterPauses = row.liftAfterPauses;
        const ZVScopedPacing lifting(
            [](unsigned long ms) {
                g_pauses.push_back(ms);
                if (g_pauses.size() == g_liftAfterPauses) g_blocker->Lift();
            },
            [] {});

        ZVProgramSwap::CompleteSwap(wxString::FromUTF8(work / "zvinstnew." ZV_EXE_EXT), kExtension);
        blocker.Lift();
        g_blocker = nullptr;

        EXPECT_EQ(work.Read("zvsetup." ZV_EXE_EXT), row.replaced ? fresh : old);
        ASSERT_EQ(g_pauses.size(), row.pauses);
        EXPECT_EQ(g_pauses[0], 8000u);
        for (size_t i = 1; i < g_pauses.size(); ++i) EXPECT_EQ(g_pauses[i], 250u);
        EXPECT_EQ(g_started, std::vector<std::string>{"zvsetup." ZV_EXE_EXT});
    }
}

// The process that hands over ends without running any library's teardown: a crash there would
// greet the user with an error report just as the new program starts. Repeated, since such a
// crash came in about one run of five under Wine.
TEST(HandOver, EndsCleanlyThirtyTimesInARow) {
    TempDir work(true);
    // The program handed over to: the child itself under the download's name, which ends at once
    // when started without arguments.
    std::filesystem::copy_file(ZV_HANDOVER_CHILD, work / "zvinstnew." ZV_EXE_EXT);
    const wxString child = wxString::FromUTF8(ZV_HANDOVER_CHILD);
    const wxString program = wxT("zvinstnew.") + kExtension;
    int clean = 0;
    for (int run = 0; run < 30; ++run) {
        wxArrayString output, errors;
        const long status = wxExecute(wxT("\"") + child + wxT("\" ") + program, output, errors,
                                      wxEXEC_SYNC | wxEXEC_NODISABLE);
        EXPECT_EQ(status, 0) << "run " << run << ": " << wxJoin(errors, '\n');
        if (status == 0 && output.GetCount() == 1 && output[0] == wxT("handing over")) ++clean;
    }
    EXPECT_EQ(clean, 30);
    std::printf("hand-overs ended cleanly: %d of 30\n", clean);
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
