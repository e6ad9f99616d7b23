/*
 * Describes the five module files in a fixed table and builds, from an install path, every
 * directory, path and name the update code uses. All directories derive from ZVModuleDirectory, so
 * the htm and dll folders and each module path move together if it changes. The kind lookups turn
 * a kind letter into an index into a platform record's entries.
 */
#include "gamedata/module_files.h"

#include "base/host_platform.h"

namespace {

// In ZVModuleIndex order. The argument words are the ones the published modules' version entry
// points have always been called with; they answer only to these.
const std::vector<ZVModuleFile> kModules = {
    {"zvcl", wxT('C'), "cb", "_cb", 5, {0, 17, 0, 0, 0, 0}, ZVHtmCheck::EveryPlatform},
    {"zvcls", wxT('C'), "cb", "_cb", 5, {0, 17, 0, 0, 0, 0}, ZVHtmCheck::None},
    {"zvag", wxT('A'), "a", "_a", 4, {0, 77, 0, 0, 0, 0}, ZVHtmCheck::EveryPlatform},
    {"zvags", wxT('A'), "a", "_a", 4, {0, 77, 0, 0, 0, 0}, ZVHtmCheck::None},
    {"zvsv", wxT('S'), "sb", "_sb", 6, {0, 17, 0, 0, 0, 0}, ZVHtmCheck::HostOnly},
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
    // The ASCII stem is converted and joined to the host's extension: stem "zvag" with extension
    // "dll" gives <path>zv\zvag.dll.
    return ZVModuleDirectory(installPath) + wxString::FromAscii(module.stem) + wxT(".") +
           ZVHost::LibraryExtension();
}

wxString ZVModuleName(wxChar platform, wxChar kind, int version) {
    // The width of six pads with zeros but never cuts: version 1234567 keeps all seven digits, so
    // the name grows to nine characters.
    return wxString::Format(wxT("%c%c%06d"), platform, kind, version).Lower();
}

wxString ZVHtmFilePath(const wxString& installPath, wxChar platform, wxChar kind, int version) {
    return ZVHtmDirectory(installPath) + ZVModuleName(platform, kind, version) + wxT(".htm");
}

wxString ZVLibraryFilePath(const wxString& installPath, wxChar platform, wxChar kind, int version) {
    // The same name as the htm copy; only the directory and extension differ.
    return ZVLibraryDirectory(installPath) + ZVModuleName(platform, kind, version) + wxT(".") +
           ZVHost::LibraryExtension();
}

int ZVKindVersion(const ZVPlatformVersions& entry, wxChar kind) {
    const ZVModuleKind index = ZVKindOfLetter(kind);
    // The check keeps an unknown letter from indexing past the kinds array.
    return index == ZV_KIND_COUNT ? -1 : entry.kinds[index].version;
}

wxString ZVKindDigest(const ZVPlatformVersions& entry, wxChar kind) {
    const ZVModuleKind index = ZVKindOfLetter(kind);
    // The same guard as ZVKindVersion, giving an empty digest instead of -1.
    return index == ZV_KIND_COUNT ? wxString() : entry.kinds[index].digest;
}

wxString ZVKindDigestFrom2(const ZVPlatformVersions& entry, wxChar kind) {
    const ZVModuleKind index = ZVKindOfLetter(kind);
    return index == ZV_KIND_COUNT ? wxString() : entry.kinds[index].digestFrom2;
}
