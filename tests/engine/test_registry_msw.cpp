// The Windows registry for real: install-path hints and the Internet Settings proxy read through
// the host's reader. scripts/test-windows.sh writes the hint values with `wine reg add` before the
// run; the proxy test switches the proxy on and off with reg.exe around its own download only,
// since every other download of the suite must go direct.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/arrstr.h>
#include <wx/utils.h>

#include "gamedata/global_config.h"
#include "gamedata/registry_reader.h"
#include "gamedata/system_proxy.h"
#include "support/http_test_server.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"

namespace {

// Written by scripts/test-windows.sh.
const char* const kHintKey = "HKEY_CURRENT_USER\\Software\\ZVTest\\Game";
const wchar_t kInternetSettings[] =
    L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

bool RunReg(const wxString& arguments) {
    wxArrayString output, errors;
    return wxExecute(wxT("reg.exe ") + arguments, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE) ==
           0;
}

// Switches the system proxy on for its lifetime and off again after.
class SystemProxySetting {
public:
    explicit SystemProxySetting(const wxString& server) {
        m_ok = RunReg(wxString::Format(wxT("add \"%s\" /v ProxyServer /t REG_SZ /d %s /f"),
                                       kInternetSettings, server)) &&
               RunReg(wxString::Format(wxT("add \"%s\" /v ProxyEnable /t REG_DWORD /d 1 /f"),
                                       kInternetSettings));
    }
    ~SystemProxySetting() {
        RunReg(wxString::Format(wxT("add \"%s\" /v ProxyEnable /t REG_DWORD /d 0 /f"),
                                kInternetSettings));
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

}  // namespace

TEST(HostRegistryTest, ReadsTextsExpandedStringsAndNumbers) {
    const auto registry = ZVRegistryReader::CreateHostReader();
    wxString text;
    ASSERT_TRUE(registry->ReadText(kHintKey, wxT("Dir"), text))
        << "the hint values are missing: run the suite through scripts/test-windows.sh";
    EXPECT_EQ(text, wxT("C:\\ZV Test\\Game"));

    wxSetEnv(wxT("ZVTEST_ROOT"), wxT("D:\\Games"));
    ASSERT_TRUE(registry->ReadText(kHintKey, wxT("Expanded"), text));
    EXPECT_EQ(text, wxT("D:\\Games\\Game"));
    wxUnsetEnv(wxT("ZVTEST_ROOT"));

    long number = 0;
    ASSERT_TRUE(registry->ReadNumber(kHintKey, wxT("Number"), number));
    EXPECT_EQ(number, 42);

    // Short and long root names alike, in any letter case.
    EXPECT_TRUE(registry->ReadText(wxT("hkcu\\Software\\ZVTest\\Game"), wxT("Dir"), text));
    EXPECT_FALSE(registry->ReadText(kHintKey, wxT("Absent"), text));
    EXPECT_FALSE(
        registry->ReadText(wxT("HKEY_CURRENT_USER\\Software\\ZVTest\\None"), wxT("Dir"), text));
    EXPECT_FALSE(registry->ReadNumber(kHintKey, wxT("Absent"), number));
    // A root the framework does not know is refused before it is asked.
    EXPECT_FALSE(registry->ReadText(wxT("HKEY_NOWHERE\\Software\\ZVTest\\Game"), wxT("Dir"), text));
}

TEST(HostRegistryTest, InstallPathHintsResolveThroughTheRegistry) {
    struct Row {
        const char* name;
        const char* hint;
        const char* expected;
    };
    const Row rows[] = {
        {"value with a suffix", "HKEY_CURRENT_USER\\Software\\ZVTest[Game]@Dir\\bin",
         "C:\\ZV Test\\Game\\bin\\"},
        {"value alone, short root name", "HKCU\\Software\\ZVTest[Game]@Dir", "C:\\ZV Test\\Game\\"},
        {"missing value", "HKCU\\Software\\ZVTest[Game]@Absent", ""},
        {"missing key", "HKCU\\Software\\ZVTest[None]@Dir", ""},
        // The script writes these with reg's /reg:32 and /reg:64: under a 64-bit Windows the
        // first lands in Wow6432Node, which is all the shipped 32-bit program sees of HKLM.
        {"only in the 32-bit view", "HKLM\\Software\\ZVTest[Views]@Only32",
         "C:\\ZV Test\\32-bit\\"},
        {"only in the 64-bit view", "HKLM\\Software\\ZVTest[Views]@Only64", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZVGlobalConfig config;
        auto* game = new ZVSupportedGame("bf2", "Harbor Siege 2", 2);
        game->AddPathHint(std::make_shared<ZVPathHint>(ZVPathHint{wxT('W'), row.hint}));
        config.AddSupportedGame(game);
        EXPECT_EQ(config.ResolveInstallPath(game), wxString(row.expected));
    }
}

TEST(HostRegistryTest, TheInternetSettingsProxyCarriesDownloadsWhileItIsEnabled) {
    TempDir work{true};
    HttpTestServer proxy;  // answers requests in proxy form by their path
    HttpTestServer unused;
    ServerOverride servers{unused};
    ScopedConfig config;
    const auto registry = ZVRegistryReader::CreateHostReader();
    EXPECT_EQ(ZVSystemProxy::Read(*registry), wxString());
    {
        SystemProxySetting setting(wxString::Format(wxT("127.0.0.1:%d"), proxy.Port()));
        ASSERT_TRUE(setting.ok()) << "reg.exe could not write the Internet Settings";
        EXPECT_EQ(ZVSystemProxy::Read(*registry),
                  wxString::Format(wxT("127.0.0.1:%d"), proxy.Port()));

        proxy.Respond("/file1/downloads/zvgame.htm", HttpResponse::Body("catalogue"));
        const wxArrayString urls = ZVGameUpdater::FileServerUrls(wxT("downloads/zvgame.htm"));
        ZVGameUpdater updater;
        wxString error;
        ASSERT_EQ(0, updater.DownloadFile(&urls, wxT("zvgame.htm"), nullptr, 5, error)) << error;
        EXPECT_EQ("catalogue", work.Read("zvgame.htm"));
        ASSERT_FALSE(proxy.Requests().empty());
        EXPECT_EQ(proxy.Requests().back().target, unused.BaseUrl("file1/downloads/zvgame.htm"));
        EXPECT_TRUE(unused.Requests().empty());
    }
    // Switched off, the next call reads the registry again and goes direct.
    EXPECT_EQ(ZVSystemProxy::Read(*registry), wxString());
}
