// Asking the installed modules of a configured game for their versions, and digesting them.
#include <wx/dynlib.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "gamedata/game_records.h"
#include "gamedata/module_files.h"
#include "updater/md5.h"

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
        case 4: return reinterpret_cast<Entry4>(symbol)(a[0], a[1], a[2], a[3]);
        case 5: return reinterpret_cast<Entry5>(symbol)(a[0], a[1], a[2], a[3], a[4]);
        default: return reinterpret_cast<Entry6>(symbol)(a[0], a[1], a[2], a[3], a[4], a[5]);
    }
}

int AskVersion(const wxString& file, const ZVModuleFile& module) {
    if (!wxFileExists(file)) return -1;
    // A damaged or foreign module is an ordinary outcome here (version -1); the framework would
    // otherwise log it as an error, which the windowed program shows in a message box.
    wxLogNull quiet;
    wxDynamicLibrary library;
    if (!library.Load(file)) return -1;
    void* symbol = nullptr;
    for (const char* name : {module.entryPoint, module.alternativeEntryPoint}) {
        if (library.HasSymbol(name)) {
            symbol = library.GetSymbol(name);
            break;
        }
    }
    const int version = symbol ? CallEntry(symbol, module) : -1;
    library.Unload();
    return version;
}

}  // namespace

void ZVConfiguredGame::RefreshInstalledVersions() {
    const std::vector<ZVModuleFile>& modules = ZVModuleFiles();
    for (const ZVModuleFile& module : modules) {
        this->*module.version = AskVersion(ZVModuleFilePath(path, module), module);
    }
    ZVMd5 md5;
    for (const ZVModuleFile& module : modules) {
        const wxString file = ZVModuleFilePath(path, module);
        md5.FileDigests(file, this->*module.digest, this->*module.digestFrom2);
    }
}
