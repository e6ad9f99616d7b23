/*
 * Builds an update-server tree from a manifest in a fixed order: setup archives, then each game's
 * module files, security index and, given earlier trees, patch list, then the catalogue, then the
 * zip twins. TreeWriter holds the manifest, the root with its trailing slash, the optional signing
 * settings and the list of plain files written so far. WriteText and WriteModule add to that list,
 * and WriteTwins zips either the whole list or the requested paths. Each text file goes through a
 * whole-file replacement and, when signing, gets a ".sig" over the same UTF-8 bytes. The first
 * failure stops the run and leaves its reason in error.
 */
#include "tools/zvpublish/tree_writer.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include "base/file_replacement.h"
#include "base/md5.h"
#include "tools/zvpublish/patch_writer.h"
#include "tools/zvpublish/zip_twin.h"
#include "updater/encoding/htm_codec.h"

namespace ZVPublish {
namespace {

const char* const kCannotWrite = "cannot write \"%s\"";
const char* const kCannotDigest = "cannot digest \"%s\"";
const char* const kTooShort = "line %d: cannot digest \"%s\" (it needs two bytes at least)";
const char* const kModuleFailed = "line %d: %s";
const char* const kNoSuchTreeFile = "zip %s: no such file in the tree";
const char* const kPageStart = "<html><body>\n";
const char* const kPageEnd = "</body></html>\n";
const char* const kNotSupportedPage = "<html><body><p>Not Yet Supported<p></body></html>\n";
// Stands where a digest belongs when there is no binary to digest.
const char* const kNoDigest = "00000000000000000000000000000000";

class TreeWriter {
public:
    TreeWriter(const Manifest& manifest, const wxString& root, const SigningSettings* signing,
               const wxArrayString& earlierTrees)
        : m_manifest(manifest),
          m_root(WithSlash(root)),
          m_signing(signing),
          m_earlierTrees(earlierTrees) {}

    // Stops at the first failure, and files written before it stay in the tree.
    bool Write(wxString& error) {
        for (const SetupEntry& setup : m_manifest.setups) {
            if (!WriteSetupArchive(setup, error)) return false;
        }
        for (const wxString& abbreviation : m_manifest.abbreviations) {
            if (!WriteGame(abbreviation, error)) return false;
        }
        // Last of the signed files: clients read the catalogue first, and while a tree is written
        // over its release must not run ahead of the indexes they read after it.
        if (!WriteCatalogue(error)) return false;
        // Twins come after every plain file exists, so zipPaths may name any of them, the
        // catalogue included.
        return WriteTwins(error);
    }

private:
    // Creates the file's directory and writes the text.
    bool WriteText(const wxString& relative, const wxString& text, wxString& error) {
        const wxString path = m_root + relative;
        // The result of Mkdir is not checked: a directory that cannot be made shows up as a failed
        // write.
        wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const wxScopedCharBuffer bytes = text.utf8_str();
        if (!ZVReplaceFileWith(path, bytes.data(), bytes.length())) {
            error = wxString::Format(kCannotWrite, path);
            return false;
        }
        // Recorded only after a successful write, because WriteTwins zips these paths when zip all
        // is set.
        m_written.Add(relative);
        return true;
    }

    // The file's ".sig" beside it, over the very bytes WriteText wrote. Signature files get no
    // zip twins: the program asks for their plain form only.
    bool Sign(const wxString& relative, const wxString& text, wxString& error) {
        // Without signing settings no ".sig" is written, and the call succeeds.
        if (!m_signing) return true;
        // The same UTF-8 conversion as WriteText, so the signature covers the bytes on disk.
        const wxScopedCharBuffer bytes = text.utf8_str();
        const std::string line =
            SignatureFor(*m_signing, relative, std::string(bytes.data(), bytes.length()));
        // Not added to m_written, so signature files never get twins.
        const wxString path = m_root + relative + ".sig";
        if (line.empty() || !ZVReplaceFileWith(path, line.data(), line.size())) {
            error = wxString::Format(kCannotWrite, path);
            return false;
        }
        return true;
    }

    bool WriteSetupArchive(const SetupEntry& setup, wxString& error) {
        // For example, platform 'w' and version 12 give downloads/w/gui/zvsetup_12.zip.
        const wxString relative =
            wxString::Format("downloads/%c/gui/zvsetup_%ld.zip", setup.platform, setup.version);
        const wxString path = m_root + relative;
        wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // The archive holds the program under its bare file name. It is not added to m_written, so
        // zip all never twins it.
        return WriteSingleEntryZip(setup.program, wxFileName(setup.program).GetFullName(), path,
                                   error);
    }

    bool WriteCatalogue(wxString& error) {
        wxString text = kPageStart;
        for (const CatalogueLine& line : m_manifest.catalogue) {
            // A negative setup index marks a line of text that is copied as it stands.
            if (line.setup < 0) {
                text += line.text + "\n";
                continue;
            }
            const SetupEntry& setup = m_manifest.setups[line.setup];
            text += wxString::Format("<p> zvsetup_ver %c %ld\n", setup.platform, setup.version);
            // Only setups that list a digest get an md5 line after their version line, and a
            // program that cannot be digested fails the whole catalogue.
            if (!setup.listDigest) continue;
            const wxString digest = ZVMd5().FileDigest(setup.program);
            if (digest.empty()) {
                error = wxString::Format(kCannotDigest, setup.program);
                return false;
            }
            text += wxString::Format("<p> zvsetup_md5 %c %s\n", setup.platform, digest);
        }
        return WriteText("downloads/zvgame.htm", text + kPageEnd, error) &&
               Sign("downloads/zvgame.htm", text + kPageEnd, error);
    }

    bool WriteGame(const wxString& abbreviation, wxString& error) {
        wxString index = kPageStart;
        for (const ModuleEntry& module : m_manifest.modules) {
            // Modules keep their manifest order, and only the modules of this game enter its
            // index.
            if (module.abbreviation != abbreviation) continue;
            wxString line;
            // The index line is made before the module file is written, and a failure in either
            // stops the game.
            if (!IndexLine(module, line, error) || !WriteModule(module, error)) return false;
            index += line;
        }
        const wxString relative = "downloads/" + abbreviation + "/zvsecsv.htm";
        // The patch list is written only after the index and its signature succeed.
        return WriteText(relative, index + kPageEnd, error) &&
               Sign(relative, index + kPageEnd, error) && WritePatchList(abbreviation, error);
    }

    // Signed as the index is: a client builds modules from what the list names.
    bool WritePatchList(const wxString& abbreviation, wxString& error) {
        // Without earlier trees there are no patches and no patch list.
        if (m_earlierTrees.empty()) return true;
        wxString lines;
        if (!WritePatches(m_manifest, abbreviation, m_root, m_earlierTrees, lines, error))
            return false;
        const wxString relative = "downloads/" + abbreviation + "/zvpatches.htm";
        const wxString page = kPageStart + lines + kPageEnd;
        return WriteText(relative, page, error) && Sign(relative, page, error);
    }

    bool IndexLine(const ModuleEntry& module, wxString& line, wxString& error) {
        wxString whole = module.digest, tail = module.tailDigest;
        // A module with no file takes kNoDigest for each digest the manifest left empty, so no
        // digest is computed from a file.
        if (module.file.empty()) {
            if (whole.empty()) whole = kNoDigest;
            if (tail.empty()) tail = kNoDigest;
        }
        // The installer digests the module whole and from its second byte: both must exist.
        if (whole.empty()) whole = ZVMd5().FileDigest(module.file);
        // Offset 1 digests from the second byte. An empty result from either digest ends in
        // kTooShort.
        if (tail.empty()) tail = ZVMd5().FileDigest(module.file, 1);
        if (whole.empty() || tail.empty()) {
            error = wxString::Format(kTooShort, module.line, module.file);
            return false;
        }
        if (module.lowercase) {
            whole.MakeLower();
            tail.MakeLower();
        }
        line = wxString::Format("<p> F %c %c %ld %s %s %s\n", module.kind, module.platform,
                                module.version, module.number, whole, tail);
        return true;
    }

    bool WriteModule(const ModuleEntry& module, wxString& error) {
        // An unpublished module still gets its index line, made before this call, but no file.
        if (module.unpublished) return true;
        const wxString relative =
            "downloads/" + module.abbreviation + "/" + ModuleName(module) + ".htm";
        // Gets the fixed page in place of an encoding of its file, and the page still joins
        // m_written.
        if (module.notSupported) return WriteText(relative, kNotSupportedPage, error);

        ZVHtmCodec::Encoding encoding = ZVHtmCodec::ModuleEncoding(
            module.platform, module.kind, module.version, module.number, module.abbreviation);
        // The manifest's gzip choice replaces whatever ModuleEncoding set.
        encoding.gzip = module.gzip;
        const wxString path = m_root + relative;
        wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxString reason;
        if (!ZVHtmCodec::EncodeModuleFile(module.file, path, encoding, reason)) {
            error = wxString::Format(kModuleFailed, module.line, reason);
            return false;
        }
        // Encoded module files join m_written, so zip all twins them as well.
        m_written.Add(relative);
        return true;
    }

    bool WriteTwins(wxString& error) {
        // With zip all set, the list starts from every plain file written; zipPaths add to it
        // either way.
        wxArrayString twins = m_manifest.zipAll ? m_written : wxArrayString();
        for (const wxString& relative : m_manifest.zipPaths) {
            // A requested path must already exist in the tree, whether or not this run wrote it.
            if (!wxFileExists(m_root + relative)) {
                error = wxString::Format(kNoSuchTreeFile, relative);
                return false;
            }
            // A case-sensitive lookup skips duplicates, so a path named both by zip all and by
            // zipPaths is zipped once.
            if (twins.Index(relative, true) == wxNOT_FOUND) twins.Add(relative);
        }
        for (const wxString& relative : twins) {
            const wxString path = m_root + relative;
            if (!WriteSingleEntryZip(path, wxFileName(path).GetFullName(), path + ".zip", error)) {
                return false;
            }
        }
        return true;
    }

    const Manifest& m_manifest;
    const wxString m_root;
    const SigningSettings* m_signing;
    const wxArrayString m_earlierTrees;
    wxArrayString m_written;  // tree-relative paths of the plain files, for "zip all"
};

}  // namespace

wxString ModuleName(const ModuleEntry& module) {
    // The version is padded to six digits and the result lowered. For example, 'W', 'S' and 42
    // give "ws000042".
    return wxString::Format("%c%c%06ld", module.platform, module.kind, module.version).Lower();
}

bool WriteTree(const Manifest& manifest, const wxString& root, wxString& error,
               const SigningSettings* signing, const wxArrayString& earlierTrees) {
    // The writer lives only for this call.
    return TreeWriter(manifest, root, signing, earlierTrees).Write(error);
}

}  // namespace ZVPublish
