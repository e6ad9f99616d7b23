// Bringing one configured game's modules to the versions its security index names: keep every
// platform's encoded files in zv/htm, and for the host convert, check and install them under
// zv (fixed names) and zv/dll (versioned names). Or copy them from an up-to-date twin.
#include <wx/filefn.h>

#include "base/file_replacement.h"
#include "base/host_platform.h"
#include "base/md5.h"
#include "gamedata/global_config.h"
#include "gamedata/module_files.h"
#include "updater/game_updater.h"
#include "updater/install_texts.h"
#include "updater/pacing.h"

namespace {

// One installed module file a kind writes, and the result when that copy fails.
struct FixedTarget {
    ZVModuleIndex module;
    int failure;
};

// Everything that differs between the client, the agent and the server.
struct KindPlan {
    wxChar kind;
    wxString (*status)(const wxString& abbreviation);
    bool (ZVConfiguredGame::*needs)() const;
    bool (ZVConfiguredGame::*copyNeeds)() const;  // the second copy's test, or null
    bool hostOnly;
    FixedTarget fixed[2];
    int fixedCount;
    int libraryFailure;
    int keepFailure;  // 0: the kept encoded file's copy is not checked
    int convertFailure;
};

const KindPlan kKinds[] = {
    {wxT('C'),
     &ZVInstallText::ClientUpdating,
     &ZVConfiguredGame::ClientNeedsUpdate,
     &ZVConfiguredGame::ServerClientNeedsUpdate,
     false,
     {{ZV_MODULE_CLIENT, ZV_COPY_CLIENT_FAILED},
      {ZV_MODULE_CLIENT_COPY, ZV_COPY_CLIENT_COPY_FAILED}},
     2,
     ZV_COPY_CLIENT_LIBRARY_FAILED,
     ZV_KEEP_CLIENT_HTM_FAILED,
     ZV_CONVERT_FAILED},
    {wxT('A'),
     &ZVInstallText::AgentUpdating,
     &ZVConfiguredGame::AgentNeedsUpdate,
     &ZVConfiguredGame::ServerAgentNeedsUpdate,
     false,
     {{ZV_MODULE_AGENT, ZV_COPY_AGENT_FAILED}, {ZV_MODULE_AGENT_COPY, ZV_COPY_AGENT_COPY_FAILED}},
     2,
     ZV_COPY_AGENT_LIBRARY_FAILED,
     ZV_KEEP_AGENT_HTM_FAILED,
     ZV_CONVERT_FAILED},
    {wxT('S'),
     &ZVInstallText::ServerUpdating,
     &ZVConfiguredGame::ServerNeedsUpdate,
     nullptr,
     true,
     {{ZV_MODULE_SERVER, ZV_COPY_SERVER_FAILED}},
     1,
     ZV_COPY_SERVER_LIBRARY_FAILED,
     0,
     ZV_CONVERT_SERVER_FAILED},
};

bool KindNeeded(const KindPlan& plan, const ZVConfiguredGame& game) {
    return (game.*plan.needs)() || (plan.copyNeeds && (game.*plan.copyNeeds)());
}

// The two work files live only while one kind of one record is handled. A leftover from an
// earlier handling must never be taken for this one's download: it would be kept in zv/htm
// under another module's name and trusted by every later run.
class WorkFiles {
public:
    WorkFiles() { Clear(); }
    ~WorkFiles() { Clear(); }
    WorkFiles(const WorkFiles&) = delete;
    WorkFiles& operator=(const WorkFiles&) = delete;
    void Clear() {
        ZVRemoveFileIfPresent(ZVInstallText::kWorkHtm);
        ZVRemoveFileIfPresent(ZVInstallText::kWorkBin);
    }
};

bool DigestsMatch(const ZVPlatformVersions& record, wxChar kind) {
    wxString whole, fromSecondByte;
    ZVMd5().FileDigests(ZVInstallText::kWorkBin, whole, fromSecondByte);
    return whole == ZVKindDigest(record, kind) && fromSecondByte == ZVKindDigestFrom2(record, kind);
}

bool EnsureDirectory(const wxString& directory) {
    if (wxDirExists(directory)) return true;
    wxMkdir(directory);
    return wxDirExists(directory);
}

int KindsNeeded(const ZVConfiguredGame& game) {
    int needed = 0;
    for (const KindPlan& plan : kKinds) {
        if (KindNeeded(plan, game)) ++needed;
    }
    return needed;
}

// One kind of one platform record of one game: where its encoded file comes from and where its
// copies go.
struct KindJob {
    KindJob(ZVGameUpdater& updater, const ZVConfiguredGame& game, const ZVPlatformVersions& record,
            const KindPlan& plan, ProgressCallback callback, int step)
        : updater(updater),
          record(record),
          plan(plan),
          callback(callback),
          step(step),
          path(game.path),
          version(ZVKindVersion(record, plan.kind)),
          candidates(ZVGameUpdater::FileServerUrls(
              wxT("downloads/") + game.abbreviation + wxT("/") +
              ZVModuleName(record.letter, plan.kind, version) + wxT(".htm"))),
          kept(ZVHtmFilePath(path, record.letter, plan.kind, version)),
          library(ZVLibraryFilePath(path, record.letter, plan.kind, version)) {}

    // Fetches the encoded file into the work file. With verify (the host's modules), a server
    // whose file does not decode into the indexed module is passed over for the next one.
    int Download(wxString& error, bool verify) const {
        ZVDownloadRules rules;
        if (verify) rules.accept = [this](const wxString&, wxString& e) { return Decode(e); };
        return updater.DownloadFile(&candidates, ZVInstallText::kWorkHtm, callback, step, error,
                                    rules);
    }
    // The work file decoded into the module, which must have both indexed digests.
    int Decode(wxString& error) const {
        if (updater.ConvertHtm(ZVInstallText::kWorkHtm, ZVInstallText::kWorkBin, error) != ZV_OK) {
            error = ZVInstallText::ConvertFailed(library, plan.hostOnly);
            return plan.convertFailure;
        }
        return DigestsMatch(record, plan.kind) ? ZV_OK : ZV_DIGEST_MISMATCH;
    }

    ZVGameUpdater& updater;
    const ZVPlatformVersions& record;
    const KindPlan& plan;
    ProgressCallback callback;
    int step;
    wxString path;
    int version;
    wxArrayString candidates;
    wxString kept;
    wxString library;
};

// Another platform's encoded file is only kept: fetched when it is not kept yet, and one
// missing on the servers is simply not kept.
int ObtainKeptFile(const KindJob& job, wxString& error) {
    if (wxFileExists(job.kept)) return ZV_OK;
    const int fetched = job.Download(error, false);
    return fetched == ZV_FILE_MISSING ? ZV_OK : fetched;
}

// The host's module, decoded and verified into the work files: from its kept encoded file while
// that still gives the indexed module, otherwise fetched.
int ObtainHostModule(const KindJob& job, WorkFiles& work, wxString& error) {
    if (!wxFileExists(job.kept)) {
        const int fetched = job.Download(error, true);
        if (fetched != ZV_FILE_MISSING) return fetched;
        error = ZVInstallText::ConvertFailed(job.library, job.plan.hostOnly);
        return job.plan.convertFailure;
    }
    wxString keptError = error;
    if (ZVReplaceFileWithCopy(job.kept, ZVInstallText::kWorkHtm) && job.Decode(keptError) == ZV_OK)
        return ZV_OK;
    // A kept copy that no longer gives the indexed module (damaged on disk, cut short by a power
    // loss) is fetched afresh. It stays until a fresh copy came whole and verified: the keeping
    // step then replaces it.
    work.Clear();
    keptError = error;
    const int fetched = job.Download(error, true);
    if (fetched == ZV_OK || fetched == ZV_DIGEST_MISMATCH || fetched == job.plan.convertFailure)
        return fetched;
    error = keptError;
    return ZV_DIGEST_MISMATCH;
}

int InstallCopies(const KindJob& job, wxString& error) {
    // A run stopped between these copies is redone by the next one: the kept file its update
    // check also asks for is written last.
    for (int i = 0; i < job.plan.fixedCount; ++i) {
        const FixedTarget& target = job.plan.fixed[i];
        const wxString file = ZVModuleFilePath(job.path, ZVModuleFiles()[target.module]);
        if (!ZVReplaceFileWithCopy(ZVInstallText::kWorkBin, file)) {
            error = ZVInstallText::CopyFailed(ZVInstallText::kWorkBin, file,
                                              target.module == ZV_MODULE_CLIENT);
            return target.failure;
        }
    }
    if (!ZVReplaceFileWithCopy(ZVInstallText::kWorkBin, job.library)) {
        error = ZVInstallText::CopyFailed(ZVInstallText::kWorkBin, job.library);
        return job.plan.libraryFailure;
    }
    ZVRemoveFileIfPresent(ZVInstallText::kWorkBin);
    return ZV_OK;
}

int KeepEncodedFile(const KindJob& job, wxString& error) {
    if (wxFileExists(ZVInstallText::kWorkHtm) &&
        !ZVReplaceFileWithCopy(ZVInstallText::kWorkHtm, job.kept) && job.plan.keepFailure) {
        error = ZVInstallText::CopyFailed(ZVInstallText::kWorkHtm, job.kept);
        return job.plan.keepFailure;
    }
    ZVRemoveFileIfPresent(ZVInstallText::kWorkHtm);
    return ZV_OK;
}

// Only the host's modules are converted and installed; every platform's encoded file is kept.
int InstallKind(const KindJob& job, bool isHost, WorkFiles& work, wxString& error) {
    int result = isHost ? ObtainHostModule(job, work, error) : ObtainKeptFile(job, error);
    if (result == ZV_OK && isHost) result = InstallCopies(job, error);
    if (result == ZV_OK) result = KeepEncodedFile(job, error);
    return result;
}

// Every platform's kept encoded files, and the host's versioned copies made from the source's
// installed modules.
void CopyKeptAndVersionedFiles(const ZVSupportedGame& supported, const wxString& from,
                               const wxString& to) {
    const wxChar host = g_config->GetPlatformLetter();
    for (const auto& entry : supported.GetPlatformVersionsList()) {
        const ZVPlatformVersions& record = *entry;
        wxString kinds = wxT("CA");
        if (record.letter == host) kinds += wxT('S');
        for (const wxChar kind : kinds) {
            const int version = ZVKindVersion(record, kind);
            ZVReplaceFileWithCopy(ZVHtmFilePath(from, record.letter, kind, version),
                                  ZVHtmFilePath(to, record.letter, kind, version));
        }
        if (record.letter != host) continue;
        const ZVModuleIndex installed[] = {ZV_MODULE_CLIENT, ZV_MODULE_AGENT, ZV_MODULE_SERVER};
        for (const ZVModuleIndex index : installed) {
            const ZVModuleFile& module = ZVModuleFiles()[index];
            ZVReplaceFileWithCopy(ZVModuleFilePath(from, module),
                                  ZVLibraryFilePath(to, record.letter, module.kind,
                                                    ZVKindVersion(record, module.kind)));
        }
    }
}

// The fixed-name modules go last: a copy stopped before them leaves the target needing its
// update, so the kept and versioned files are never left missing behind them.
void CopyFixedNameModules(const wxString& from, const wxString& to, bool client, bool agent,
                          bool server) {
    const auto copyModule = [&](ZVModuleIndex index) {
        const ZVModuleFile& module = ZVModuleFiles()[index];
        ZVReplaceFileWithCopy(ZVModuleFilePath(from, module), ZVModuleFilePath(to, module));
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

int ZVGameUpdater::MakeModuleDirectories(ZVConfiguredGame* game, wxString& error) {
    if (!game) return ZV_NOT_SUPPORTED;
    const wxString path = ZVHost::WithTrailingSeparator(game->path);
    if (!wxDirExists(path)) {
        error = ZVInstallText::GamePathMissing(path);
        return ZV_GAME_PATH_MISSING;
    }
    if (!EnsureDirectory(ZVModuleDirectory(path))) {
        error = ZVInstallText::kZvDirFailed;
        return ZV_ZV_DIR_FAILED;
    }
    if (!EnsureDirectory(ZVHtmDirectory(path))) {
        error = ZVInstallText::kHtmDirFailed;
        return ZV_HTM_DIR_FAILED;
    }
    if (!EnsureDirectory(ZVLibraryDirectory(path))) {
        error = ZVInstallText::kLibraryDirFailed;
        return ZV_LIBRARY_DIR_FAILED;
    }
    return ZV_OK;
}

int ZVGameUpdater::InstallGameModules(ZVConfiguredGame* game, ProgressCallback callback, int share,
                                      wxString& error) {
    if (!game || !g_config) return ZV_NOT_SUPPORTED;
    const wxChar host = g_config->GetPlatformLetter();
    const ZVSupportedGame* supported = g_config->FindSupportedGame(game->abbreviation);
    if (!supported || !supported->SupportsPlatform(host)) return ZV_NOT_SUPPORTED;

    const int directories = MakeModuleDirectories(game, error);
    if (directories != ZV_OK) return directories;

    const auto& records = supported->GetPlatformVersionsList();
    const size_t downloads = records.size() * KindsNeeded(*game);
    const float step = downloads ? static_cast<float>(share) / downloads : share;

    WorkFiles work;
    for (const auto& entry : records) {
        const ZVPlatformVersions& record = *entry;
        const bool isHost = record.letter == host;
        for (const KindPlan& plan : kKinds) {
            if (!KindNeeded(plan, *game) || (plan.hostOnly && !isHost)) continue;
            const KindJob job(*this, *game, record, plan, callback, static_cast<int>(step));
            if (callback) callback(static_cast<int>(m_progress), plan.status(game->abbreviation));
            ZVPacing::Pause(1000);
            work.Clear();

            const int result = InstallKind(job, isHost, work, error);
            if (result != ZV_OK) return result;
        }
        // The next record's tests must see what this one installed.
        game->RefreshInstalledVersions();
    }
    return ZV_OK;
}

int ZVGameUpdater::CopyModulesFromTwin(ZVConfiguredGame* target, ZVConfiguredGame* source,
                                       ProgressCallback /*callback*/, int /*share*/,
                                       wxString& error) {
    if (!target || !source || !g_config) {
        error = ZVInstallText::NoLongerSupported(target ? target->abbreviation : wxString());
        return ZV_NOT_SUPPORTED;
    }
    const int directories = MakeModuleDirectories(target, error);
    if (directories != ZV_OK) return directories;

    // Decided before any copy, on the state the caller last refreshed.
    const bool client = target->ClientNeedsUpdate();
    const bool agent = target->AgentNeedsUpdate();
    const bool server = target->ServerNeedsUpdate();

    if (const ZVSupportedGame* supported = g_config->FindSupportedGame(source->abbreviation)) {
        CopyKeptAndVersionedFiles(*supported, source->path, target->path);
    }
    CopyFixedNameModules(source->path, target->path, client, agent, server);
    // Failed copies are not reported: the target then still needs an update and is installed.
    target->RefreshInstalledVersions();
    return ZV_OK;
}
