// Fetching a file the update publisher signs: in a build with publisher keys nothing in it is
// read, and nothing of it replaces what is on disk, until its signature was checked.
#include <wx/ffile.h>

#include "base/durable_move.h"
#include "base/file_replacement.h"
#include "updater/game_updater.h"
#include "updater/publisher_signature.h"
#include "updater/transfer_texts.h"

namespace {

// A signature file is one line; anything much longer is not one.
constexpr size_t kMaxSignatureFileBytes = 1024;
// Files that vouch for others are small; a signed file is checked in memory.
constexpr size_t kMaxSignedFileBytes = 16 * 1024 * 1024;

bool ReadWhole(const wxString& file, size_t limit, std::string& bytes) {
    wxFFile in(file, wxT("rb"));
    if (!in.IsOpened()) return false;
    const wxFileOffset length = in.Length();
    if (length < 0 || static_cast<unsigned long long>(length) > limit) return false;
    bytes.resize(static_cast<size_t>(length));
    return length == 0 || in.Read(&bytes[0], bytes.size()) == bytes.size();
}

}  // namespace

int ZVGameUpdater::DownloadSignedFile(const wxString& path, const wxString& destination,
                                      ProgressCallback callback, int share, wxString& error) {
    const wxArrayString candidates = FileServerUrls(path);
    const std::vector<ZVSignature::PublicKey>& keys = ZVSignature::PublisherKeys();
    if (keys.empty()) return DownloadFile(&candidates, destination, callback, share, error);

    // Beside the destination, so that an earlier copy stays as it was until this one is proven.
    const wxString unverified = destination + wxT(".unverified");
    const wxString signatureFile = destination + wxT(".sig");
    ZVRemoveFileIfPresent(unverified);
    const int fetched = DownloadFile(&candidates, unverified, callback, share, error);
    if (fetched != ZV_OK) {
        ZVRemoveFileIfPresent(unverified);
        return fetched;
    }
    const wxString url = m_lastUrl;

    // The signature's plain form only, on the same servers in the same order.
    wxArrayString signatureCandidates;
    for (const wxString& candidate : FileServerUrls(path + wxT(".sig"))) {
        if (!candidate.Lower().EndsWith(wxT(".zip"))) signatureCandidates.Add(candidate);
    }
    wxString ignored;
    std::string signatureText, bytes;
    const bool signatureFetched =
        DownloadFile(&signatureCandidates, signatureFile, nullptr, 0, ignored) == ZV_OK &&
        ReadWhole(signatureFile, kMaxSignatureFileBytes, signatureText);
    ZVRemoveFileIfPresent(signatureFile);
    m_lastUrl = url;

    ZVSignature::Signature signature;
    if (!signatureFetched || !ZVSignature::ParseSignatureFile(signatureText, signature) ||
        !ReadWhole(unverified, kMaxSignedFileBytes, bytes) ||
        !ZVSignature::IsSignedBy(bytes, signature, keys)) {
        ZVRemoveFileIfPresent(unverified);
        error = ZVTransferText::NotSigned(url);
        return ZV_NOT_SIGNED;
    }
    if (!ZVDurable::MoveOver(unverified, destination)) {
        ZVRemoveFileIfPresent(unverified);
        error = ZVTransferText::CannotWrite(destination);
        return ZV_CANNOT_WRITE;
    }
    return ZV_OK;
}
