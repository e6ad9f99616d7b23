// Inputs that once broke a parser of outside input (found by the fuzz targets in tests/fuzz),
// fed through the same parser as the program uses it. Each directory under
// tests/fuzz/regressions/ is one parser; every file in it must be handled and answered in time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#if !defined(_WIN32)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "gamedata/global_config.h"
#include "support/install_support.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"

namespace fs = std::filesystem;

namespace {

const std::string kRegressions = ZV_SOURCE_DIR "/tests/fuzz/regressions/";

#if !defined(_WIN32)
// Answers one request with the given raw bytes and closes: a server that says anything at all.
class RawServer {
public:
    explicit RawServer(std::string response) : m_response(std::move(response)) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
        listen(m_listener, 1);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~RawServer() {
        shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        close(m_listener);
    }
    int Port() const { return m_port; }

private:
    void Serve() {
        const int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0) return;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        send(connection, m_response.data(), m_response.size(), MSG_NOSIGNAL);
        shutdown(connection, SHUT_WR);
        close(connection);
    }
    std::string m_response;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};
#endif

std::set<std::string> Inputs(const std::string& parser) {
    std::set<std::string> files;
    if (!fs::exists(kRegressions + parser)) return files;
    for (const auto& entry : fs::directory_iterator(kRegressions + parser)) files.insert(entry.path().string());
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
        config->AddSupportedGame(new ZVSupportedGame(wxT("bf2"), wxT("Battlefield 2"), 2));
        ZVGameUpdater().ParseSecurityIndex(wxT("bf2"), wxString::FromUTF8(input));
    }
    for (const std::string& input : Inputs("htm")) {
        SCOPED_TRACE(input);
        wxString error;
        const int result = ZVGameUpdater().ConvertHtm(wxString::FromUTF8(input), wxT("out.bin"), error);
        EXPECT_TRUE(result == ZV_OK || !error.empty());
    }
#if !defined(_WIN32)
    // The first byte picks a plain or a zipped candidate; the rest is the server's whole answer.
    for (const std::string& input : Inputs("http")) {
        SCOPED_TRACE(input);
        const std::string bytes = ReadFile(input);
        ASSERT_FALSE(bytes.empty());
        RawServer server(bytes.substr(1));
        wxArrayString candidates;
        candidates.Add(wxString::Format(wxT("http://127.0.0.1:%d/downloads/zvgame.htm%s"),
                                        server.Port(), (bytes[0] & 1) ? wxT(".zip") : wxT("")));
        wxString error;
        const auto start = std::chrono::steady_clock::now();
        const int result = ZVGameUpdater().DownloadFile(&candidates, wxT("zvgame.htm"), nullptr, 5, error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, tooSlow);
        const std::set<int> outcomes = {ZV_OK, ZV_FILE_MISSING, ZV_TOO_MANY_UPDATES, ZV_CANNOT_CONNECT,
                                        ZV_ARCHIVE_UNREADABLE};
        EXPECT_EQ(1u, outcomes.count(result)) << result;
        // A server that never finished its answer delivered no file.
        if (result != ZV_OK) {
            EXPECT_FALSE(fs::exists("zvgame.htm"));
        }
        fs::remove("zvgame.htm");
    }
#endif
}

}  // namespace
