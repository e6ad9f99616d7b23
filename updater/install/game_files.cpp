/*
 * Helpers for installing a game's module files under its zv, zv/htm and zv/dll folders. Each
 * folder is reached through a directory handle, which in strict mode refuses links and other
 * non-plain entries. A source file is first copied into a scratch work file. Its MD5 digests
 * (whole file and from the second byte), taken directly or after decoding, are checked against the
 * index record. Only then is it staged in a GameWrites batch, which MoveAll or KeepFinished puts
 * in place and SyncFolders confirms on disk.
 */
#include "updater/install/game_files.h"

#include <wx/file.h>
#include <wx/filefn.h>

#include <memory>

#include "base/file_replacement.h"
#include "base/host_platform.h"
#include "base/host_privileges.h"
#include "base/md5.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "updater/encoding/htm_codec.h"
#include "updater/install/install_texts.h"
#include "updater/result_codes.h"
#include "updater/transport/transfer_texts.h"

namespace {

// The directory name inside parent, made when missing and create is set. Its failure: 142 for a
// link or anything but a directory, otherwise the directory's own code.
int OpenFolder(ZVDirectoryHandle& folder, const ZVDirectoryHandle& parent, const wxString& name,
               bool create, int failure, const char* failureText, wxString& error) {
    // A non-plain entry gets its own code and path only under a strict parent; otherwise it, like
    // any other failure, gets the caller's code and text.
    switch (folder.OpenChild(parent, name, create)) {
        case ZVEntry::Expected:
            return ZV_OK;
        case ZVEntry::Unexpected:
            if (!parent.IsStrict()) break;
            error = ZVInstallText::NotPlainFile(parent.PathOf(name));
            return ZV_NOT_PLAIN_FILE;
        default:
            break;
    }
    error = failureText;
    return failure;
}

// The work files are this run's scratch, removed before and after each use: a copy that is only
// to be checked need not reach the disk, and a cut-off one is never used.
bool CopyToScratch(wxFile& in, const char* work) {
    wxFile out;
    // Create with overwrite set replaces a work file left by an earlier use.
    if (!out.Create(work, true)) return false;
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t got = in.Read(buffer.data(), buffer.size());
        // A read error fails the copy; zero bytes means end of file, and success then depends on
        // the close succeeding.
        if (got == wxInvalidOffset) return false;
        if (got == 0) return out.Close();
        if (out.Write(buffer.data(), static_cast<size_t>(got)) != static_cast<size_t>(got))
            return false;
    }
}

}  // namespace

namespace ZVInstall {

bool DigestsAreIndexed(const wxString& whole, const wxString& fromSecondByte,
                       const ZVPlatformVersions& record, wxChar kind) {
    // An empty whole digest never counts; both digests must equal the record's for this kind.
    return !whole.empty() && whole == ZVKindDigest(record, kind) &&
           fromSecondByte == ZVKindDigestFrom2(record, kind);
}

void WorkFiles::Clear() {
    ZVRemoveFileIfPresent(ZVDataFile::kWorkHtm);
    ZVRemoveFileIfPresent(ZVDataFile::kWorkBin);
    ZVRemoveFileIfPresent(ZVDataFile::kEarlierWork);
}

bool DigestsMatch(const wxString& file, const ZVPlatformVersions& record, wxChar kind) {
    wxString whole, fromSecondByte;
    // Fills both digests from the file's bytes: one over the whole file, one from its second byte
    // on.
    ZVMd5().FileDigests(file, whole, fromSecondByte);
    return DigestsAreIndexed(whole, fromSecondByte, record, kind);
}

bool DecodesToIndexed(const ZVPlatformVersions& record, wxChar kind, wxString& error) {
    wxString whole, fromSecondByte;
    // A decode failure sets error and counts as not indexed.
    return ZVHtmCodec::DecodedDigests(ZVDataFile::kWorkHtm, whole, fromSecondByte, error) ==
               ZV_OK &&
           DigestsAreIndexed(whole, fromSecondByte, record, kind);
}

int OpenGameFolders(const wxString& gamePath, bool create, bool strict, GameFolders& folders,
                    wxString& error) {
    const wxString path = ZVHost::WithTrailingSeparator(gamePath);
    // A folder that is missing, or whose root handle cannot be opened under the strict setting, is
    // reported as a missing game path.
    if (!wxDirExists(path) || !folders.root.OpenPath(path, strict)) {
        error = ZVInstallText::GamePathMissing(path);
        return ZV_GAME_PATH_MISSING;
    }
    // zv is opened first and htm and dll inside it; the first failure stops the chain and its code
    // and text are returned.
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

bool StrictInGameFolders() { return ZVPrivileges::IsElevated(); }

int CopyToWorkFile(const ZVDirectoryHandle& folder, const wxString& name, const char* work,
                   wxString& error) {
    wxFile source;
    const ZVEntry entry = folder.OpenForReading(name, source);
    if (entry == ZVEntry::Expected) return CopyToScratch(source, work) ? ZV_OK : ZV_FILE_MISSING;
    // Outside strict mode, a non-plain entry is treated as a missing file and leaves error
    // untouched.
    if (entry != ZVEntry::Unexpected || !folder.IsStrict()) return ZV_FILE_MISSING;
    error = ZVInstallText::NotPlainFile(folder.PathOf(name));
    return ZV_NOT_PLAIN_FILE;
}

bool GameWrites::Stage(const char* work, const ZVDirectoryHandle& folder, const wxString& name,
                       int failure, const wxString& failureText) {
    auto out = std::make_unique<ZVFileReplacement>(folder, name);
    // The failure is recorded only after Add succeeds, so m_failures stays index-aligned with the
    // batch.
    if (!ZVWriteCopy(work, *out) || !m_batch.Add(std::move(out))) return false;
    m_failures.emplace_back(failure, failureText);
    return true;
}

int GameWrites::MoveAll(wxString& error) {
    for (;;) {
        // Gives a negative index once every move succeeded, otherwise the failed entry's index.
        const long failed = m_batch.MoveAll();
        if (failed < 0) return ZV_OK;
        // A target swapped during the move discards the whole batch, whatever code the file was
        // staged with.
        if (const ZVFileReplacement& file = m_batch.At(failed); file.Swapped()) {
            error = ZVInstallText::SwappedFile(file.Target());
            m_batch.Discard();
            return ZV_NOT_PLAIN_FILE;
        }
        const auto& [result, text] = m_failures[static_cast<size_t>(failed)];
        // A file staged with ZV_OK as its failure code is passed over and MoveAll is called again;
        // the twin copies stage every file this way.
        if (result == ZV_OK) continue;
        m_batch.Discard();
        error = text;
        return result;
    }
}

void GameWrites::KeepFinished() {
    wxString ignored;
    // Failures are dropped: whatever could be moved is kept.
    MoveAll(ignored);
}

int GameWrites::SyncFolders(wxString& error) {
    // Null when every directory synced; otherwise the one that did not.
    const ZVDirectoryHandle* failed = m_batch.SyncDirectories();
    if (!failed) return ZV_OK;
    error = ZVTransferText::NotOnDisk(failed->Path());
    return ZV_NOT_ON_DISK;
}

int InstallWorkFile(const char* work, const ZVDirectoryHandle& folder, const wxString& name,
                    int failure, const wxString& failureText, GameWrites& writes, wxString& error) {
    const ZVEntry there = folder.Inspect(name);
    if (there == ZVEntry::Unexpected && folder.IsStrict()) {
        error = ZVInstallText::NotPlainFile(folder.PathOf(name));
        return ZV_NOT_PLAIN_FILE;
    }
    // Failed inspection, a non-plain entry outside strict mode and a staging failure all report
    // the caller's code and text.
    if (there == ZVEntry::Failed || there == ZVEntry::Unexpected ||
        !writes.Stage(work, folder, name, failure, failureText)) {
        error = failureText;
        return failure;
    }
    return ZV_OK;
}

wxString ModuleFileName(const ZVModuleFile& module) {
    // Fixed-name modules take the module's stem; versioned ones are built from ModuleName with the
    // platform, kind and version.
    return wxString::FromAscii(module.stem) + wxT(".") + ZVHost::LibraryExtension();
}
wxString KeptFileName(wxChar platform, wxChar kind, int version) {
    return ZVModuleName(platform, kind, version) + wxT(".htm");
}
wxString LibraryFileName(wxChar platform, wxChar kind, int version) {
    return ZVModuleName(platform, kind, version) + wxT(".") + ZVHost::LibraryExtension();
}

}  // namespace ZVInstall
