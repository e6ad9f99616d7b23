#include "updater/install/patched_module.h"

#include <wx/file.h>

#include <algorithm>
#include <vector>

#include "base/file_replacement.h"
#include "base/mapped_file.h"
#include "base/md5.h"
#include "base/whole_file.h"
#include "gamedata/data_files.h"
#include "gamedata/leading_integer.h"
#include "gamedata/module_files.h"
#include "updater/encoding/htm_codec.h"
#include "updater/encoding/module_patch.h"
#include "updater/install/patch_list.h"
#include "updater/trust/signed_file_check.h"

namespace {

// Kept files of earlier releases a patch may start from, newest first: a patch list names the
// last few releases, and each kept file tried costs a decode.
const size_t kEarlierKeptTried = 3;

// The entry of the list whose earlier module has this digest.
const ZVPatchList::Entry* EntryFor(const std::vector<ZVPatchList::Entry>& entries,
                                   const wxString& digest) {
    for (const ZVPatchList::Entry& entry : entries) {
        if (!digest.empty() && entry.earlierDigest == digest) return &entry;
    }
    return nullptr;
}

// The earlier kept files of the record's kind, newest first.
std::vector<wxString> EarlierKeptFiles(const ZVInstall::PatchTarget& target) {
    const wxString prefix = ZVModuleName(target.record->letter, target.kind, 0).Left(2);
    std::vector<std::pair<long, wxString>> found;
    for (const wxString& name : target.folders->htm.FileNames(prefix)) {
        const wxString digits = name.Mid(2, 6);
        if (name.length() != 12 || !name.EndsWith(wxT(".htm")) ||
            digits.find_first_not_of(wxT("0123456789")) != wxString::npos)
            continue;
        const long version = ZVLeadingInteger(digits, 10);
        if (version < target.version) found.emplace_back(version, name);
    }
    std::sort(found.rbegin(), found.rend());
    std::vector<wxString> names;
    for (size_t i = 0; i < found.size() && i < kEarlierKeptTried; ++i)
        names.push_back(found[i].second);
    return names;
}

// The earlier module's work file, mapped. A copy in the working folder, where no other account
// writes: a game's own file could be cut short under the mapping by whoever may write there.
bool MapEarlierWork(ZVMappedFile& earlier) {
    wxFile file;
    return file.Open(ZVDataFile::kEarlierWork) && earlier.Map(file, kMaxServerFileBytes);
}

const ZVPatchList::Entry* EntryOfMapped(const std::vector<ZVPatchList::Entry>& entries,
                                        const ZVMappedFile& mapped) {
    return EntryFor(entries, ZVMd5::Digest(mapped.Data(), mapped.Size()));
}

// A module the game holds that a patch of the list starts from, in the earlier module's work
// file and mapped: a copy of the installed one, or one decoded from a kept file of an earlier
// release. Its digest is taken of the very bytes the patch will read.
const ZVPatchList::Entry* FindEarlierModule(const ZVInstall::PatchTarget& target,
                                            const std::vector<wxString>& keptFiles,
                                            const std::vector<ZVPatchList::Entry>& entries,
                                            ZVMappedFile& earlier) {
    wxString ignored;
    if (EntryFor(entries, target.installedDigest) &&
        ZVInstall::CopyToWorkFile(target.folders->zv, target.installedName,
                                  ZVDataFile::kEarlierWork, ignored) == ZV_OK &&
        MapEarlierWork(earlier)) {
        if (const ZVPatchList::Entry* entry = EntryOfMapped(entries, earlier)) return entry;
    }
    for (const wxString& name : keptFiles) {
        earlier.Unmap();
        if (ZVInstall::CopyToWorkFile(target.folders->htm, name, ZVDataFile::kWorkHtm, ignored) !=
                ZV_OK ||
            ZVHtmCodec::Convert(ZVDataFile::kWorkHtm, ZVDataFile::kEarlierWork,
                                ZVDurability::Scratch, ignored) != ZV_OK ||
            !MapEarlierWork(earlier))
            continue;
        if (const ZVPatchList::Entry* entry = EntryOfMapped(entries, earlier)) return entry;
    }
    earlier.Unmap();
    return nullptr;
}

// Both digests of the index, of the bytes made.
bool MatchesIndex(const std::string& module, const ZVInstall::PatchTarget& target) {
    ZVMd5Pair digests;
    digests.Update(module.data(), module.size());
    wxString whole, fromSecondByte;
    digests.Finish(whole, fromSecondByte);
    return ZVInstall::DigestsAreIndexed(whole, fromSecondByte, *target.record, target.kind);
}

// The verified module into the work file, and the encoded file kept from now on: the program's
// own encoding, which decodes by the same rules as the servers' and carries nothing unchecked.
bool WriteWorkFiles(const std::string& module, const ZVInstall::PatchTarget& target) {
    ZVFileReplacement work(ZVDataFile::kWorkBin, ZVDurability::Scratch);
    if (!work.Open() || !work.Write(module.data(), module.size()) || !work.Commit()) return false;
    const ZVIndexedModule& indexed = target.record->kinds[ZVKindOfLetter(target.kind)];
    ZVHtmCodec::Encoding encoding = ZVHtmCodec::ModuleEncoding(
        target.record->letter, target.kind, target.version,
        wxString::Format(wxT("%lX"), static_cast<long>(indexed.number)), target.abbreviation);
    encoding.durability = ZVDurability::Scratch;
    // Kept on the user's disk, not paced through a line: the library's default level, a few
    // times faster than the servers' best, costs a few per cent more disk.
    encoding.level = 6;
    wxString ignored;
    return ZVHtmCodec::EncodeModuleFile(ZVDataFile::kWorkBin, ZVDataFile::kWorkHtm, encoding,
                                        ignored);
}

}  // namespace

const std::string& ZVGameUpdater::PatchList(const wxString& abbreviation,
                                            ProgressCallback callback) {
    const auto known = m_patchLists.find(abbreviation);
    if (known != m_patchLists.end()) return known->second;
    std::string& text = m_patchLists[abbreviation];
    wxString ignored;
    if (DownloadSignedFile(wxT("downloads/") + abbreviation + wxT("/") + ZVDataFile::kPatchListName,
                           ZVDataFile::kPatchListWork, callback, 0, ignored,
                           ZVDurability::Scratch) == ZV_OK)
        ZVReadWholeFile(ZVDataFile::kPatchListWork, kMaxSignedFileBytes, text);
    ZVRemoveFileIfPresent(ZVDataFile::kPatchListWork);
    ZVRemoveFileIfPresent(wxString(ZVDataFile::kPatchListWork) + ZVDataFile::kSignatureSuffix);
    return text;
}

namespace ZVInstall {

int ObtainPatchedModule(ZVGameUpdater& updater, const PatchTarget& target,
                        ProgressCallback callback, int share) {
    // A game that holds no module of the kind (its first install) has nothing to patch: its list
    // is not even asked for.
    const std::vector<wxString> keptFiles = EarlierKeptFiles(target);
    if (target.installedDigest.empty() && keptFiles.empty()) return ZV_FILE_MISSING;
    std::vector<ZVPatchList::Entry> entries;
    for (const ZVPatchList::Entry& entry :
         ZVPatchList::Parse(updater.PatchList(target.abbreviation, callback))) {
        if (entry.newFile == target.keptName &&
            !updater.PatchFailed(ZVPatchList::PatchPath(target.abbreviation, entry)))
            entries.push_back(entry);
    }
    if (entries.empty()) return ZV_FILE_MISSING;
    ZVMappedFile earlier;
    const ZVPatchList::Entry* entry = FindEarlierModule(target, keptFiles, entries, earlier);
    if (!entry) {
        ZVRemoveFileIfPresent(ZVDataFile::kEarlierWork);
        return ZV_FILE_MISSING;
    }

    const wxString path = ZVPatchList::PatchPath(target.abbreviation, *entry);
    // Plain only: a compressed patch gains nothing from a zip around it.
    wxArrayString candidates;
    for (const wxString& url : ZVGameUpdater::FileServerUrls(path)) {
        if (!url.EndsWith(wxT(".zip"))) candidates.Add(url);
    }
    ZVDownloadRules rules;
    rules.maxBytes = entry->length;
    rules.durability = ZVDurability::Scratch;
    wxString ignored;
    std::string module;
    int result =
        updater.DownloadFile(&candidates, ZVDataFile::kPatchWork, callback, share, ignored, rules);
    if (result == ZV_OK) {
        std::string patch;
        result = ZVReadWholeFile(ZVDataFile::kPatchWork, entry->length, patch) &&
                         ZVModulePatch::Apply(earlier.Data(), earlier.Size(), patch,
                                              kMaxServerFileBytes, module) &&
                         MatchesIndex(module, target)
                     ? ZV_OK
                     : ZV_DIGEST_MISMATCH;
        if (result != ZV_OK) updater.MarkPatchFailed(path);
    }
    // A file mapped on Windows cannot be removed.
    earlier.Unmap();
    ZVRemoveFileIfPresent(ZVDataFile::kPatchWork);
    ZVRemoveFileIfPresent(ZVDataFile::kEarlierWork);
    if (result == ZV_OK && !WriteWorkFiles(module, target)) result = ZV_CANNOT_WRITE;
    return result;
}

}  // namespace ZVInstall
