// Read-only access to the host's registry: install-path hints and the Internet proxy setting.
// Hosts without a registry get a reader that finds nothing.
#pragma once

#include <memory>

#include <wx/string.h>

class ZVRegistryReader {
public:
    virtual ~ZVRegistryReader() = default;

    // key is a full key name beginning with a root key in its long or short form
    // (HKEY_LOCAL_MACHINE or HKLM). True when the key exists and has the value; the text is then
    // the value (expandable strings expanded), or empty when it cannot be read as text.
    virtual bool ReadText(const wxString& key, const wxString& value, wxString& text) const = 0;
    // True when the key exists and has the value and it reads as a number.
    virtual bool ReadNumber(const wxString& key, const wxString& value, long& number) const = 0;

    // The host's own registry (an empty one off Windows).
    static std::unique_ptr<ZVRegistryReader> CreateHostReader();
};
