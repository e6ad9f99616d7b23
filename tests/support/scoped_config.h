// Gives a test its own global configuration behind g_config and puts the previous one back after.
// The tests' releases are written for the W program, whatever platform the build is for; a test
// of another platform's program names its letter.
#pragma once

#include <memory>

#include "gamedata/global_config.h"

class ScopedConfig {
public:
    explicit ScopedConfig(wxChar platform = wxT('W'))
        : m_config(std::make_unique<ZVGlobalConfig>(platform)), m_previous(g_config) {
        g_config = m_config.get();
    }
    ~ScopedConfig() { g_config = m_previous; }
    ScopedConfig(const ScopedConfig&) = delete;
    ScopedConfig& operator=(const ScopedConfig&) = delete;

    ZVGlobalConfig* operator->() const { return m_config.get(); }
    ZVGlobalConfig& operator*() const { return *m_config; }

private:
    std::unique_ptr<ZVGlobalConfig> m_config;
    ZVGlobalConfig* m_previous;
};
