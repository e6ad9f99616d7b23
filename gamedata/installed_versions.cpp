// Asking the installed modules of a configured game for their versions, and digesting them.
#include <wx/dynlib.h>
#include <wx/filefn.h>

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
// writable by ordinary accounts: a process with elevated rights loads only a file whose two
// digests the security index of this run names for its kind on this host.
bool VouchedByIndex(const wxString& abbreviation, const ZVModuleFile& module,
                    const ZVInstalledModule& installed) {
    if (!g_config || installed.digest.empty()) return false;
    const ZVSupportedGame* supported = g_config->FindSupportedGame(abbreviation);
    const ZVPlatformVersions* entry =
        supported ? supported->FindPlatformVersions(g_config->GetPlatformLetter()) : nullptr;
    return entry && ZVKindDigest(*entry, module.kind) == installed.digest &&
           ZVKindDigestFrom2(*entry, module.kind) == installed.digestFrom2;
}

}  // namespace

unsigned long ZVModuleLoadsSoFar() { return g_moduleLoads; }

void ZVConfiguredGame::RefreshInstalledVersions() {
    ZVVersionCache* cache = g_config ? &g_config->GetVersionCache() : nullptr;
    const bool elevated = ZVPrivileges::IsElevated();
    ZVMd5 md5;
    for (int index = 0; index < ZV_MODULE_COUNT; ++index) {
        const ZVModuleFile& module = ZVModuleFiles()[index];
        ZVInstalledModule& installed = modules[index];
        const wxString file = ZVModuleFilePath(path, module);
        md5.FileDigests(file, installed.digest, installed.digestFrom2);
        // Only a file that is there, could be digested and answered before is taken on trust.
        const ZVVersionCache::Answer* known = cache ? cache->Find(file, installed.digest) : nullptr;
        if (known) {
            installed.version = known->version;
            continue;
        }
        // Not vouched for: its version is unknown, so the update replaces it.
        if (elevated && !VouchedByIndex(abbreviation, module, installed)) {
            installed.version = -1;
            continue;
        }
        ZVVersionCache::Answer answer = AskVersion(file, module);
        installed.version = answer.version;
        if (cache && !installed.digest.empty() && !answer.entryPoint.empty()) {
            answer.digest = installed.digest;
            cache->Remember(file, answer);
        }
    }
}
