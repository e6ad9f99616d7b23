/*
 * Fills and queries the game records: the catalogue and security index lines become supported
 * games' per-platform module entries, and configured games turn their installed modules into
 * column texts and needs-update answers. Every needs-update answer compares one installed module
 * with the host platform's entry for its kind in g_config's matching supported game, and then
 * checks that the encoded files the installer keeps are in the game folder. A missing g_config,
 * supported game or host entry always counts as needing an update.
 */
#include "gamedata/game_records.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include "base/host_privileges.h"
#include "gamedata/global_config.h"
#include "gamedata/module_files.h"

namespace {

// A version shown as major.minor; a module that is missing (or answered nonsense) reads 0.000
// rather than printing a negative minor part.
wxString MajorMinor(int version) {
    // For example, 2045 gives "2.045"; 0 and -1 both give "0.000".
    if (version <= 0) return wxT("0.000");
    // The minor part is padded to three digits: 2005 gives "2.005", not "2.5".
    return wxString::Format(wxT("%d.%03d"), version / 1000, version % 1000);
}

const wxString kNotInstalled = wxT("Not Installed");

// A kept file counts only as a plain file of its own; an elevated run, which follows no link in a
// game folder, sees anything else as missing and replaces it.
bool IsKept(const wxString& file) {
    // An elevated run adds the no-follow flag, so a symbolic link fails the regular-file test even
    // when its target is a plain file.
    const int flags = ZVPrivileges::IsElevated() ? wxFILE_EXISTS_REGULAR | wxFILE_EXISTS_NO_FOLLOW
                                                 : wxFILE_EXISTS_REGULAR;
    return wxFileName::Exists(file, flags);
}

// Compares one installed module file with the host's entry of the security index for the kind
// it is checked against, then checks that the encoded files the installer keeps are present.
bool ModuleNeedsUpdate(const ZVConfiguredGame& game, ZVModuleIndex file) {
    const ZVSupportedGame* supported =
        g_config ? g_config->FindSupportedGame(game.abbreviation) : nullptr;
    // An unknown game or an unknown host platform is reported as needing an update rather than as
    // up to date.
    if (!supported) return true;
    const ZVPlatformVersions* host = supported->FindPlatformVersions(g_config->GetPlatformLetter());
    if (!host) return true;
    const ZVModuleFile& module = ZVModuleFiles()[file];
    // The module's kind letter chooses the index entry, so two module positions with the same
    // letter are compared against the same entry.
    const ZVModuleKind kind = ZVKindOfLetter(module.kind);
    const ZVInstalledModule& installed = game.modules[file];
    const ZVIndexedModule& indexed = host->kinds[kind];
    // Digest, second digest and version must all be equal. A kind the index never set keeps
    // version -1 and empty digests, the same values a missing file has.
    if (installed.digest != indexed.digest || installed.digestFrom2 != indexed.digestFrom2 ||
        installed.version != indexed.version) {
        return true;
    }
    // This is reached only when the file itself matches the index; the module's setting decides
    // which kept encoded files must also exist.
    switch (module.htmCheck) {
        case ZVHtmCheck::None:
            return false;
        case ZVHtmCheck::HostOnly:
            return !IsKept(ZVHtmFilePath(game.path, host->letter, module.kind, indexed.version));
        case ZVHtmCheck::EveryPlatform:
            // Each platform record of this game is checked at its own indexed version for this
            // kind, and the first missing file ends the check.
            for (const auto& entry : supported->GetPlatformVersionsList()) {
                if (!IsKept(ZVHtmFilePath(game.path, entry->letter, module.kind,
                                          entry->kinds[kind].version))) {
                    return true;
                }
            }
            return false;
    }
    // Reached only for a value outside the three listed cases, which counts as needing an update.
    return true;
}

}  // namespace

// The comparison is case-sensitive, so 'c' yields ZV_KIND_COUNT.
ZVModuleKind ZVKindOfLetter(wxChar letter) {
    switch (letter) {
        case wxT('C'):
            return ZV_KIND_CLIENT;
        case wxT('A'):
            return ZV_KIND_AGENT;
        case wxT('S'):
            return ZV_KIND_SERVER;
        default:
            return ZV_KIND_COUNT;
    }
}

ZVSupportedGame::ZVSupportedGame(const wxString& abbreviation_, const wxString& name_, int code_)
    : abbreviation(abbreviation_), name(name_), code(code_) {}

void ZVSupportedGame::SetModuleVersion(wxChar letter, wxChar kind, int version, int number,
                                       const wxString& digest, const wxString& digestFrom2) {
    // A record is created once per platform letter; later lines for the same letter and kind
    // overwrite the stored entry.
    ZVPlatformVersions* entry = FindPlatformVersions(letter);
    if (!entry) {
        versions.push_back(std::make_unique<ZVPlatformVersions>());
        entry = versions.back().get();
        entry->letter = letter;
    }
    const ZVModuleKind index = ZVKindOfLetter(kind);
    if (index != ZV_KIND_COUNT) entry->kinds[index] = {version, number, digest, digestFrom2};
}

void ZVSupportedGame::AddPlatforms(const wxString& text) {
    // Empty tokens are skipped and tokens are upper-cased and kept once, so "w l W" stores "W" and
    // "L".
    wxStringTokenizer tokens(text, wxT(" "), wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        const wxString token = tokens.GetNextToken().Upper();
        if (platforms.Index(token, true) == wxNOT_FOUND) platforms.Add(token);
    }
}

bool ZVSupportedGame::SupportsPlatform(wxChar letter) const {
    // The stored letters are upper-case, so a lower-case letter is not found.
    return platforms.Index(wxString(letter), true) != wxNOT_FOUND;
}

ZVPlatformVersions* ZVSupportedGame::FindPlatformVersions(wxChar letter) const {
    for (const auto& entry : versions) {
        if (entry->letter == letter) return entry.get();
    }
    return nullptr;
}

void ZVSupportedGame::AddPathHint(const std::shared_ptr<ZVPathHint>& hint) {
    if (hint) hints.push_back(hint);
}

ZVConfiguredGame::ZVConfiguredGame(const wxString& abbreviation_, const wxString& path_)
    : abbreviation(abbreviation_), path(path_) {}

wxString ZVConfiguredGame::GetClientVersionText() const {
    // Shown when either version is positive; client 2045 with agent 3 gives "(v2.045 | A3)".
    if (clientVersion() > 0 || agentVersion() > 0) {
        return wxT("(v") + MajorMinor(clientVersion()) +
               wxString::Format(wxT(" | A%d)"), agentVersion());
    }
    return kNotInstalled;
}

wxString ZVConfiguredGame::GetServerVersionText() const {
    if (serverVersion() > 0) {
        // A server at 1500, with server agent 3 and server client 2045, gives "(v1.500 | A3 |
        // C2.045)".
        return wxT("(v") + MajorMinor(serverVersion()) +
               wxString::Format(wxT(" | A%d | C"), serverAgentVersion()) +
               MajorMinor(serverClientVersion()) + wxT(")");
    }
    return kNotInstalled;
}

bool ZVConfiguredGame::ClientNeedsUpdate() const {
    return ModuleNeedsUpdate(*this, ZV_MODULE_CLIENT);
}

bool ZVConfiguredGame::ServerClientNeedsUpdate() const {
    return ModuleNeedsUpdate(*this, ZV_MODULE_CLIENT_COPY);
}

bool ZVConfiguredGame::AgentNeedsUpdate() const {
    return ModuleNeedsUpdate(*this, ZV_MODULE_AGENT);
}

bool ZVConfiguredGame::ServerAgentNeedsUpdate() const {
    return ModuleNeedsUpdate(*this, ZV_MODULE_AGENT_COPY);
}

bool ZVConfiguredGame::ServerNeedsUpdate() const {
    return ModuleNeedsUpdate(*this, ZV_MODULE_SERVER);
}

bool ZVConfiguredGame::NeedsUpdate() const {
    // The checks run in module order and stop at the first module that needs an update.
    return ClientNeedsUpdate() || ServerClientNeedsUpdate() || AgentNeedsUpdate() ||
           ServerAgentNeedsUpdate() || ServerNeedsUpdate();
}
