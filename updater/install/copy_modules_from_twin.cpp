// Copying a game's modules from an up-to-date twin (another configured game of the same
// abbreviation) instead of downloading them; every copy is checked before it counts.
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "gamedata/module_files.h"
#include "updater/game_updater.h"
#include "updater/install/game_files.h"
#include "updater/install/install_texts.h"

using namespace ZVInstall;

namespace {

// A twin's file counts only once its bytes are checked: the source is copied into a work file
// (never through a link, only a plain file) and that copy, once it proves to be the indexed
// module, is what is installed. A source that fails is left; the target is then fetched.
class TwinCopy {
public:
    TwinCopy(const GameFolders& from, const GameFolders& to) : m_from(from), m_to(to) {}

    void KeptFile(const ZVPlatformVersions& record, wxChar kind) {
        const wxString name = KeptFileName(record.letter, kind, ZVKindVersion(record, kind));
        wxString ignored;
        if (CopyToWorkFile(m_from.htm, name, ZVDataFile::kWorkHtm, ignored) != ZV_OK) return;
        if (DecodesToIndexed(record, kind, ignored)) {
            InstallWorkFile(ZVDataFile::kWorkHtm, m_to.htm, name, 0, wxString(), m_writes, ignored);
        }
        m_work.Clear();
    }

    // The source's installed module of the host's record, to the target's folder under name.
    void Module(const ZVPlatformVersions& record, const ZVModuleFile& module,
                const ZVDirectoryHandle& folder, const wxString& name) {
        wxString ignored;
        if (CopyToWorkFile(m_from.zv, ModuleFileName(module), ZVDataFile::kWorkBin, ignored) ==
                ZV_OK &&
            DigestsMatch(ZVDataFile::kWorkBin, record, module.kind)) {
            InstallWorkFile(ZVDataFile::kWorkBin, folder, name, 0, wxString(), m_writes, ignored);
        }
        m_work.Clear();
    }

    // Puts what was copied in place, in the order copied. ZV_NOT_ON_DISK when the disk did not
    // confirm it: the target then no longer asks for an update, and only this can tell.
    int Finish(wxString& error) {
        m_writes.KeepFinished();
        return m_writes.SyncFolders(error);
    }

private:
    const GameFolders& m_from;
    const GameFolders& m_to;
    WorkFiles m_work;
    GameWrites m_writes;
};

// Every platform's kept encoded files, and the host's versioned copies made from the source's
// installed modules.
void CopyKeptAndVersionedFiles(TwinCopy& copy, const ZVSupportedGame& supported,
                               const GameFolders& to) {
    const wxChar host = g_config->GetPlatformLetter();
    for (const auto& entry : supported.GetPlatformVersionsList()) {
        const ZVPlatformVersions& record = *entry;
        wxString kinds = wxT("CA");
        if (record.letter == host) kinds += wxT('S');
        for (const wxChar kind : kinds) copy.KeptFile(record, kind);
        if (record.letter != host) continue;
        const ZVModuleIndex installed[] = {ZV_MODULE_CLIENT, ZV_MODULE_AGENT, ZV_MODULE_SERVER};
        for (const ZVModuleIndex index : installed) {
            const ZVModuleFile& module = ZVModuleFiles()[index];
            copy.Module(
                record, module, to.dll,
                LibraryFileName(record.letter, module.kind, ZVKindVersion(record, module.kind)));
        }
    }
}

// The fixed-name modules go last: a copy stopped before them leaves the target needing its
// update, so the kept and versioned files are never left missing behind them.
void CopyFixedNameModules(TwinCopy& copy, const ZVPlatformVersions& host, const GameFolders& to,
                          bool client, bool agent, bool server) {
    const auto copyModule = [&](ZVModuleIndex index) {
        const ZVModuleFile& module = ZVModuleFiles()[index];
        copy.Module(host, module, to.zv, ModuleFileName(module));
    };
    if (client) {
        copyModule(ZV_MODULE_CLIENT);
        copyModule(ZV_MODULE_CLIENT_COPY);
    }
    if (agent) {
        copyModule(ZV_MODULE_AGENT);
        copyModule(ZV_MODULE_AGENT_COPY);
    }
    if (server) copyModule(ZV_MODULE_SERVER);
}

}  // namespace

int ZVGameUpdater::CopyModulesFromTwin(ZVConfiguredGame* target, ZVConfiguredGame* source,
                                       ProgressCallback /*callback*/, int /*share*/,
                                       wxString& error) {
    if (!target || !source || !g_config) {
        error = ZVInstallText::NoLongerSupported(target ? target->abbreviation : wxString());
        return ZV_NOT_SUPPORTED;
    }
    GameFolders to;
    const int opened = OpenGameFolders(target->path, true, StrictInGameFolders(), to, error);
    if (opened != ZV_OK) return opened;
    // Whatever the rights, the twin is read as plain files only: its folder is no more trusted
    // than the servers, and every byte taken from it is checked.
    GameFolders from;
    wxString sourceError;
    if (OpenGameFolders(source->path, false, true, from, sourceError) != ZV_OK) return ZV_OK;

    // Decided before any copy, on the state the caller last refreshed.
    const bool client = target->ClientNeedsUpdate();
    const bool agent = target->AgentNeedsUpdate();
    const bool server = target->ServerNeedsUpdate();

    const ZVSupportedGame* supported = g_config->FindSupportedGame(source->abbreviation);
    const ZVPlatformVersions* host =
        supported ? supported->FindPlatformVersions(g_config->GetPlatformLetter()) : nullptr;
    int result = ZV_OK;
    if (host) {
        TwinCopy copy(from, to);
        CopyKeptAndVersionedFiles(copy, *supported, to);
        CopyFixedNameModules(copy, *host, to, client, agent, server);
        result = copy.Finish(error);
    }
    // Files not copied are not reported: the target then still needs an update and is installed.
    target->RefreshInstalledVersions();
    return result;
}
