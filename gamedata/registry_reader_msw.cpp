// The Windows registry, read only.
#include "gamedata/registry_reader.h"

#include <wx/msw/registry.h>

namespace {

// Root names the framework's key class accepts at the start of a full key name. It asserts on
// anything else, and key names come from the downloaded catalogue, so they are checked first.
const wchar_t* const kRootNames[] = {
    L"HKEY_CLASSES_ROOT",
    L"HKCR",
    L"HKEY_CURRENT_USER",
    L"HKCU",
    L"HKEY_LOCAL_MACHINE",
    L"HKLM",
    L"HKEY_USERS",
    L"HKEY_PERFORMANCE_DATA",
    L"HKPD",
    L"HKEY_CURRENT_CONFIG",
    L"HKCC",
};

bool HasKnownRoot(const wxString& key) {
    const wxString root = key.BeforeFirst(wxT('\\'));
    for (const wchar_t* name : kRootNames) {
        if (root.CmpNoCase(name) == 0) return true;
    }
    return false;
}

// The 32-bit view on every build: on 64-bit Windows the shipped 32-bit program sees
// HKLM\Software through Wow6432Node, where the games' 32-bit installers write their paths, and a
// 64-bit build (the tests') must find what that program finds.
const wxRegKey::WOW64ViewMode kView = wxRegKey::WOW64ViewMode_32;

class ZVHostRegistry : public ZVRegistryReader {
public:
    bool ReadText(const wxString& key, const wxString& value, wxString& text) const override {
        if (!HasKnownRoot(key)) return false;
        wxRegKey regKey(key, kView);
        if (!regKey.Exists() || !regKey.HasValue(value)) return false;
        // Expandable strings come back with their environment references expanded.
        if (!regKey.QueryValue(value, text, false)) text.clear();
        return true;
    }

    bool ReadNumber(const wxString& key, const wxString& value, long& number) const override {
        if (!HasKnownRoot(key)) return false;
        wxRegKey regKey(key, kView);
        if (!regKey.Exists() || !regKey.HasValue(value)) return false;
        return regKey.QueryValue(value, &number);
    }
};

}  // namespace

std::unique_ptr<ZVRegistryReader> ZVRegistryReader::CreateHostReader() {
    return std::make_unique<ZVHostRegistry>();
}
