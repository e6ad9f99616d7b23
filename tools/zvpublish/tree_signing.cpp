/*
 * Works out a tree's next release and expiry, builds the signature for one file, and signs every
 * signed file of a tree again. NextSigning takes the release from the catalogue's ".sig" and fills
 * the settings that SignatureFor and ResignTree then use. ResignTree reads every signed file and
 * checks its current signature against the public half of the key. It writes nothing unless every
 * signature holds, then replaces each ".sig" one file at a time, with the catalogue last.
 */
#include "tools/zvpublish/tree_signing.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/file_replacement.h"
#include "updater/trust/signed_file_check.h"

namespace ZVPublish {
namespace {

// As the tree writer names it.
const char* const kCataloguePath = "downloads/zvgame.htm";

// False when the file is missing, will not open, reports a negative length or reads short. An
// empty file succeeds without a Read call.
bool ReadBytes(const wxString& file, std::string& bytes) {
    // A fresh tree has no signature yet: expected, and not worth the framework's error line.
    if (!wxFileExists(file)) return false;
    wxFFile in(file, wxT("rb"));
    if (!in.IsOpened()) return false;
    const wxFileOffset length = in.Length();
    if (length < 0) return false;
    bytes.resize(static_cast<size_t>(length));
    return length == 0 || in.Read(&bytes[0], bytes.size()) == bytes.size();
}

}  // namespace

wxString WithSlash(const wxString& root) { return root.EndsWith("/") ? root : root + "/"; }

bool NextSigning(const wxString& root, int days, SigningSettings& settings, wxString& error) {
    if (days < 1 || days > kMaxExpiresDays) {
        error = wxString::Format("--expires-days %d: give a number of days from 1 to %d", days,
                                 kMaxExpiresDays);
        return false;
    }
    // Stays 0 when the catalogue has no ".sig" or its ".sig" does not parse, so the release then
    // starts at 1 or at the clock.
    uint64_t previous = 0;
    std::string text;
    ZVSignature::SignatureFile current;
    if (ReadBytes(WithSlash(root) + kCataloguePath + ".sig", text) &&
        ZVSignature::ParseSignatureFile(text, current))
        previous = current.statement.release;
    const int64_t now = ZVSignedFile::Now();
    // For example, previous 1700000005 and now 1700000000 give 1700000006, while previous 5 and
    // now 1700000000 give 1700000000. The release therefore always rises and never falls below the
    // clock.
    settings.release = std::max<uint64_t>(previous + 1, static_cast<uint64_t>(now));
    if (settings.release > ZVSignature::kMaxRelease) {
        error = "the tree's release number has reached its limit";
        return false;
    }
    // Counts from the same now as the release. For example, days = 7 gives now + 604800.
    settings.expires = now + static_cast<int64_t>(days) * 86400;
    return true;
}

std::string SignatureFor(const SigningSettings& settings, const wxString& relative,
                         const std::string& bytes) {
    ZVSignature::Statement statement;
    statement.path = std::string(relative.utf8_str());
    statement.release = settings.release;
    statement.expires = settings.expires;
    return ZVSignature::SignatureFileFor(statement, bytes, settings.key);
}

bool ResignTree(const wxString& root, const SigningSettings& settings, wxString& error) {
    const wxString base = WithSlash(root);
    wxArrayString found;
    // A ".sig" anywhere under base marks a signed file, and a tree with none at all is refused.
    if (!wxDir::Exists(base) || wxDir::GetAllFiles(base, &found, "*.sig") == 0) {
        error = wxString::Format("\"%s\" holds no signed file", root);
        return false;
    }
    std::vector<wxString> relatives;
    for (const wxString& file : found) {
        // Drops the four characters of ".sig" to get the signed file itself. Its path relative to
        // base, with '/' separators, is the path its statement is checked and signed under.
        wxFileName name(file.Left(file.length() - 4));
        name.MakeRelativeTo(base);
        relatives.push_back(name.GetFullPath(wxPATH_UNIX));
    }
    // Moves the catalogue behind every other path and keeps the others in their order, so it is
    // checked and written last.
    std::stable_partition(relatives.begin(), relatives.end(),
                          [](const wxString& relative) { return relative != kCataloguePath; });
    // Only what the key itself signed is signed again, and the bytes checked are the bytes signed:
    // whoever can write the document root must not get an edited file signed by the next resign.
    const std::vector<ZVSignature::PublicKey> own{ZVSignature::PublicHalf(settings.key)};
    // Holds the bytes each check was made over. The second loop signs these same bytes and does
    // not read the file again.
    std::vector<std::string> contents(relatives.size());
    wxString failed;
    for (size_t i = 0; i < relatives.size(); ++i) {
        const wxString file = base + relatives[i];
        std::string signature;
        if (!ReadBytes(file, contents[i])) {
            error = wxString::Format("cannot read \"%s\", which \"%s.sig\" signs", file, file);
            return false;
        }
        // A missing ".sig", or one that does not hold for these bytes, this path and this key,
        // only adds the file to failed. Every such file is therefore named before the call gives
        // up.
        if (!ReadBytes(file + ".sig", signature) ||
            !ZVSignedFile::HoldsForPath(signature, contents[i],
                                        std::string(relatives[i].utf8_str()), own))
            failed += (failed.empty() ? "\"" : ", \"") + file + "\"";
    }
    if (!failed.empty()) {
        error = wxString::Format(
            "the signature of %s does not hold for its bytes and path under this key; nothing "
            "was signed again",
            failed);
        return false;
    }
    // Writing starts only after every file has passed. A failure here stops partway, leaving
    // earlier files signed again and later ones as they were.
    for (size_t i = 0; i < relatives.size(); ++i) {
        const std::string signature = SignatureFor(settings, relatives[i], contents[i]);
        const wxString path = base + relatives[i] + ".sig";
        // An empty signature counts as a failed write.
        if (signature.empty() || !ZVReplaceFileWith(path, signature.data(), signature.size())) {
            error = wxString::Format("cannot write \"%s\"", path);
            return false;
        }
    }
    return true;
}

}  // namespace ZVPublish
