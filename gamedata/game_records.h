// Plain records of the games the program knows: supported games from the catalogue (with the
// module versions their security index names, per platform) and the games the user configured.
#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// The current modules of one supported game for one platform letter, as the security index
// states them: per kind (client C, agent A, server S) a version, a second number and two digests.
struct ZVPlatformVersions {
    wxChar letter = 0;
    int clientVersion = -1;
    int agentVersion = -1;
    int serverVersion = -1;
    int clientNumber = 0;
    int agentNumber = 0;
    int serverNumber = 0;
    wxString clientDigest;
    wxString agentDigest;
    wxString serverDigest;
    wxString clientDigestFrom2;
    wxString agentDigestFrom2;
    wxString serverDigestFrom2;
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

// A game the user configured: where it is installed and what its installed modules are.
class ZVConfiguredGame {
public:
    ZVConfiguredGame(const wxString& abbreviation, const wxString& path);

    wxString abbreviation;
    wxString path;  // always ends with the native path separator when set by the program
    int id = -1;

    int clientVersion = -1;        // zvcl
    int serverClientVersion = -1;  // zvcls
    int agentVersion = -1;         // zvag
    int serverAgentVersion = -1;   // zvags
    int serverVersion = -1;        // zvsv

    wxString clientDigest, agentDigest, serverDigest;
    wxString clientDigestFrom2, agentDigestFrom2, serverDigestFrom2;
    wxString serverClientDigest, serverAgentDigest;
    wxString serverClientDigestFrom2, serverAgentDigestFrom2;

    int GetId() const { return id; }
    const wxString& GetInstallPath() const { return path; }

    // Digests each module file and takes its version from the version cache when the digest is
    // the one recorded there; otherwise loads the module to ask it (and records the answer).
    void RefreshInstalledVersions();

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
