// Bringing one configured game's modules to the versions its security index names: keep every
// platform's encoded files in zv/htm, and for the host convert, check and install them under
// zv (fixed names) and zv/dll (versioned names).
#include <wx/filefn.h>

#include "base/file_replacement.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "gamedata/module_files.h"
#include "updater/encoding/htm_codec.h"
#include "updater/game_updater.h"
#include "updater/install/game_files.h"
#include "updater/install/install_texts.h"
#include "updater/install/patched_module.h"
#include "updater/transport/pacing.h"
#include "updater/transport/transfer_texts.h"

using namespace ZVInstall;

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
    KindJob(ZVGameUpdater& updater, const ZVConfiguredGame& game, const GameFolders& folders,
            const ZVPlatformVersions& record, const KindPlan& plan, bool isHost,
            ProgressCallback callback, int step)
        : updater(updater),
          folders(folders),
          record(record),
          plan(plan),
          isHost(isHost),
          callback(callback),
          step(step),
          version(ZVKindVersion(record, plan.kind)),
          candidates(
              ZVGameUpdater::FileServerUrls(wxT("downloads/") + game.abbreviation + wxT("/") +
                                            KeptFileName(record.letter, plan.kind, version))),
          keptName(KeptFileName(record.letter, plan.kind, version)),
          libraryName(LibraryFileName(record.letter, plan.kind, version)),
          library(folders.dll.PathOf(libraryName)) {
        patch.abbreviation = game.abbreviation;
        patch.record = &record;
        patch.kind = plan.kind;
        patch.version = version;
        patch.keptName = keptName;
        patch.folders = &folders;
        if (isHost) {
            const ZVModuleIndex installed = plan.fixed[0].module;
            patch.installedName = ModuleFileName(ZVModuleFiles()[installed]);
            patch.installedDigest = game.modules[installed].digest;
        }
    }

    // The module made from one the game holds and a patch, else its encoded file fetched whole.
    int Fetch(WorkFiles& work, wxString& error) const {
        const int patched = ObtainPatchedModule(updater, patch, callback, step);
        if (patched == ZV_OK) return ZV_OK;
        if (patched == ZV_CANCELLED) {
            error = ZVTransferText::kCanceled;
            return patched;
        }
        work.Clear();
        return Download(error);
    }

    // Fetches the encoded file into the work file; a server whose file does not decode into the
    // indexed module is passed over for the next one.
    int Download(wxString& error) const {
        ZVDownloadRules rules;
        rules.accept = [this](const ZVCandidate&, wxString& e) { return Decode(e); };
        rules.durability = ZVDurability::Scratch;
        return updater.DownloadFile(&candidates, ZVDataFile::kWorkHtm, callback, step, error,
                                    rules);
    }
    // The work file decoded into the module, which must have both indexed digests. Only the
    // host's is written out, to be installed; another platform's is only checked.
    int Decode(wxString& error) const {
        wxString decodeError;
        if (!isHost) {
            if (DecodesToIndexed(record, plan.kind, decodeError)) return ZV_OK;
            error = ZVInstallText::ConvertFailed(library, plan.hostOnly);
            return ZV_DIGEST_MISMATCH;
        }
        const int converted = ZVHtmCodec::Convert(ZVDataFile::kWorkHtm, ZVDataFile::kWorkBin,
                                                  ZVDurability::Scratch, decodeError);
        // A damaged or padded file is one that does not give the indexed module, as for any
        // other platform's.
        if (converted == ZV_DIGEST_MISMATCH) return ZV_DIGEST_MISMATCH;
        if (converted != ZV_OK) {
            error = ZVInstallText::ConvertFailed(library, plan.hostOnly);
            return plan.convertFailure;
        }
        return DigestsMatch(ZVDataFile::kWorkBin, record, plan.kind) ? ZV_OK : ZV_DIGEST_MISMATCH;
    }
    // The kept encoded file, copied into the work file and decoded there: ZV_OK only when it
    // still gives the indexed module. What is checked is the copy, so the kept file changing
    // afterwards changes nothing that is used.
    int CheckKept(wxString& error) const {
        wxString checkError = error;
        const int copied = CopyToWorkFile(folders.htm, keptName, ZVDataFile::kWorkHtm, checkError);
        if (copied == ZV_NOT_PLAIN_FILE) error = checkError;
        if (copied != ZV_OK) return copied;
        return Decode(checkError) == ZV_OK ? ZV_OK : ZV_DIGEST_MISMATCH;
    }

    ZVGameUpdater& updater;
    const GameFolders& folders;
    const ZVPlatformVersions& record;
    const KindPlan& plan;
    bool isHost;
    ProgressCallback callback;
    int step;
    int version;
    wxArrayString candidates;
    wxString keptName;
    wxString libraryName;
    wxString library;
    PatchTarget patch;
};

// What the kept encoded file gave when checked.
enum class Kept { Good, NotPlain, Missing, Damaged };
// What fetching the module gave; NotTried when the kept file settled the case.
enum class Fetched { NotTried, Good, Missing, FailedCheck, Failed, Ended };
enum class Platform { Host, Other, Any };

// How one kind of one record ends its search for the module.
enum class Outcome {
    UseKept,         // nothing fetched, and the kept file need not be written again
    RefuseKept,      // 142: what stands at the kept file's name is not read
    UseFetched,      // in the work files, to be installed and kept
    FetchResult,     // the fetch's own result and text
    ConvertFailed,   // the kind's conversion failure, naming the module it would have made
    NotKept,         // ZV_OK with nothing kept
    RemoveDamaged,   // the same, and the damaged kept file removed
    NoIndexedModule  // 130 without a text of its own
};

struct OutcomeRow {
    Platform platform;
    Kept kept;
    Fetched fetched;
    Outcome outcome;
};

constexpr OutcomeRow kOutcomes[] = {
    {Platform::Any, Kept::Good, Fetched::NotTried, Outcome::UseKept},
    {Platform::Any, Kept::NotPlain, Fetched::NotTried, Outcome::RefuseKept},
    // A kept file that no longer gives the indexed module (damaged on disk, cut short by a power
    // loss, planted) is fetched afresh. It stays until a fresh copy came whole and verified: the
    // keeping step then replaces it.
    {Platform::Any, Kept::Missing, Fetched::Good, Outcome::UseFetched},
    {Platform::Any, Kept::Damaged, Fetched::Good, Outcome::UseFetched},
    // A fetch that ended on this side (the user's cancel, a file that could not be written) is
    // what happened, whatever the kept file was.
    {Platform::Any, Kept::Missing, Fetched::Ended, Outcome::FetchResult},
    {Platform::Any, Kept::Damaged, Fetched::Ended, Outcome::FetchResult},
    // The host's module cannot be done without. A server file that failed its check explains it
    // best, a damaged kept copy next (it failed the digests), then the fetch's own failure; one
    // neither kept nor on any server is a module that could not be converted.
    {Platform::Host, Kept::Missing, Fetched::Missing, Outcome::ConvertFailed},
    {Platform::Host, Kept::Missing, Fetched::FailedCheck, Outcome::FetchResult},
    {Platform::Host, Kept::Missing, Fetched::Failed, Outcome::FetchResult},
    {Platform::Host, Kept::Damaged, Fetched::Missing, Outcome::NoIndexedModule},
    {Platform::Host, Kept::Damaged, Fetched::FailedCheck, Outcome::FetchResult},
    {Platform::Host, Kept::Damaged, Fetched::Failed, Outcome::NoIndexedModule},
    // Another platform's file is only kept, for twins to copy on. Missing on the servers it is
    // simply not kept; a damaged one must not stay to be copied on.
    {Platform::Other, Kept::Missing, Fetched::Missing, Outcome::NotKept},
    {Platform::Other, Kept::Missing, Fetched::FailedCheck, Outcome::NoIndexedModule},
    {Platform::Other, Kept::Missing, Fetched::Failed, Outcome::FetchResult},
    {Platform::Other, Kept::Damaged, Fetched::Missing, Outcome::RemoveDamaged},
    {Platform::Other, Kept::Damaged, Fetched::FailedCheck, Outcome::NoIndexedModule},
    {Platform::Other, Kept::Damaged, Fetched::Failed, Outcome::NoIndexedModule},
};

// Whether the kept file leaves the case open, so that the module is fetched.
constexpr bool NeedsFetch(Kept kept) { return kept == Kept::Missing || kept == Kept::Damaged; }

constexpr bool RowFits(const OutcomeRow& row, bool isHost, Kept kept, Fetched fetched) {
    return (row.platform == Platform::Any || (row.platform == Platform::Host) == isHost) &&
           row.kept == kept && row.fetched == fetched;
}

constexpr int RowsFitting(bool isHost, Kept kept, Fetched fetched) {
    int rows = 0;
    for (const OutcomeRow& row : kOutcomes) rows += RowFits(row, isHost, kept, fetched) ? 1 : 0;
    return rows;
}

// A fetch is tried exactly when the kept file does not settle the case; every case that can
// happen has one row, and no other case has any.
constexpr bool EveryCaseHasOneRow() {
    constexpr Kept kKept[] = {Kept::Good, Kept::NotPlain, Kept::Missing, Kept::Damaged};
    constexpr Fetched kFetched[] = {Fetched::NotTried,    Fetched::Good,   Fetched::Missing,
                                    Fetched::FailedCheck, Fetched::Failed, Fetched::Ended};
    for (const bool isHost : {true, false}) {
        for (const Kept kept : kKept) {
            for (const Fetched fetched : kFetched) {
                const bool happens = NeedsFetch(kept) == (fetched != Fetched::NotTried);
                if (RowsFitting(isHost, kept, fetched) != (happens ? 1 : 0)) return false;
            }
        }
    }
    return true;
}
static_assert(EveryCaseHasOneRow(), "kOutcomes must name each case once");

Outcome OutcomeOf(bool isHost, Kept kept, Fetched fetched) {
    for (const OutcomeRow& row : kOutcomes) {
        if (RowFits(row, isHost, kept, fetched)) return row.outcome;
    }
    return Outcome::NoIndexedModule;
}

Kept KeptOf(int checked) {
    switch (checked) {
        case ZV_OK:
            return Kept::Good;
        case ZV_NOT_PLAIN_FILE:
            return Kept::NotPlain;
        case ZV_FILE_MISSING:
            return Kept::Missing;
        default:
            return Kept::Damaged;
    }
}

Fetched FetchedOf(int fetched, const KindPlan& plan) {
    if (fetched == ZV_OK) return Fetched::Good;
    if (fetched == ZV_FILE_MISSING) return Fetched::Missing;
    if (fetched == ZV_DIGEST_MISMATCH || fetched == plan.convertFailure)
        return Fetched::FailedCheck;
    if (ZVEndsTheTransfer(fetched)) return Fetched::Ended;
    return Fetched::Failed;
}

// The kind's module, decoded and verified into the work files: from its kept encoded file while
// that still gives the indexed module, otherwise fetched. keptIsGood tells that the kept file
// need not be written again.
int ObtainModule(const KindJob& job, bool isHost, WorkFiles& work, bool& keptIsGood,
                 wxString& error) {
    const Kept kept = KeptOf(job.CheckKept(error));
    const wxString keptError = error;
    Fetched fetched = Fetched::NotTried;
    int fetchResult = ZV_OK;
    if (NeedsFetch(kept)) {
        work.Clear();
        fetchResult = job.Fetch(work, error);
        fetched = FetchedOf(fetchResult, job.plan);
    }
    keptIsGood = false;
    switch (OutcomeOf(isHost, kept, fetched)) {
        case Outcome::UseKept:
            keptIsGood = true;
            return ZV_OK;
        case Outcome::RefuseKept:
            return ZV_NOT_PLAIN_FILE;
        case Outcome::UseFetched:
            return ZV_OK;
        case Outcome::FetchResult:
            return fetchResult;
        case Outcome::ConvertFailed:
            error = ZVInstallText::ConvertFailed(job.library, job.plan.hostOnly);
            return job.plan.convertFailure;
        case Outcome::RemoveDamaged:
            job.folders.htm.Remove(job.keptName);
            [[fallthrough]];
        case Outcome::NotKept:
            error = keptError;
            return ZV_OK;
        case Outcome::NoIndexedModule:
            break;
    }
    error = keptError;
    return ZV_DIGEST_MISMATCH;
}

int InstallCopies(const KindJob& job, GameWrites& writes, wxString& error) {
    // A run stopped between these copies is redone by the next one: the kept file its update
    // check also asks for is written last.
    for (int i = 0; i < job.plan.fixedCount; ++i) {
        const FixedTarget& target = job.plan.fixed[i];
        const wxString name = ModuleFileName(ZVModuleFiles()[target.module]);
        const int result = InstallWorkFile(
            ZVDataFile::kWorkBin, job.folders.zv, name, target.failure,
            ZVInstallText::CopyFailed(ZVDataFile::kWorkBin, job.folders.zv.PathOf(name),
                                      target.module == ZV_MODULE_CLIENT),
            writes, error);
        if (result != ZV_OK) return result;
    }
    const int result = InstallWorkFile(
        ZVDataFile::kWorkBin, job.folders.dll, job.libraryName, job.plan.libraryFailure,
        ZVInstallText::CopyFailed(ZVDataFile::kWorkBin, job.library), writes, error);
    if (result != ZV_OK) return result;
    ZVRemoveFileIfPresent(ZVDataFile::kWorkBin);
    return ZV_OK;
}

int KeepEncodedFile(const KindJob& job, GameWrites& writes, wxString& error) {
    if (wxFileExists(ZVDataFile::kWorkHtm)) {
        wxString keepError = error;
        const int kept = InstallWorkFile(
            ZVDataFile::kWorkHtm, job.folders.htm, job.keptName, job.plan.keepFailure,
            ZVInstallText::CopyFailed(ZVDataFile::kWorkHtm, job.folders.htm.PathOf(job.keptName)),
            writes, keepError);
        // The server's kept file is not checked: its failure alone does not end the step.
        if (kept == ZV_NOT_PLAIN_FILE || (kept != ZV_OK && job.plan.keepFailure)) {
            error = keepError;
            return kept;
        }
    }
    ZVRemoveFileIfPresent(ZVDataFile::kWorkHtm);
    return ZV_OK;
}

// Every platform's encoded file is checked and kept; only the host's modules are installed.
int InstallKind(const KindJob& job, bool isHost, WorkFiles& work, GameWrites& writes,
                wxString& error) {
    bool keptIsGood = false;
    int result = ObtainModule(job, isHost, work, keptIsGood, error);
    if (result == ZV_OK && isHost) result = InstallCopies(job, writes, error);
    if (result == ZV_OK && !keptIsGood) result = KeepEncodedFile(job, writes, error);
    return result;
}

}  // namespace

int ZVGameUpdater::InstallGameModules(ZVConfiguredGame* game, ProgressCallback callback, int share,
                                      wxString& error) {
    if (!game || !g_config) return ZV_NOT_SUPPORTED;
    const wxChar host = g_config->GetPlatformLetter();
    const ZVSupportedGame* supported = g_config->FindSupportedGame(game->abbreviation);
    if (!supported || !supported->SupportsPlatform(host)) return ZV_NOT_SUPPORTED;

    GameFolders folders;
    const int opened = OpenGameFolders(game->path, true, StrictInGameFolders(), folders, error);
    if (opened != ZV_OK) return opened;

    const auto& records = supported->GetPlatformVersionsList();
    const size_t downloads = records.size() * KindsNeeded(*game);
    const float step = downloads ? static_cast<float>(share) / downloads : share;

    WorkFiles work;
    GameWrites writes;
    for (const auto& entry : records) {
        const ZVPlatformVersions& record = *entry;
        const bool isHost = record.letter == host;
        for (const KindPlan& plan : kKinds) {
            if (!KindNeeded(plan, *game) || (plan.hostOnly && !isHost)) continue;
            const KindJob job(*this, *game, folders, record, plan, isHost, callback,
                              static_cast<int>(step));
            if (callback) callback(static_cast<int>(m_progress), plan.status(game->abbreviation));
            ZVPacing::Pause(ZVPacing::kStepMilliseconds);
            work.Clear();

            const int result = InstallKind(job, isHost, work, writes, error);
            if (result != ZV_OK) {
                writes.KeepFinished();
                return result;
            }
        }
        // The next record's tests must see what this one installed.
        const int moved = writes.MoveAll(error);
        if (moved != ZV_OK) return moved;
        game->RefreshInstalledVersions();
    }
    return writes.SyncFolders(error);
}
