// The proxy and the User-Agent: where the proxy text comes from (the user's list, the system's
// setting), and a download through a real proxy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <wx/utils.h>

#include "gamedata/registry_reader.h"
#include "gamedata/system_proxy.h"
#include "support/engine_test.h"
#include "support/http_test_server.h"
#include "support/scoped_config.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"
#include "support/tinyproxy_fixture.h"
#include "updater/game_updater.h"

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

// The variables a system proxy is read from, cleared for a test.
struct ProxyEnvironment {
    ScopedVariable lower{"http_proxy", nullptr}, upper{"HTTP_PROXY", nullptr};
    ScopedVariable noLower{"no_proxy", nullptr}, noUpper{"NO_PROXY", nullptr};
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
    const ProxyEnvironment environment;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        config->proxy = row.line;
        environment.lower.Set(row.variable);
        EXPECT_EQ(row.proxy, config->GetProxy().ToStdString());
    }
}
#endif

TEST(SystemProxyTest, NoProxyExceptsTheHostsItNames) {
    struct Row {
        const char* noProxy;
        const char* host;
        bool excepted;
    };
    const Row rows[] = {
        {"files.zv.example", "files.zv.example", true},
        {"zv.example", "files.zv.example", true},
        {".zv.example", "files.zv.example", true},
        {".zv.example", "zv.example", true},
        {"zv.example", "otherzv.example", false},
        {"files.zv.example", "zv.example", false},
        {"ZV.Example", "files.zv.example", true},
        {"other.example, zv.example", "files.zv.example", true},
        {"other.example zv.example", "files.zv.example", true},
        {"zv.example:8080", "files.zv.example", true},
        {"*", "files.zv.example", true},
        {"*.zv.example", "files.zv.example", false},
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.10", false},
        {"127.0.0.0/8", "127.1.2.3", true},
        {"127.0.0.0/8", "128.0.0.1", false},
        {"10.0.0.0/33", "10.0.0.1", false},
        {"::1", "::1", true},
        {"[::1]", "::1", true},
        {"localhost", "localhost", true},
        {"", "localhost", false},
        {",,", "localhost", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.noProxy) + " / " + row.host);
        EXPECT_EQ(row.excepted, ZVSystemProxy::Excepts(row.noProxy, row.host));
    }
}

TEST(SystemProxyTest, TheHostOfAUrlIsItsNameAlone) {
    const std::pair<const char*, const char*> rows[] = {
        {"http://Files.Example:18081/downloads/zvgame.htm", "files.example"},
        {"http://127.0.0.1/x", "127.0.0.1"},
        {"http://[::1]:80/x", "::1"},
        {"http://user@files.example/x", "files.example"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.second, ZVSystemProxy::HostOfUrl(row.first).ToStdString()) << row.first;
    }
}

class ProxyDownloadTest : public EngineTest {
protected:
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
    const ProxyEnvironment environment;
    environment.lower.Set(("http://" + proxy.Address() + "/").c_str());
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
    // The operator is sent to the proxy, not to the servers.
    EXPECT_TRUE(error.EndsWith(wxT("  The proxy \"") + config->proxy + wxT("\" did not answer.")))
        << error;
    EXPECT_TRUE(http.Requests().empty());
    EXPECT_FALSE(work.Exists("zvgame.htm"));
}

#ifndef __WXMSW__
// Which proxy a connection went through, as the proxies and the server saw it: each of three
// proxies logs what it forwarded, and a direct request reaches the server without a Via header.
TEST(ProxyChoiceTest, TheSettingsAndTheHostDecideTheProxy) {
    enum Through { kDirect, kFirst, kSecond, kUsers };
    struct Row {
        const char* name;
        const char* host;       // the URL's host; the server listens on 127.0.0.1
        const char* httpProxy;  // "1" or "2": that proxy's address as the variable's value
        const char* httpProxyUpper;
        const char* noProxy;
        const char* noProxyUpper;
        bool userLine;  // the user list's proxy line names the third proxy
        Through through;
    };
    const Row rows[] = {
        {"none set", "127.0.0.1", nullptr, nullptr, nullptr, nullptr, false, kDirect},
        {"http_proxy", "127.0.0.1", "1", nullptr, nullptr, nullptr, false, kFirst},
        {"HTTP_PROXY alone", "127.0.0.1", nullptr, "2", nullptr, nullptr, false, kSecond},
        {"http_proxy before HTTP_PROXY", "127.0.0.1", "1", "2", nullptr, nullptr, false, kFirst},
        {"no_proxy names the address", "127.0.0.1", "1", nullptr, "127.0.0.1", nullptr, false,
         kDirect},
        {"NO_PROXY names the host", "localhost", "1", nullptr, nullptr, "localhost", false,
         kDirect},
        {"no_proxy before NO_PROXY", "127.0.0.1", "1", nullptr, "files.example", "127.0.0.1", false,
         kFirst},
        {"no_proxy *", "localhost", "1", nullptr, "*", nullptr, false, kDirect},
        {"no_proxy with a leading dot", "localhost", "1", nullptr, ".localhost", nullptr, false,
         kDirect},
        {"no_proxy a loopback network", "127.0.0.1", "1", nullptr, "127.0.0.0/8", nullptr, false,
         kDirect},
        {"no_proxy of other hosts", "127.0.0.1", "1", nullptr, "files.example,10.0.0.0/8", nullptr,
         false, kFirst},
        {"the user's line wins", "127.0.0.1", "1", nullptr, "127.0.0.1", nullptr, true, kUsers},
    };
    TempDir work{true};
    HttpTestServer http;
    ScopedConfig config;
    TinyproxyServer first, second, users;
    const ProxyEnvironment environment;
    const auto address = [&](const char* which) -> std::string {
        if (!which) return "";
        return "http://" + (which[0] == '1' ? first : second).Address() + "/";
    };
    const auto set = [](const ScopedVariable& variable, const std::string& value) {
        variable.Set(value.empty() ? nullptr : value.c_str());
    };
    for (size_t r = 0; r < sizeof rows / sizeof rows[0]; ++r) {
        const Row& row = rows[r];
        SCOPED_TRACE(row.name);
        set(environment.lower, address(row.httpProxy));
        set(environment.upper, address(row.httpProxyUpper));
        set(environment.noLower, row.noProxy ? row.noProxy : "");
        set(environment.noUpper, row.noProxyUpper ? row.noProxyUpper : "");
        config->proxy = row.userLine ? wxString::FromUTF8(users.Address()) : wxString();
        const std::string path = "/row" + std::to_string(r);
        http.Respond(path, HttpResponse::Body("file"));
        const std::string url =
            "http://" + std::string(row.host) + ":" + std::to_string(http.Port()) + path;
        wxArrayString urls;
        urls.Add(wxString::FromUTF8(url));
        http.ClearRequests();

        ZVGameUpdater updater;
        wxString error;
        ASSERT_EQ(0, updater.DownloadFile(&urls, wxT("file"), nullptr, 0, error)) << error;
        const auto forwarded = [&](const TinyproxyServer& proxy) {
            return proxy.Log().find(url) != std::string::npos;
        };
        EXPECT_EQ(row.through == kFirst, forwarded(first));
        EXPECT_EQ(row.through == kSecond, forwarded(second));
        EXPECT_EQ(row.through == kUsers, forwarded(users));
        ASSERT_EQ(1u, http.Requests().size());
        EXPECT_EQ(row.through == kDirect, !http.Requests()[0].HasHeader("Via"));
    }
}
#endif

}  // namespace
