// Sets or clears an environment variable for a test and puts back what was there.
#pragma once

#include <wx/utils.h>

#include <cstdlib>
#include <string>

class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* previous = std::getenv(name)) m_previous = previous;
        m_had = std::getenv(name) != nullptr;
        Set(value);
    }
    ~ScopedVariable() { Set(m_had ? m_previous.c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    void Set(const char* value) const {
        if (value)
            wxSetEnv(m_name, wxString::FromUTF8(value));
        else
            wxUnsetEnv(m_name);
    }

private:
    wxString m_name;
    bool m_had = false;
    std::string m_previous;
};
