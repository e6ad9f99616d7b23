// Asking the installed modules of a configured game for their versions, and digesting them.
#include <wx/dynlib.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "base/directory_handle.h"
#include "base/host_privileges.h"
#include "base/md5.h"
#include "gamedata/game_records.h"
#include "gamedata/global_config.h"
#include "gamedata/module_files.h"
#include "gamedata/version_cache.h"

#if defined(_WIN32)
#define ZV_CDECL __cdecl
#else
#define ZV_CDECL
#endif

namespace {

using Word = std::intptr_t;
typedef int(ZV_CDECL* Entry4)(Word, Word, Word, Word);
typedef int(ZV_CDECL* Entry5)(Word, Word, Word, Word, Word);
typedef int(ZV_CDECL* Entry6)(Word, Word, Word, Word, Word, Word);

int CallEntry(void* symbol, const ZVModuleFile& module) {
    const Word* a = module.arguments;
    switch (module.argumentCount) {
        case 4:
            return reinterpret_cast<Entry4>(symbol)(a[0], a[1], a[2], a[3]);
        case 5:
            return reinterpret_cast<Entry5>(symbol)(a[0], a[1], a[2], a[3], a[4]);
        default:
            return reinterpret_cast<Entry6>(symbol)(a[0], a[1], a[2], a[3], a[4], a[5]);
    }
}

unsigned long g_moduleLoads = 0;

// Loads the module and calls its entry point. The answer carries the entry point's name when one
// answered, and is empty otherwise (version -1).
ZVVersionCache::Answer AskVersion(const wxString& file, const ZVModuleFile& module) {
    ZVVersionCache::Answer answer;
    if (!wxFileExists(file)) return answer;
    wxDynamicLibrary library;
    ++g_moduleLoads;
    if (!library.Load(file)) return answer;
    for (const char* name : {module.entryPoint, module.alternativeEntryPoint}) {
        if (library.HasSymbol(name)) {
            answer.version = CallEntry(library.GetSymbol(name), module);
            answer.entryPoint = name;
            break;
        }
    }
    library.Unload();
    return answer;
}

// Loading a library runs its code with this process's rights, and game folders are often
// writable by ordinary accounts: a process with elevated rights loads none. A module whose two
// digests the security index of this run names for its kind on this host has that entry's
// version.
const ZVIndexedModule* IndexEntryFor(const wxString& abbreviation, const ZVModuleFile& module,
                                     const ZVInstalledModule& installed) {
    if (!g_config || installed.digest.empty()) return nullptr;
    const ZVSupportedGame* supported = g_config->FindSupportedGame(abbreviation);
    const ZVPlatformVersions* entry =
        supported ? supported->FindPlatformVersions(g_config->GetPlatformLetter()) : nullptr;
    const ZVModuleKind kind = ZVKindOfLetter(module.kind);
    if (!entry || kind == ZV_KIND_COUNT) return nullptr;
    const ZVIndexedModule& indexed = entry->kinds[kind];
    return indexed.digest == installed.digest && indexed.digestFrom2 == installed.digestFrom2
               ? &indexed
               : nullptr;
}

// Reads the module's digests through one open of it, so that what is digested is what was opened.
// A file moved over it meanwhile is a different file: its version is not known. With
// trustUnchanged, a file the cache knows in this very state is not read: known is then its line.
bool ReadModule(const ZVDirectoryHandle& zv, const wxString& name, const wxString& path,
                const ZVVersionCache* cache, bool trustUnchanged, ZVInstalledModule& installed,
                ZVFileIdentity& identity, const ZVVersionCache::Answer*& known) {
    installed.digest.clear();
    installed.digestFrom2.clear();
    identity = {};
    known = nullptr;
    wxFile file;
    if (!zv.IsOpen() || zv.OpenForReading(name, file) != ZVEntry::Expected) return false;
#ifdef ZV_TEST_SEAMS
    if (const ZVModuleOpenHook hook = ZVModuleOpen::TestOverride()) hook(zv.PathOf(name));
#endif  // ZV_TEST_SEAMS
    identity = ZVDirectoryHandle::IdentityOf(file);
    if (trustUnchanged && cache) known = cache->FindUnchanged(path, identity);
    if (known) {
        installed.digest = known->digest;
        installed.digestFrom2 = known->digestFrom2;
        return true;
    }
    ZVMd5().FileDigests(file, installed.digest, installed.digestFrom2);
    // Written to while it was read: the digests may be of neither state.
    if (ZVDirectoryHandle::IdentityOf(file).key != identity.key) identity = {};
    if (zv.StillNames(name, file)) return true;
    installed.digest.clear();
    installed.digestFrom2.clear();
    return false;
}

}  // namespace

unsigned long ZVModuleLoadsSoFar() { return g_moduleLoads; }

#ifdef ZV_TEST_SEAMS
ZVModuleOpenHook& ZVModuleOpen::TestOverride() {
    static ZVModuleOpenHook hook = nullptr;
    return hook;
}
#endif  // ZV_TEST_SEAMS

void ZVConfiguredGame::RefreshInstalledVersions(ZVModuleCheck check) {
    ZVVersionCache* cache = g_config ? &g_config->GetVersionCache() : nullptr;
    const bool elevated = ZVPrivileges::IsElevated();
    // Elevated, nothing under the game folder is reached through a link.
    ZVDirectoryHandle root, zv;
    if (root.OpenPath(path, elevated)) zv.OpenChild(root, wxT("zv"), false);
    for (int index = 0; index < ZV_MODULE_COUNT; ++index) {
        const ZVModuleFile& module = ZVModuleFiles()[index];
        ZVInstalledModule& installed = modules[index];
        const wxString file = ZVModuleFilePath(path, module);
        ZVFileIdentity identity;
        const ZVVersionCache::Answer* known = nullptr;
        const bool digested =
            ReadModule(zv, wxFileName(file).GetFullName(), file, cache,
                       check == ZVModuleCheck::UnchangedIsKnown, installed, identity, known);
        installed.version = -1;
        if (!digested) continue;
        ZVVersionCache::Answer answer;
        if (elevated) {
            // Loading a library runs its code with this process's rights: an elevated one takes
            // a version only from this run's index or from what its own cache recorded.
            if (const ZVIndexedModule* indexed = IndexEntryFor(abbreviation, module, installed)) {
                answer.entryPoint = wxString::FromAscii(module.entryPoint);
                answer.version = indexed->version;
            } else if (!known && cache) {
                known = cache->Find(file, installed.digest);
            }
        } else if (!known && cache) {
            // Only a file that could be digested and answered before is taken on trust.
            known = cache->Find(file, installed.digest);
        }
        if (answer.entryPoint.empty() && known) answer = *known;
        if (answer.entryPoint.empty() && !elevated) answer = AskVersion(file, module);
        installed.version = answer.version;
        if (!cache || answer.entryPoint.empty()) continue;
        // A later listing, before any index is fetched, shows what was learnt.
        answer.digest = installed.digest;
        answer.digestFrom2 = installed.digestFrom2;
        answer.identity = identity;
        cache->Remember(file, answer);
    }
}
