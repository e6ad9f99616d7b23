// Plain records of the games the program knows: supported games from the catalogue (with the
// module versions their security index names, per platform) and the games the user configured.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

// The kinds of module the security index names, by their letters 'C', 'A' and 'S'.
enum ZVModuleKind { ZV_KIND_CLIENT = 0, ZV_KIND_AGENT, ZV_KIND_SERVER, ZV_KIND_COUNT };

// ZV_KIND_COUNT for any letter other than 'C', 'A' and 'S'.
ZVModuleKind ZVKindOfLetter(wxChar letter);

// Positions in ZVModuleFiles() and in ZVConfiguredGame::modules; also the order in which modules
// are read.
enum ZVModuleIndex {
    ZV_MODULE_CLIENT = 0,   // zvcl
    ZV_MODULE_CLIENT_COPY,  // zvcls, the client copy the server column shows
    ZV_MODULE_AGENT,        // zvag
    ZV_MODULE_AGENT_COPY,   // zvags
    ZV_MODULE_SERVER,       // zvsv
    ZV_MODULE_COUNT
};

// What the security index states for one kind on one platform.
struct ZVIndexedModule {
    int version = -1;
    int number = 0;
    wxString digest;
    wxString digestFrom2;
};

// The current modules of one supported game for one platform letter, as the security index
// states them.
struct ZVPlatformVersions {
    wxChar letter = 0;
    std::array<ZVIndexedModule, ZV_KIND_COUNT> kinds;

    int& clientVersion() { return kinds[ZV_KIND_CLIENT].version; }
    int clientVersion() const { return kinds[ZV_KIND_CLIENT].version; }
    int& agentVersion() { return kinds[ZV_KIND_AGENT].version; }
    int agentVersion() const { return kinds[ZV_KIND_AGENT].version; }
    int& serverVersion() { return kinds[ZV_KIND_SERVER].version; }
    int serverVersion() const { return kinds[ZV_KIND_SERVER].version; }

    int& clientNumber() { return kinds[ZV_KIND_CLIENT].number; }
    int clientNumber() const { return kinds[ZV_KIND_CLIENT].number; }
    int& agentNumber() { return kinds[ZV_KIND_AGENT].number; }
    int agentNumber() const { return kinds[ZV_KIND_AGENT].number; }
    int& serverNumber() { return kinds[ZV_KIND_SERVER].number; }
    int serverNumber() const { return kinds[ZV_KIND_SERVER].number; }

    wxString& clientDigest() { return kinds[ZV_KIND_CLIENT].digest; }
    const wxString& clientDigest() const { return kinds[ZV_KIND_CLIENT].digest; }
    wxString& agentDigest() { return kinds[ZV_KIND_AGENT].digest; }
    const wxString& agentDigest() const { return kinds[ZV_KIND_AGENT].digest; }
    wxString& serverDigest() { return kinds[ZV_KIND_SERVER].digest; }
    const wxString& serverDigest() const { return kinds[ZV_KIND_SERVER].digest; }

    wxString& clientDigestFrom2() { return kinds[ZV_KIND_CLIENT].digestFrom2; }
    const wxString& clientDigestFrom2() const { return kinds[ZV_KIND_CLIENT].digestFrom2; }
    wxString& agentDigestFrom2() { return kinds[ZV_KIND_AGENT].digestFrom2; }
    const wxString& agentDigestFrom2() const { return kinds[ZV_KIND_AGENT].digestFrom2; }
    wxString& serverDigestFrom2() { return kinds[ZV_KIND_SERVER].digestFrom2; }
    const wxString& serverDigestFrom2() const { return kinds[ZV_KIND_SERVER].digestFrom2; }
};

// One install-path hint of a supported game: the platform it applies to and its text.
struct ZVPathHint {
    wxChar letter = 0;
    wxString text;
};

// A game the catalogue lists.
class ZVSupportedGame {
public:
    ZVSupportedGame(const wxString& abbreviation, const wxString& name, int code);

    wxString abbreviation;
    wxString name;
    int code = 0;
    std::vector<std::unique_ptr<ZVPlatformVersions>> versions;
    wxArrayString platforms;
    // Records with the same abbreviation share the hints of one catalogue line.
    std::vector<std::shared_ptr<ZVPathHint>> hints;

    // Stores one security-index line; kinds other than 'C', 'A', 'S' store nothing, though the
    // platform record is still created.
    void SetModuleVersion(wxChar letter, wxChar kind, int version, int number,
                          const wxString& digest, const wxString& digestFrom2);
    void AddPlatforms(const wxString& text);
    bool SupportsPlatform(wxChar letter) const;
    ZVPlatformVersions* FindPlatformVersions(wxChar letter) const;
    const std::vector<std::unique_ptr<ZVPlatformVersions>>& GetPlatformVersionsList() const {
        return versions;
    }
    void AddPathHint(const std::shared_ptr<ZVPathHint>& hint);
};

// What was found in one installed module file; version -1 and empty digests when it is missing.
struct ZVInstalledModule {
    int version = -1;
    wxString digest;
    wxString digestFrom2;
};

// How a refresh learns each installed module's digests.
enum class ZVModuleCheck {
    Digest,            // every file read and digested
    UnchangedIsKnown,  // a file the version cache knows in its present state is not read
};

// A game the user configured: where it is installed and what its installed modules are.
class ZVConfiguredGame {
public:
    ZVConfiguredGame(const wxString& abbreviation, const wxString& path);

    wxString abbreviation;
    wxString path;  // always ends with the native path separator when set by the program
    int id = -1;

    std::array<ZVInstalledModule, ZV_MODULE_COUNT> modules;

    int& clientVersion() { return modules[ZV_MODULE_CLIENT].version; }
    int clientVersion() const { return modules[ZV_MODULE_CLIENT].version; }
    int& serverClientVersion() { return modules[ZV_MODULE_CLIENT_COPY].version; }
    int serverClientVersion() const { return modules[ZV_MODULE_CLIENT_COPY].version; }
    int& agentVersion() { return modules[ZV_MODULE_AGENT].version; }
    int agentVersion() const { return modules[ZV_MODULE_AGENT].version; }
    int& serverAgentVersion() { return modules[ZV_MODULE_AGENT_COPY].version; }
    int serverAgentVersion() const { return modules[ZV_MODULE_AGENT_COPY].version; }
    int& serverVersion() { return modules[ZV_MODULE_SERVER].version; }
    int serverVersion() const { return modules[ZV_MODULE_SERVER].version; }

    wxString& clientDigest() { return modules[ZV_MODULE_CLIENT].digest; }
    const wxString& clientDigest() const { return modules[ZV_MODULE_CLIENT].digest; }
    wxString& serverClientDigest() { return modules[ZV_MODULE_CLIENT_COPY].digest; }
    const wxString& serverClientDigest() const { return modules[ZV_MODULE_CLIENT_COPY].digest; }
    wxString& agentDigest() { return modules[ZV_MODULE_AGENT].digest; }
    const wxString& agentDigest() const { return modules[ZV_MODULE_AGENT].digest; }
    wxString& serverAgentDigest() { return modules[ZV_MODULE_AGENT_COPY].digest; }
    const wxString& serverAgentDigest() const { return modules[ZV_MODULE_AGENT_COPY].digest; }
    wxString& serverDigest() { return modules[ZV_MODULE_SERVER].digest; }
    const wxString& serverDigest() const { return modules[ZV_MODULE_SERVER].digest; }

    wxString& clientDigestFrom2() { return modules[ZV_MODULE_CLIENT].digestFrom2; }
    const wxString& clientDigestFrom2() const { return modules[ZV_MODULE_CLIENT].digestFrom2; }
    wxString& serverClientDigestFrom2() { return modules[ZV_MODULE_CLIENT_COPY].digestFrom2; }
    const wxString& serverClientDigestFrom2() const {
        return modules[ZV_MODULE_CLIENT_COPY].digestFrom2;
    }
    wxString& agentDigestFrom2() { return modules[ZV_MODULE_AGENT].digestFrom2; }
    const wxString& agentDigestFrom2() const { return modules[ZV_MODULE_AGENT].digestFrom2; }
    wxString& serverAgentDigestFrom2() { return modules[ZV_MODULE_AGENT_COPY].digestFrom2; }
    const wxString& serverAgentDigestFrom2() const {
        return modules[ZV_MODULE_AGENT_COPY].digestFrom2;
    }
    wxString& serverDigestFrom2() { return modules[ZV_MODULE_SERVER].digestFrom2; }
    const wxString& serverDigestFrom2() const { return modules[ZV_MODULE_SERVER].digestFrom2; }

    int GetId() const { return id; }
    const wxString& GetInstallPath() const { return path; }

    // Digests each module file and takes its version from the version cache when the digest is
    // the one recorded there; otherwise loads the module to ask it (and records the answer). With
    // elevated rights a module is loaded only when both its digests are those the security index
    // names for its kind on this host; any other's version stays unknown (-1). A listing may let
    // the cache vouch for a file it knows in the very state it recorded (UnchangedIsKnown): the
    // file is then not read at all. What an update decides on is always digested.
    void RefreshInstalledVersions(ZVModuleCheck check = ZVModuleCheck::Digest);

    wxString GetClientVersionText() const;
    wxString GetServerVersionText() const;

    // Each answers whether one module differs from what the security index names (see g_config).
    bool ClientNeedsUpdate() const;
    bool ServerClientNeedsUpdate() const;
    bool AgentNeedsUpdate() const;
    bool ServerAgentNeedsUpdate() const;
    bool ServerNeedsUpdate() const;
    bool NeedsUpdate() const;
};

// How many times a module has been loaded to ask its version since the process started.
unsigned long ZVModuleLoadsSoFar();
#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

// Tests: called with a module file's path right after it is opened to be digested, before a byte
// of it is read.
using ZVModuleOpenHook = void (*)(const wxString& path);
namespace ZVModuleOpen {
ZVModuleOpenHook& TestOverride();  // null: none
}  // namespace ZVModuleOpen
// ZVScopedModuleOpenHook opens(hook): called at each such open while it lives.
using ZVScopedModuleOpenHook = ZVScopedOverride<ZVModuleOpenHook, &ZVModuleOpen::TestOverride>;
#endif  // ZV_TEST_SEAMS
