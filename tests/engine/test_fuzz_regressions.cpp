// Inputs that once broke a parser of outside input (found by the fuzz targets in tests/fuzz),
// fed through the same parser as the program uses it. Each directory under
// tests/fuzz/regressions/ is one parser; every file in it must be handled and answered in time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "gamedata/global_config.h"
#include "support/canned_answer.h"
#include "support/install_support.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"

namespace fs = std::filesystem;

namespace {

const std::string kRegressions = ZV_SOURCE_DIR "/tests/fuzz/regressions/";

std::set<std::string> Inputs(const std::string& parser) {
    std::set<std::string> files;
    if (!fs::exists(kRegressions + parser)) return files;
    for (const auto& entry : fs::directory_iterator(kRegressions + parser))
        files.insert(entry.path().string());
    return files;
}

TEST(FuzzRegressions, EveryRecordedInputIsHandledByItsParser) {
    TempDir work(true);
    const auto tooSlow = std::chrono::seconds(15);
    for (const std::string& input : Inputs("catalogue")) {
        SCOPED_TRACE(input);
        ScopedConfig config;
        config->ReadCatalogue(wxString::FromUTF8(input));
    }
    for (const std::string& input : Inputs("user_list")) {
        SCOPED_TRACE(input);
        ScopedConfig config;
        config->ReadUserList(wxString::FromUTF8(input));
        EXPECT_TRUE(config->WriteUserList(wxT("written.htm")));
    }
    for (const std::string& input : Inputs("security_index")) {
        SCOPED_TRACE(input);
        ScopedConfig config;
        config->AddSupportedGame(new ZVSupportedGame(wxT("bf2"), wxT("Harbor Siege 2"), 2));
        ZVGameUpdater().ParseSecurityIndex(wxT("bf2"), wxString::FromUTF8(input));
    }
    for (const std::string& input : Inputs("htm")) {
        SCOPED_TRACE(input);
        wxString error;
        const int result =
            ZVGameUpdater().ConvertHtm(wxString::FromUTF8(input), wxT("out.bin"), error);
        EXPECT_TRUE(result == ZV_OK || !error.empty());
    }
    // The first byte picks a plain or a zipped candidate; the rest is the server's whole answer.
    int port = 0;
    const ZVLoopback::Socket listener = ZVLoopback::Listen(0, port);
    ASSERT_NE(listener, ZVLoopback::kInvalid);
    for (const std::string& input : Inputs("http")) {
        SCOPED_TRACE(input);
        const std::string bytes = ReadFile(input);
        ASSERT_FALSE(bytes.empty());
        std::thread server(ZVCannedAnswer::AnswerOnce, listener, bytes.substr(1));
        wxArrayString candidates;
        candidates.Add(wxString::Format(wxT("http://127.0.0.1:%d/downloads/zvgame.htm%s"), port,
                                        (bytes[0] & 1) ? wxT(".zip") : wxT("")));
        wxString error;
        const auto start = std::chrono::steady_clock::now();
        const int result =
            ZVGameUpdater().DownloadFile(&candidates, wxT("zvgame.htm"), nullptr, 5, error);
        server.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, tooSlow);
        const std::set<int> outcomes = {ZV_OK, ZV_FILE_MISSING, ZV_TOO_MANY_UPDATES,
                                        ZV_CANNOT_CONNECT, ZV_ARCHIVE_UNREADABLE};
        EXPECT_EQ(1u, outcomes.count(result)) << result;
        // A server that never finished its answer delivered no file.
        if (result != ZV_OK) {
            EXPECT_FALSE(fs::exists("zvgame.htm"));
        }
        fs::remove("zvgame.htm");
    }
    ZVLoopback::Close(listener);
}

}  // namespace
