// The self-update against the in-process test server, with a real program as the download, and
// starting programs without a shell or the search path.
#include <gtest/gtest.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gamedata/global_config.h"
#include "support/engine_test.h"
#include "support/host_names.h"
#include "support/http_test_server.h"
#include "support/install_support.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"
#include "updater/self_update/process_control.h"
#include "updater/trust/publisher_signature.h"

namespace fs = std::filesystem;

namespace {

// Sentinel for the error text. A test that expects no error compares against it.
const char* const kUntouched = "untouched";
// The payload program writes this file in its working directory once it starts. The tests expect a
// single line holding the path it was started by and " 1".
const char* const kStartedFile = "zvinstnew-started.txt";

// Percent and text of every report that carries a message.
std::vector<std::pair<int, std::string>> g_lines;
// The files FakeStart was asked to start, in order.
std::vector<std::string> g_started;
// The codes passed to the end hook. Tests expect this list to stay empty.
std::vector<int> g_ended;
// What FakeStart returns. SetUp resets it to true, and one row sets it to false to simulate a
// start that fails.
bool g_startSucceeds = true;

// Reports without a message are dropped. Always returns true.
bool Record(int percent, wxString message) {
    if (!message.empty()) g_lines.emplace_back(percent, message.ToStdString());
    return true;
}
// Records the file instead of starting it and returns the outcome the test chose.
bool FakeStart(const wxString& file) {
    g_started.push_back(file.ToStdString());
    return g_startSucceeds;
}
// Records the code and returns, so the test process keeps running.
void KeepRunning(int code) { g_ended.push_back(code); }

// The started program writes its file on its own schedule; give it a generous bound.
bool WaitForFile(const std::string& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Written in one go by a tiny program; wait until it is complete.
    while (ReadFile(file).find('\n') == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Builds an archive with a single entry holding the file's bytes, creating any missing parent
// directories first. Close writes the archive's end before the streams are destroyed.
void WriteZip(const std::string& archive, const std::string& entryName, const std::string& file) {
    fs::create_directories(fs::path(archive).parent_path());
    wxFFileOutputStream out(wxString::FromUTF8(archive));
    wxZipOutputStream zip(out);
    zip.PutNextEntry(wxString::FromUTF8(entryName));
    const std::string bytes = ReadFile(file);
    zip.Write(bytes.data(), bytes.size());
    zip.Close();
}

// The error_code overload keeps a missing file from throwing. Its status is not a regular file, so
// the result is false.
bool OwnerMayExecute(const std::string& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
#if defined(_WIN32)
    return fs::is_regular_file(status);  // no execute bit: an existing file may be started
#else
    return fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
#endif
}

// The tests here run against version 32 with the payload's digest accepted, and the catalogue is
// marked as already fetched. The payload sits zipped as zvsetup.<ext> on security1 only.
class SelfUpdateTest : public EngineTest {
protected:
    // Clears the hook records and restores g_startSucceeds, so no earlier test's fake outcome
    // carries over.
    void SetUp() override {
        g_lines.clear();
        g_started.clear();
        g_ended.clear();
        g_startSucceeds = true;
        http.ServeDirectory(tree.path());
        // The catalogue names version 32 (this program is 31) and the payload's digest.
        config->setupVersion = 32;
        config->setupDigests.Add(wxString(Digest(TestPayloadProgram())));
        config->catalogueFetched = true;
        WriteZip(tree / "security1/downloads/W/gui/zvsetup_32.zip", "zvsetup." ZV_EXE_EXT,
                 TestPayloadProgram());
    }

    TempDir tree;
    ZVGameUpdater updater;
    wxString error = kUntouched;
};

// The null start hook lets SelfUpdate start the downloaded program for real. KeepRunning stops it
// from ending the test process.
TEST_F(SelfUpdateTest, AnAcceptedDigestStartsTheDownloadedProgramAndHandsOver) {
    // The real start; the test process stays.
    const ZVScopedProcessHooks process(nullptr, &KeepRunning);
    // A leftover archive that must not survive the update.
    work.Write("zvinstnew.zip", "leftover");

    EXPECT_EQ(ZV_HANDED_OVER, updater.SelfUpdate(&Record, error));
    EXPECT_TRUE(g_ended.empty()) << "the caller ends the process, not the engine";
    ASSERT_TRUE(WaitForFile(work / kStartedFile));
    // The started program names itself by a path relative to the working directory, so it was
    // started from there under the name zvinstnew.
    EXPECT_EQ("." ZV_SEP "zvinstnew." ZV_EXE_EXT " 1\n", ReadFile(work / kStartedFile));
    EXPECT_EQ(ReadFile(TestPayloadProgram()), ReadFile(work / "zvinstnew." ZV_EXE_EXT));
    EXPECT_TRUE(OwnerMayExecute(work / "zvinstnew." ZV_EXE_EXT));
    EXPECT_FALSE(work.Exists("zvinstnew.zip"));
    EXPECT_EQ(kUntouched, error);
    // Fetched from the first security server only, as the archive itself (no zipped twin).
    EXPECT_EQ(std::vector<std::string>{"/security1/downloads/W/gui/zvsetup_32.zip"},
              http.RequestedPaths());
    // Exactly three reports carry text: the download, the digest check at 90 and the restart at
    // 90.
    ASSERT_EQ(3u, g_lines.size());
    EXPECT_EQ("Downloading zvsetup_32.zip", g_lines[0].second);
    EXPECT_EQ(std::make_pair(90, std::string("Checking MD5...")), g_lines[1]);
    EXPECT_EQ(std::make_pair(90, std::string("Restarting ZV Setup...")), g_lines[2]);
}

// Each row switches to the platform's own config through ScopedConfig. The request path shows that
// the platform letter and setupVersion choose the folder and the archive name.
TEST_F(SelfUpdateTest, EachPlatformsProgramFetchesItsOwnDownload) {
    const ZVScopedProcessHooks process(&FakeStart, &KeepRunning);
    struct Row {
        wxChar letter;
        int setupVersion;  // one past the program's own
        const char* path;
    };
    const Row rows[] = {
        {wxT('W'), 32, "/security1/downloads/W/gui/zvsetup_32.zip"},
        {wxT('L'), 22, "/security1/downloads/L/gui/zvsetup_22.zip"},
    };
    WriteZip(tree / "security1/downloads/L/gui/zvsetup_22.zip", "zvsetup." ZV_EXE_EXT,
             TestPayloadProgram());
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, char(row.letter)));
        ScopedConfig program(row.letter);
        program->setupVersion = row.setupVersion;
        program->setupDigests.Add(wxString(Digest(TestPayloadProgram())));
        g_started.clear();
        http.ClearRequests();

        EXPECT_EQ(ZV_HANDED_OVER, updater.SelfUpdate(&Record, error));
        EXPECT_EQ(std::vector<std::string>{row.path}, http.RequestedPaths());
        EXPECT_EQ(1u, g_started.size());
        EXPECT_EQ(ReadFile(TestPayloadProgram()), ReadFile(work / "zvinstnew." ZV_EXE_EXT));
        // Removed so that the next row's comparison reads only that row's own download.
        fs::remove(work / "zvinstnew." ZV_EXE_EXT);
    }
}

// The only accepted digest differs from the payload's, so the download is refused with code 134.
// The catalogue flag is cleared and nothing is started or ended.
TEST_F(SelfUpdateTest, ARejectedDigestDeletesTheDownloadAndClearsTheCatalogueFlag) {
    const ZVScopedProcessHooks process(&FakeStart, &KeepRunning);
    config->setupDigests.Clear();
    config->setupDigests.Add(wxT("0123456789ABCDEF0123456789ABCDEF"));
    work.Write("zvinstnew.zip", "leftover");

    // A refusal leaves the error text untouched and reports only through the final progress line.
    EXPECT_EQ(134, updater.SelfUpdate(&Record, error));
    EXPECT_EQ(kUntouched, error);
    EXPECT_FALSE(config->catalogueFetched);
    EXPECT_FALSE(work.Exists("zvinstnew." ZV_EXE_EXT));
    EXPECT_FALSE(work.Exists("zvinstnew.zip"));
    EXPECT_TRUE(g_started.empty());
    EXPECT_TRUE(g_ended.empty());
    ASSERT_FALSE(g_lines.empty());
    EXPECT_EQ(std::make_pair(90, std::string("The MD5 of the Downloaded ZVSetup is incorrect; "
                                             "not updating...")),
              g_lines.back());
}

TEST_F(SelfUpdateTest, OtherOutcomesLeaveTheProcessRunning) {
    const ZVScopedProcessHooks process(&FakeStart, &KeepRunning);
    struct Row {
        const char* name;
        int setupVersion;
        bool startSucceeds;
        int code;
        std::string text;
        size_t requests;  // none when no update is due, else on the security servers only
    };
    // Version 31 matches this program, so nothing is requested and the result is 0. Versions 30
    // and 33 are not on any server: all three security servers are asked, and the error names the
    // third. With a start that fails, the one download gives 137. In every row catalogueFetched
    // stays set and no program is left in work.
    const Row rows[] = {
        {"catalogue names this version", 31, true, 0, kUntouched, 0},
        {"catalogue names an older version", 30, true, 100,
         "ERROR: The update attempt failed because the file \"" +
             http.BaseUrl("security3/downloads/W/gui/zvsetup_30.zip") +
             "\" is missing on the update servers.  Please try again later.",
         3},
        {"archive on no security server", 33, true, 100,
         "ERROR: The update attempt failed because the file \"" +
             http.BaseUrl("security3/downloads/W/gui/zvsetup_33.zip") +
             "\" is missing on the update servers.  Please try again later.",
         3},
        {"the downloaded program does not start", 32, false, 137,
         "ERROR:  The downloaded ZVSetup could not be started.  Please try again later.", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        config->setupVersion = row.setupVersion;
        config->catalogueFetched = true;
        g_startSucceeds = row.startSucceeds;
        g_ended.clear();
        http.ClearRequests();
        error = kUntouched;

        EXPECT_EQ(row.code, updater.SelfUpdate(&Record, error));
        EXPECT_EQ(row.text, error.ToStdString());
        EXPECT_TRUE(g_ended.empty());
        EXPECT_TRUE(config->catalogueFetched);
        EXPECT_FALSE(work.Exists("zvinstnew." ZV_EXE_EXT));
        EXPECT_EQ(row.requests, http.RequestedPaths().size());
    }
}

// When the build has a publisher key, a version at or below 31 is not fetched at all. Versions 30
// and 31 are published so that the refusal cannot come from a missing archive.
TEST_F(SelfUpdateTest, ASignedBuildOnlyMovesForward) {
    const ZVScopedProcessHooks process(&FakeStart, &KeepRunning);
    // Whether the build has a key decides; which key does not matter here.
    const std::vector<ZVSignature::PublicKey> keys(1);
    const ZVScopedPublisherKeys publisherKeys(&keys);
    for (const int version : {30, 31}) {
        WriteZip(tree / ("security1/downloads/W/gui/zvsetup_" + std::to_string(version) + ".zip"),
                 "zvsetup." ZV_EXE_EXT, TestPayloadProgram());
    }
    struct Row {
        int setupVersion;
        int code;
        size_t requests;
    };
    // Only version 32 is downloaded and started. WantsOtherSetup turns true exactly when the
    // result is ZV_HANDED_OVER.
    const Row rows[] = {{30, 0, 0}, {31, 0, 0}, {32, ZV_HANDED_OVER, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setupVersion);
        config->setupVersion = row.setupVersion;
        g_started.clear();
        http.ClearRequests();
        EXPECT_EQ(row.code, updater.SelfUpdate(&Record, error));
        EXPECT_EQ(row.code == ZV_HANDED_OVER, ZVGameUpdater::WantsOtherSetup());
        EXPECT_EQ(row.requests, http.RequestedPaths().size());
        EXPECT_EQ(row.requests, g_started.size());
    }
}

// security1 serves a different program whose digest is not in the list. It is passed over without
// an error, and security2's archive is the one installed.
TEST_F(SelfUpdateTest, AServerWithAnotherProgramIsPassedOver) {
    const ZVScopedProcessHooks process(&FakeStart, &KeepRunning);
    WriteZip(tree / "security1/downloads/W/gui/zvsetup_32.zip", "zvsetup." ZV_EXE_EXT,
             HostClient().file);
    WriteZip(tree / "security2/downloads/W/gui/zvsetup_32.zip", "zvsetup." ZV_EXE_EXT,
             TestPayloadProgram());

    EXPECT_EQ(ZV_HANDED_OVER, updater.SelfUpdate(&Record, error));
    EXPECT_EQ((std::vector<std::string>{"/security1/downloads/W/gui/zvsetup_32.zip",
                                        "/security2/downloads/W/gui/zvsetup_32.zip"}),
              http.RequestedPaths());
    EXPECT_EQ(ReadFile(TestPayloadProgram()), ReadFile(work / "zvinstnew." ZV_EXE_EXT));
    EXPECT_EQ(kUntouched, error);
}

// Place copies the payload under the given name and leaves the owner only read and write, so
// StartProgram must start a file that lacks the execute bit.
class StartProgramTest : public ::testing::Test {
protected:
    std::string Place(const std::string& name) {
        const std::string file = work / name;
        fs::copy_file(TestPayloadProgram(), file);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        return file;
    }
    TempDir work{true};
};

TEST_F(StartProgramTest, StartsTheFileInTheWorkingDirectoryByItsPathWithoutAShell) {
    struct Row {
        const char* name;
        std::string file;
    };
    const Row rows[] = {
        {"a download without execute permission", "zvinstnew." ZV_EXE_EXT},
#if defined(_WIN32)
        // Unquoted, the command line would end the name at the space and start "zv".
        {"a name with a space and command syntax", "zv new&x." ZV_EXE_EXT},
#else
        // A shell would run the substitution first and then find no such program.
        {"a name with shell syntax", "$(touch injected)zvnew"},
#endif
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the previous row's file so that WaitForFile waits for this row's start.
        fs::remove(work / kStartedFile);
        Place(row.file);

        EXPECT_TRUE(ZVProcess::StartProgram(wxString::FromUTF8(row.file)));
        ASSERT_TRUE(WaitForFile(work / kStartedFile));
        // The program sees its name as given, prefixed with the current directory. Afterwards the
        // owner may execute it.
        EXPECT_EQ("." ZV_SEP + row.file + " 1\n", ReadFile(work / kStartedFile));
        EXPECT_TRUE(OwnerMayExecute(work / row.file));
        // No file named "injected" appears, so the name was never passed to a shell.
        EXPECT_FALSE(work.Exists("injected"));
    }
}

// The program exists only in the directory PATH names, not in the working directory. A bare name
// must therefore fail to start.
TEST_F(StartProgramTest, NeverLooksTheNameUpOnTheSearchPath) {
    TempDir elsewhere;
    fs::copy_file(TestPayloadProgram(), elsewhere / "zvpathonly." ZV_EXE_EXT);
    wxString saved;
    wxGetEnv(wxT("PATH"), &saved);
    wxSetEnv(wxT("PATH"), wxString::FromUTF8(elsewhere.path()));

    const bool started = ZVProcess::StartProgram(wxT("zvpathonly." ZV_EXE_EXT));
    // PATH is restored before anything is asserted, so a failed expectation cannot leave it
    // changed.
    wxSetEnv(wxT("PATH"), saved);
    EXPECT_FALSE(started);
    // An empty name fails as well.
    EXPECT_FALSE(ZVProcess::StartProgram(wxT("")));
}

}  // namespace
