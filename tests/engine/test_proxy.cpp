// The proxy and the User-Agent: where the proxy text comes from (the user's list, the system's
// setting), and a download through a real proxy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <wx/utils.h>

#include "gamedata/registry_reader.h"
#include "support/http_test_server.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "support/tinyproxy_fixture.h"
#include "updater/game_updater.h"
#include "updater/system_proxy.h"

namespace {

const char* const kInternetSettings =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// A registry holding only the values a test puts in it.
class FakeRegistry : public ZVRegistryReader {
public:
    std::map<std::string, std::string> texts;
    std::map<std::string, long> numbers;

    bool ReadText(const wxString& key, const wxString& value, wxString& text) const override {
        const auto found = texts.find(Name(key, value));
        if (found == texts.end()) return false;
        text = wxString::FromUTF8(found->second);
        return true;
    }
    bool ReadNumber(const wxString& key, const wxString& value, long& number) const override {
        const auto found = numbers.find(Name(key, value));
        if (found == numbers.end()) return false;
        number = found->second;
        return true;
    }

private:
    static std::string Name(const wxString& key, const wxString& value) {
        return (key + wxT("|") + value).ToStdString();
    }
};

// Sets or clears http_proxy for a test and puts back what was there.
class ProxyVariable {
public:
    explicit ProxyVariable(const char* value) {
        if (const char* previous = std::getenv("http_proxy")) m_previous = previous;
        m_had = std::getenv("http_proxy") != nullptr;
        Set(value);
    }
    ~ProxyVariable() { Set(m_had ? m_previous.c_str() : nullptr); }
    static void Set(const char* value) {
        if (value)
            wxSetEnv(wxT("http_proxy"), wxString::FromUTF8(value));
        else
            wxUnsetEnv(wxT("http_proxy"));
    }

private:
    bool m_had = false;
    std::string m_previous;
};

TEST(UserAgentTest, NamesThePlatformAndTheProgramsVersion) {
    struct Row {
        wxChar letter;
        const char* agent;
    };
    const Row rows[] = {
        {wxT('W'), "ZVSETUP_WIN32_V3.1"},   {wxT('L'), "ZVSETUP_LINUX_V2.1"},
        {wxT('K'), "ZVSETUP_LINUX64_V0.1"}, {wxT('M'), "ZVSETUP_MAC_V1.4"},
        {wxT('X'), "ZVSETUP_UNKNWN_V0.-1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.agent);
        ZVGlobalConfig config;
        config.platformLetter = row.letter;
        EXPECT_EQ(row.agent, config.GetUserAgent().ToStdString());
    }
}

TEST(SystemProxyTest, TheRegistryNamesAProxyOnlyWhenItIsEnabled) {
    struct Row {
        const char* name;
        bool hasEnable;
        long enable;
        const char* server;  // null: no ProxyServer value
        const char* proxy;
    };
    const Row rows[] = {
        {"enabled", true, 1, "proxy.example:8080", "proxy.example:8080"},
        {"any non-zero number enables", true, 7, "proxy.example:8080", "proxy.example:8080"},
        {"disabled", true, 0, "proxy.example:8080", ""},
        {"no enable value", false, 0, "proxy.example:8080", ""},
        {"enabled without a server", true, 1, nullptr, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeRegistry registry;
        if (row.hasEnable)
            registry.numbers[std::string(kInternetSettings) + "|ProxyEnable"] = row.enable;
        if (row.server)
            registry.texts[std::string(kInternetSettings) + "|ProxyServer"] = row.server;
        EXPECT_EQ(row.proxy, ZVSystemProxy::FromRegistry(registry).ToStdString());
    }
}

TEST(SystemProxyTest, TheEnvironmentsProxyIsTakenAsHostAndPort) {
    struct Row {
        const char* value;
        const char* proxy;
    };
    const Row rows[] = {
        {"http://proxy.example:3128/", "proxy.example:3128"},
        {"proxy.example:3128", "proxy.example:3128"},
        {"http://proxy.example:3128", "proxy.example:3128"},
        {"HTTP://Proxy.Example:3128/", "Proxy.Example:3128"},
        {"http://user:secret@proxy.example:3128/", "proxy.example:3128"},
        {"  proxy.example:3128 ", "proxy.example:3128"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(row.proxy, ZVSystemProxy::FromEnvironmentValue(row.value).ToStdString());
    }
}

#ifndef __WXMSW__
TEST(GetProxyTest, TheUsersProxyLineWinsOverTheSystemsWhichIsReadOnEveryCall) {
    struct Row {
        const char* name;
        const char* line;
        const char* variable;  // null: unset
        const char* proxy;
    };
    const Row rows[] = {
        {"none anywhere", "", nullptr, ""},
        {"the system's", "", "http://system.example:3128/", "system.example:3128"},
        {"the user's over the system's", "user.example:8080", "http://system.example:3128/",
         "user.example:8080"},
        {"the user's alone", "user.example:8080", nullptr, "user.example:8080"},
    };
    ScopedConfig config;
    ProxyVariable restore(nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        config->proxy = row.line;
        ProxyVariable::Set(row.variable);
        EXPECT_EQ(row.proxy, config->GetProxy().ToStdString());
    }
}
#endif

class ProxyDownloadTest : public ::testing::Test {
protected:
    TempDir work{true};
    HttpTestServer http;
    ServerOverride servers{http};
    ScopedConfig config;
    TinyproxyServer proxy;
    ZVGameUpdater updater;
    wxString error;
};

TEST_F(ProxyDownloadTest, TheProxyLineSendsTheRequestThroughTheProxy) {
    http.Respond("/file1/downloads/zvgame.htm", HttpResponse::Body("catalogue"));
    config->proxy = wxString::FromUTF8(proxy.Address());
    const wxArrayString urls = ZVGameUpdater::FileServerUrls(wxT("downloads/zvgame.htm"));

    ASSERT_EQ(0, updater.DownloadFile(&urls, wxT("zvgame.htm"), nullptr, 5, error)) << error << "\n"
                                                                                    << proxy.Log();
    EXPECT_EQ("catalogue", work.Read("zvgame.htm"));
    // Every candidate up to the winner went through the proxy, which tells its own name...
    ASSERT_EQ(4u, http.Requests().size());
    for (const HttpRequest& request : http.Requests()) {
        EXPECT_NE(std::string::npos, request.Header("Via").find(TinyproxyServer::ViaName()));
        EXPECT_EQ("ZVSETUP_WIN32_V3.1", request.Header("User-Agent"));
    }
    // ...and was asked for the absolute URL.
    EXPECT_NE(std::string::npos,
              proxy.Log().find("GET " + http.BaseUrl("file1/downloads/zvgame.htm") + " HTTP/1.0"));
}

#ifndef __WXMSW__
TEST_F(ProxyDownloadTest, WithoutAProxyLineTheSystemsProxyIsUsed) {
    http.Respond("/file1/downloads/zvgame.htm", HttpResponse::Body("catalogue"));
    ProxyVariable system(("http://" + proxy.Address() + "/").c_str());
    const wxArrayString urls = ZVGameUpdater::FileServerUrls(wxT("downloads/zvgame.htm"));

    ASSERT_EQ(0, updater.DownloadFile(&urls, wxT("zvgame.htm"), nullptr, 5, error)) << error;
    ASSERT_FALSE(http.Requests().empty());
    EXPECT_NE(std::string::npos,
              http.Requests().back().Header("Via").find(TinyproxyServer::ViaName()));
}
#endif

// Every attempt goes to the proxy, so no server is reached at all: could not connect.
TEST_F(ProxyDownloadTest, AProxyThatCannotBeReachedIsNoAnswer) {
    http.Respond("/file1/downloads/zvgame.htm", HttpResponse::Body("catalogue"));
    config->proxy = wxString::Format(wxT("127.0.0.1:%d"), HttpTestServer::UnusedPort());
    const wxArrayString urls = ZVGameUpdater::FileServerUrls(wxT("downloads/zvgame.htm"));

    EXPECT_EQ(104, updater.DownloadFile(&urls, wxT("zvgame.htm"), nullptr, 5, error));
    EXPECT_EQ(0u, error.find(wxT("ERROR: Could not connect to the update server.")));
    EXPECT_TRUE(http.Requests().empty());
    EXPECT_FALSE(work.Exists("zvgame.htm"));
}

}  // namespace
