// The five module files installed under a game's "zv" directory, how each is asked for its
// version, and the names of the encoded (htm) and versioned copies kept beside them.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "gamedata/game_records.h"

// Which kept encoded files a module's update check requires.
enum class ZVHtmCheck {
    None,           // the copies: their files come with the client and agent
    EveryPlatform,  // client, agent: one per platform record of the game
    HostOnly,       // server: only the host's
};

struct ZVModuleFile {
    const char* stem;                   // "zvcl"
    wxChar kind;                        // 'C', 'A' or 'S': the index entry it is checked against
    const char* entryPoint;             // tried first
    const char* alternativeEntryPoint;  // tried when the first is not exported
    int argumentCount;                  // machine words passed, at most 6
    std::intptr_t arguments[6];
    ZVHtmCheck htmCheck;
};

// Indexed by ZVModuleIndex, as ZVConfiguredGame::modules is.
const std::vector<ZVModuleFile>& ZVModuleFiles();

// Directories under an install path (a missing trailing separator is supplied), each ending with
// the native separator: <path>zv/, <path>zv/htm/, <path>zv/dll/.
wxString ZVModuleDirectory(const wxString& installPath);
wxString ZVHtmDirectory(const wxString& installPath);
wxString ZVLibraryDirectory(const wxString& installPath);

// <path>zv/<stem>.<library extension>, e.g. <path>zv/zvcl.so.
wxString ZVModuleFilePath(const wxString& installPath, const ZVModuleFile& module);

// Platform letter, kind letter and six-digit version, lower-cased: ('W', 'C', 1234) -> "wc001234".
wxString ZVModuleName(wxChar platform, wxChar kind, int version);
// <path>zv/htm/<module name>.htm
wxString ZVHtmFilePath(const wxString& installPath, wxChar platform, wxChar kind, int version);
// <path>zv/dll/<module name>.<library extension>
wxString ZVLibraryFilePath(const wxString& installPath, wxChar platform, wxChar kind, int version);

// One kind's entry of a platform record; an unknown kind gives -1 and empty digests.
int ZVKindVersion(const ZVPlatformVersions& entry, wxChar kind);
wxString ZVKindDigest(const ZVPlatformVersions& entry, wxChar kind);
wxString ZVKindDigestFrom2(const ZVPlatformVersions& entry, wxChar kind);
