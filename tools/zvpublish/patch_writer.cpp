/*
 * For one game, WritePatches patches each published module from its counterparts in earlier trees.
 * For each module with a file, the new bytes are read and digested; in each earlier tree, the
 * security index gives the version of the same platform and kind, and that version's encoded file
 * is decoded. Differing bytes not yet patched get a zstd patch written under root, plus a
 * patch-list line appended to `lines`. Missing indexes, modules or undecodable files are skipped
 * quietly, while unreadable new files, failed patches and failed writes stop with error.
 */
#include "tools/zvpublish/patch_writer.h"

#include <wx/filename.h>
#include <wx/textfile.h>

#include <string>

#include "base/file_replacement.h"
#include "base/md5.h"
#include "base/whole_file.h"
#include "tools/zvpublish/tree_writer.h"
#include "updater/encoding/htm_codec.h"
#include "updater/encoding/module_patch.h"
#include "updater/game_updater.h"
#include "updater/install/index_line.h"
#include "updater/install/patch_list.h"

namespace ZVPublish {
namespace {

// The version the earlier tree's index names for the module's platform and kind; -1 for none.
int EarlierVersion(const wxString& tree, const ModuleEntry& module) {
    wxTextFile index;
    // tree must already end with a slash; WritePatches passes it through WithSlash.
    const wxString path = tree + "downloads/" + module.abbreviation + "/zvsecsv.htm";
    if (!wxFileExists(path) || !index.Open(path)) return -1;
    int version = -1;
    // Lines ReadIndexLine rejects are skipped; when several match, the last one's version wins.
    for (size_t n = 0; n < index.GetLineCount(); ++n) {
        ZVInstall::IndexLine line;
        if (ZVInstall::ReadIndexLine(index.GetLine(n), line) && line.kind == module.kind &&
            line.platform == module.platform)
            version = line.version;
    }
    return version;
}

}  // namespace

bool WritePatches(const Manifest& manifest, const wxString& abbreviation, const wxString& root,
                  const wxArrayString& earlierTrees, wxString& lines, wxString& error) {
    for (const ModuleEntry& module : manifest.modules) {
        if (module.abbreviation != abbreviation || module.file.empty() || module.notSupported ||
            module.unpublished)
            continue;
        std::string newer;
        if (!ZVReadWholeFile(module.file, kMaxServerFileBytes, newer)) {
            error = wxString::Format("line %d: cannot read \"%s\"", module.line, module.file);
            return false;
        }
        const wxString newFile = ModuleName(module) + ".htm";
        const wxString newerDigest = ZVMd5::Digest(newer.data(), newer.size());
        wxArrayString earlierDigests;
        for (const wxString& earlierTree : earlierTrees) {
            const wxString tree = WithSlash(earlierTree);
            const int version = EarlierVersion(tree, module);
            if (version < 0) continue;
            // A copy differing only in version, so ModuleName yields the earlier file's name.
            ModuleEntry earlierModule = module;
            earlierModule.version = version;
            const wxString encoded =
                tree + "downloads/" + abbreviation + "/" + ModuleName(earlierModule) + ".htm";
            std::string earlier;
            wxString ignored;
            if (ZVHtmCodec::Decode(encoded, earlier, ignored) != ZV_OK || earlier.empty()) continue;
            const wxString digest = ZVMd5::Digest(earlier.data(), earlier.size());
            // No patch for identical bytes, and one patch per distinct earlier digest even when
            // several trees hold the same module.
            if (digest == newerDigest || earlierDigests.Index(digest) != wxNOT_FOUND) continue;
            earlierDigests.Add(digest);

            std::string patch;
            if (!ZVModulePatch::Make(earlier, newer, patch)) {
                error =
                    wxString::Format("line %d: the patch from \"%s\" failed", module.line, encoded);
                return false;
            }
            ZVPatchList::Entry entry;
            entry.newFile = newFile;
            entry.earlierDigest = digest;
            entry.length = static_cast<long long>(patch.size());
            const wxString path = WithSlash(root) + ZVPatchList::PatchPath(abbreviation, entry);
            // The directory may already exist; only the file write below is checked.
            wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
            if (!ZVReplaceFileWith(path, patch.data(), patch.size())) {
                error = wxString::Format("cannot write \"%s\"", path);
                return false;
            }
            lines += ZVPatchList::Line(entry) + "\n";
        }
    }
    return true;
}

}  // namespace ZVPublish
