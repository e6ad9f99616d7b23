#include "gamedata/module_files.h"

#include "base/host_platform.h"

namespace {

const std::vector<ZVModuleFile> kModules = {
    {"zvcl", wxT('C'), "cb", "_cb", 5, {0, 17, 0, 0, 0, 0}, ZVHtmCheck::EveryPlatform,
     &ZVConfiguredGame::clientVersion, &ZVConfiguredGame::clientDigest,
     &ZVConfiguredGame::clientDigestFrom2},
    {"zvcls", wxT('C'), "cb", "_cb", 5, {0, 17, 0, 0, 0, 0}, ZVHtmCheck::None,
     &ZVConfiguredGame::serverClientVersion, &ZVConfiguredGame::serverClientDigest,
     &ZVConfiguredGame::serverClientDigestFrom2},
    {"zvag", wxT('A'), "a", "_a", 4, {0, 77, 0, 0, 0, 0}, ZVHtmCheck::EveryPlatform,
     &ZVConfiguredGame::agentVersion, &ZVConfiguredGame::agentDigest,
     &ZVConfiguredGame::agentDigestFrom2},
    {"zvags", wxT('A'), "a", "_a", 4, {0, 77, 0, 0, 0, 0}, ZVHtmCheck::None,
     &ZVConfiguredGame::serverAgentVersion, &ZVConfiguredGame::serverAgentDigest,
     &ZVConfiguredGame::serverAgentDigestFrom2},
    {"zvsv", wxT('S'), "sb", "_sb", 6, {0, 17, 0, 0, 0, 0}, ZVHtmCheck::HostOnly,
     &ZVConfiguredGame::serverVersion, &ZVConfiguredGame::serverDigest,
     &ZVConfiguredGame::serverDigestFrom2},
};

}  // namespace

const std::vector<ZVModuleFile>& ZVModuleFiles() { return kModules; }

wxString ZVModuleDirectory(const wxString& installPath) {
    return ZVHost::WithTrailingSeparator(installPath) + wxT("zv") + ZVHost::PathSeparator();
}

wxString ZVHtmDirectory(const wxString& installPath) {
    return ZVModuleDirectory(installPath) + wxT("htm") + ZVHost::PathSeparator();
}

wxString ZVLibraryDirectory(const wxString& installPath) {
    // Named "dll" on every platform: the servers and older installs expect it.
    return ZVModuleDirectory(installPath) + wxT("dll") + ZVHost::PathSeparator();
}

wxString ZVModuleFilePath(const wxString& installPath, const ZVModuleFile& module) {
    return ZVModuleDirectory(installPath) + wxString::FromAscii(module.stem) + wxT(".") +
           ZVHost::LibraryExtension();
}

wxString ZVModuleName(wxChar platform, wxChar kind, int version) {
    return wxString::Format(wxT("%c%c%06d"), platform, kind, version).Lower();
}

wxString ZVHtmFilePath(const wxString& installPath, wxChar platform, wxChar kind, int version) {
    return ZVHtmDirectory(installPath) + ZVModuleName(platform, kind, version) + wxT(".htm");
}

wxString ZVLibraryFilePath(const wxString& installPath, wxChar platform, wxChar kind,
                           int version) {
    return ZVLibraryDirectory(installPath) + ZVModuleName(platform, kind, version) + wxT(".") +
           ZVHost::LibraryExtension();
}

int ZVKindVersion(const ZVPlatformVersions& entry, wxChar kind) {
    switch (kind) {
        case wxT('C'): return entry.clientVersion;
        case wxT('A'): return entry.agentVersion;
        case wxT('S'): return entry.serverVersion;
        default: return -1;
    }
}

wxString ZVKindDigest(const ZVPlatformVersions& entry, wxChar kind) {
    switch (kind) {
        case wxT('C'): return entry.clientDigest;
        case wxT('A'): return entry.agentDigest;
        case wxT('S'): return entry.serverDigest;
        default: return wxString();
    }
}

wxString ZVKindDigestFrom2(const ZVPlatformVersions& entry, wxChar kind) {
    switch (kind) {
        case wxT('C'): return entry.clientDigestFrom2;
        case wxT('A'): return entry.agentDigestFrom2;
        case wxT('S'): return entry.serverDigestFrom2;
        default: return wxString();
    }
}
