// Bringing one configured game's modules to the versions its security index names: keep every
// platform's encoded files in zv/htm, and for the host convert, check and install them under
// zv (fixed names) and zv/dll (versioned names). Or copy them from an up-to-date twin.
#include <wx/filefn.h>

#include <memory>
#include <utility>
#include <vector>

#include "base/directory_handle.h"
#include "base/file_replacement.h"
#include "base/host_platform.h"
#include "base/host_privileges.h"
#include "base/md5.h"
#include "base/replacement_batch.h"
#include "gamedata/global_config.h"
#include "gamedata/module_files.h"
#include "updater/game_updater.h"
#include "updater/htm_codec.h"
#include "updater/install_texts.h"
#include "updater/pacing.h"

namespace {

// A game's module directories, held open: every file of the game is named inside them.
struct GameFolders {
    ZVDirectoryHandle root;
    ZVDirectoryHandle zv;
    ZVDirectoryHandle htm;
    ZVDirectoryHandle dll;
};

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

bool DigestsAreIndexed(const wxString& whole, const wxString& fromSecondByte,
                       const ZVPlatformVersions& record, wxChar kind) {
    return !whole.empty() && whole == ZVKindDigest(record, kind) &&
           fromSecondByte == ZVKindDigestFrom2(record, kind);
}

bool DigestsMatch(const wxString& file, const ZVPlatformVersions& record, wxChar kind) {
    wxString whole, fromSecondByte;
    ZVMd5().FileDigests(file, whole, fromSecondByte);
    return DigestsAreIndexed(whole, fromSecondByte, record, kind);
}

// Whether the encoded work file decodes into the indexed module; nothing is written.
bool DecodesToIndexed(const ZVPlatformVersions& record, wxChar kind, wxString& error) {
    wxString whole, fromSecondByte;
    return ZVHtmCodec::DecodedDigests(ZVInstallText::kWorkHtm, whole, fromSecondByte, error) ==
               ZV_OK &&
           DigestsAreIndexed(whole, fromSecondByte, record, kind);
}

// The directory name inside parent, made when missing and create is set. Its failure: 142 for a
// link or anything but a directory, otherwise the directory's own code.
int OpenFolder(ZVDirectoryHandle& folder, const ZVDirectoryHandle& parent, const wxString& name,
               bool create, int failure, const char* failureText, wxString& error) {
    switch (folder.OpenChild(parent, name, create)) {
        case ZVEntry::Plain:
            return ZV_OK;
        case ZVEntry::NotPlain:
            if (!parent.IsStrict()) break;
            error = ZVInstallText::NotPlainFile(parent.PathOf(name));
            return ZV_NOT_PLAIN_FILE;
        default:
            break;
    }
    error = failureText;
    return failure;
}

// zv, zv/htm and zv/dll under the game's install path, which is used as the user set it. With
// strict, none of the three is reached through a link.
int OpenGameFolders(const wxString& gamePath, bool create, bool strict, GameFolders& folders,
                    wxString& error) {
    const wxString path = ZVHost::WithTrailingSeparator(gamePath);
    if (!wxDirExists(path) || !folders.root.OpenPath(path, strict)) {
        error = ZVInstallText::GamePathMissing(path);
        return ZV_GAME_PATH_MISSING;
    }
    int result = OpenFolder(folders.zv, folders.root, wxT("zv"), create, ZV_ZV_DIR_FAILED,
                            ZVInstallText::kZvDirFailed, error);
    if (result == ZV_OK) {
        result = OpenFolder(folders.htm, folders.zv, wxT("htm"), create, ZV_HTM_DIR_FAILED,
                            ZVInstallText::kHtmDirFailed, error);
    }
    if (result == ZV_OK) {
        result = OpenFolder(folders.dll, folders.zv, wxT("dll"), create, ZV_LIBRARY_DIR_FAILED,
                            ZVInstallText::kLibraryDirFailed, error);
    }
    return result;
}

// A process with elevated rights follows no link inside a game folder and takes no file of
// several names: an account that can write there could otherwise point it anywhere.
bool StrictInGameFolders() { return ZVPrivileges::IsElevated(); }

// The work files are this run's scratch, removed before and after each use: a copy that is only
// to be checked need not reach the disk, and a cut-off one is never used.
bool CopyToScratch(wxFile& in, const char* work) {
    wxFile out;
    if (!out.Create(work, true)) return false;
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t got = in.Read(buffer.data(), buffer.size());
        if (got == wxInvalidOffset) return false;
        if (got == 0) return out.Close();
        if (out.Write(buffer.data(), static_cast<size_t>(got)) != static_cast<size_t>(got))
            return false;
    }
}

// Copies the file name inside folder into the work file: 142 when what stands there is not a
// plain file (under the strict rule), ZV_FILE_MISSING when nothing does or it cannot be read.
int CopyToWorkFile(const ZVDirectoryHandle& folder, const wxString& name, const char* work,
                   wxString& error) {
    wxFile source;
    const ZVEntry entry = folder.OpenForReading(name, source);
    if (entry == ZVEntry::Plain) return CopyToScratch(source, work) ? ZV_OK : ZV_FILE_MISSING;
    if (entry != ZVEntry::NotPlain || !folder.IsStrict()) return ZV_FILE_MISSING;
    error = ZVInstallText::NotPlainFile(folder.PathOf(name));
    return ZV_NOT_PLAIN_FILE;
}

// The files one game's step installs, put in place together: each written beside its target as
// soon as it is ready, all flushed in one round, then moved in the order written (which keeps
// every order the steps rely on), each directory flushed once. Each file carries the result and
// text its failure gives; 0 for a file whose failure does not end the step.
class GameWrites {
public:
    // Copies the work file into a new file beside name inside folder, to be moved with the rest.
    bool Stage(const char* work, const ZVDirectoryHandle& folder, const wxString& name, int failure,
               const wxString& failureText) {
        auto out = std::make_unique<ZVFileReplacement>(folder, name);
        if (!ZVWriteCopy(work, *out) || !m_batch.Add(std::move(out))) return false;
        m_failures.emplace_back(failure, failureText);
        return true;
    }
    // Moves every staged file. The first whose failure counts ends the step; the files after it
    // are dropped, as a step that ends leaves later files unwritten.
    int MoveAll(wxString& error) {
        for (;;) {
            const long failed = m_batch.MoveAll();
            if (failed < 0) return ZV_OK;
            const auto& [result, text] = m_failures[static_cast<size_t>(failed)];
            if (result == ZV_OK) continue;
            m_batch.Discard();
            error = text;
            return result;
        }
    }
    // For a step that failed before its end: what it finished is kept, as each file would have
    // been had it been put in place at once.
    void KeepFinished() {
        wxString ignored;
        MoveAll(ignored);
    }

private:
    ZVReplacementBatch m_batch;
    std::vector<std::pair<int, wxString>> m_failures;
};

// Puts the work file in the place of name inside folder, with the other files of the game's
// step. What stands there now must be a plain file or nothing: the replacement moves over the
// name itself, and a link or a directory there was put by someone else (142 under the strict
// rule, the step's own failure otherwise).
int InstallWorkFile(const char* work, const ZVDirectoryHandle& folder, const wxString& name,
                    int failure, const wxString& failureText, GameWrites& writes, wxString& error) {
    const ZVEntry there = folder.Inspect(name);
    if (there == ZVEntry::NotPlain && folder.IsStrict()) {
        error = ZVInstallText::NotPlainFile(folder.PathOf(name));
        return ZV_NOT_PLAIN_FILE;
    }
    if (there == ZVEntry::Failed || there == ZVEntry::NotPlain ||
        !writes.Stage(work, folder, name, failure, failureText)) {
        error = failureText;
        return failure;
    }
    return ZV_OK;
}

wxString ModuleFileName(const ZVModuleFile& module) {
    return wxString::FromAscii(module.stem) + wxT(".") + ZVHost::LibraryExtension();
}
wxString KeptFileName(wxChar platform, wxChar kind, int version) {
    return ZVModuleName(platform, kind, version) + wxT(".htm");
}
wxString LibraryFileName(wxChar platform, wxChar kind, int version) {
    return ZVModuleName(platform, kind, version) + wxT(".") + ZVHost::LibraryExtension();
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
          library(folders.dll.PathOf(libraryName)) {}

    // Fetches the encoded file into the work file; a server whose file does not decode into the
    // indexed module is passed over for the next one.
    int Download(wxString& error) const {
        ZVDownloadRules rules;
        rules.accept = [this](const wxString&, wxString& e) { return Decode(e); };
        rules.durability = ZVDurability::Scratch;
        return updater.DownloadFile(&candidates, ZVInstallText::kWorkHtm, callback, step, error,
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
        if (ZVHtmCodec::Convert(ZVInstallText::kWorkHtm, ZVInstallText::kWorkBin,
                                ZVDurability::Scratch, error) != ZV_OK) {
            error = ZVInstallText::ConvertFailed(library, plan.hostOnly);
            return plan.convertFailure;
        }
        return DigestsMatch(ZVInstallText::kWorkBin, record, plan.kind) ? ZV_OK
                                                                        : ZV_DIGEST_MISMATCH;
    }
    // The kept encoded file, copied into the work file and decoded there: ZV_OK only when it
    // still gives the indexed module. What is checked is the copy, so the kept file changing
    // afterwards changes nothing that is used.
    int CheckKept(wxString& error) const {
        wxString checkError = error;
        const int copied =
            CopyToWorkFile(folders.htm, keptName, ZVInstallText::kWorkHtm, checkError);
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
};

// The kind's module, decoded and verified into the work files: from its kept encoded file while
// that still gives the indexed module, otherwise fetched. keptIsGood tells that the kept file
// need not be written again.
int ObtainModule(const KindJob& job, bool isHost, WorkFiles& work, bool& keptIsGood,
                 wxString& error) {
    keptIsGood = false;
    const int kept = job.CheckKept(error);
    if (kept == ZV_NOT_PLAIN_FILE) return kept;
    if (kept == ZV_OK) {
        keptIsGood = true;
        return ZV_OK;
    }
    // A kept file that no longer gives the indexed module (damaged on disk, cut short by a power
    // loss, planted) is fetched afresh. It stays until a fresh copy came whole and verified: the
    // keeping step then replaces it.
    work.Clear();
    const wxString keptError = error;
    const int fetched = job.Download(error);
    if (fetched == ZV_OK) return ZV_OK;
    const bool failedCheck = fetched == ZV_DIGEST_MISMATCH || fetched == job.plan.convertFailure;
    if (isHost && (failedCheck || (kept == ZV_FILE_MISSING && fetched != ZV_FILE_MISSING)))
        return fetched;
    if (isHost && kept == ZV_FILE_MISSING) {
        error = ZVInstallText::ConvertFailed(job.library, job.plan.hostOnly);
        return job.plan.convertFailure;
    }
    if (!isHost && fetched == ZV_FILE_MISSING) {
        // Another platform's file missing on the servers is simply not kept; a damaged one must
        // not stay to be copied on.
        error = keptError;
        if (kept == ZV_DIGEST_MISMATCH) job.folders.htm.Remove(job.keptName);
        return ZV_OK;
    }
    if (!isHost && kept == ZV_FILE_MISSING && !failedCheck) return fetched;
    // Neither the kept file nor any server gives the indexed module.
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
            ZVInstallText::kWorkBin, job.folders.zv, name, target.failure,
            ZVInstallText::CopyFailed(ZVInstallText::kWorkBin, job.folders.zv.PathOf(name),
                                      target.module == ZV_MODULE_CLIENT),
            writes, error);
        if (result != ZV_OK) return result;
    }
    const int result = InstallWorkFile(
        ZVInstallText::kWorkBin, job.folders.dll, job.libraryName, job.plan.libraryFailure,
        ZVInstallText::CopyFailed(ZVInstallText::kWorkBin, job.library), writes, error);
    if (result != ZV_OK) return result;
    ZVRemoveFileIfPresent(ZVInstallText::kWorkBin);
    return ZV_OK;
}

int KeepEncodedFile(const KindJob& job, GameWrites& writes, wxString& error) {
    if (wxFileExists(ZVInstallText::kWorkHtm)) {
        wxString keepError = error;
        const int kept = InstallWorkFile(
            ZVInstallText::kWorkHtm, job.folders.htm, job.keptName, job.plan.keepFailure,
            ZVInstallText::CopyFailed(ZVInstallText::kWorkHtm,
                                      job.folders.htm.PathOf(job.keptName)),
            writes, keepError);
        // The server's kept file is not checked: its failure alone does not end the step.
        if (kept == ZV_NOT_PLAIN_FILE || (kept != ZV_OK && job.plan.keepFailure)) {
            error = keepError;
            return kept;
        }
    }
    ZVRemoveFileIfPresent(ZVInstallText::kWorkHtm);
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

// A twin's file counts only once its bytes are checked: the source is copied into a work file
// (never through a link, only a plain file) and that copy, once it proves to be the indexed
// module, is what is installed. A source that fails is left; the target is then fetched.
class TwinCopy {
public:
    TwinCopy(const GameFolders& from, const GameFolders& to) : m_from(from), m_to(to) {}

    void KeptFile(const ZVPlatformVersions& record, wxChar kind) {
        const wxString name = KeptFileName(record.letter, kind, ZVKindVersion(record, kind));
        wxString ignored;
        if (CopyToWorkFile(m_from.htm, name, ZVInstallText::kWorkHtm, ignored) != ZV_OK) return;
        if (DecodesToIndexed(record, kind, ignored)) {
            InstallWorkFile(ZVInstallText::kWorkHtm, m_to.htm, name, 0, wxString(), m_writes,
                            ignored);
        }
        m_work.Clear();
    }

    // The source's installed module of the host's record, to the target's folder under name.
    void Module(const ZVPlatformVersions& record, const ZVModuleFile& module,
                const ZVDirectoryHandle& folder, const wxString& name) {
        wxString ignored;
        if (CopyToWorkFile(m_from.zv, ModuleFileName(module), ZVInstallText::kWorkBin, ignored) ==
                ZV_OK &&
            DigestsMatch(ZVInstallText::kWorkBin, record, module.kind)) {
            InstallWorkFile(ZVInstallText::kWorkBin, folder, name, 0, wxString(), m_writes,
                            ignored);
        }
        m_work.Clear();
    }

    // Puts what was copied in place, in the order copied.
    void Finish() { m_writes.KeepFinished(); }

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

int ZVGameUpdater::MakeModuleDirectories(ZVConfiguredGame* game, wxString& error) {
    if (!game) return ZV_NOT_SUPPORTED;
    GameFolders folders;
    return OpenGameFolders(game->path, true, StrictInGameFolders(), folders, error);
}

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
            ZVPacing::Pause(1000);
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
    return ZV_OK;
}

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
    if (host) {
        TwinCopy copy(from, to);
        CopyKeptAndVersionedFiles(copy, *supported, to);
        CopyFixedNameModules(copy, *host, to, client, agent, server);
        copy.Finish();
    }
    // Files not copied are not reported: the target then still needs an update and is installed.
    target->RefreshInstalledVersions();
    return ZV_OK;
}
