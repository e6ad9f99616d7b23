// Fetching a file the update publisher signs: in a build with publisher keys nothing in it is
// read, and nothing of it replaces what is on disk, until its signature and statement were
// checked. A server whose copy fails is passed over for the next one's file and signature.
#include <wx/filefn.h>

#include "base/durable_move.h"
#include "base/file_replacement.h"
#include "base/whole_file.h"
#include "gamedata/data_files.h"
#include "updater/game_updater.h"
#include "updater/transport/transfer_texts.h"
#include "updater/trust/publisher_signature.h"
#include "updater/trust/release_floor.h"
#include "updater/trust/signed_file_check.h"

namespace {

// The plain form of a candidate, with ".sig": a signature is never zipped.
wxString SignatureUrlOf(const wxString& candidate) {
    const bool zipped = candidate.Lower().EndsWith(wxT(".zip"));
    return (zipped ? candidate.Left(candidate.length() - 4) : candidate) + wxT(".sig");
}

}  // namespace

int ZVGameUpdater::DownloadSignedFile(const wxString& path, const wxString& destination,
                                      ProgressCallback callback, int share, wxString& error,
                                      ZVDurability durability) {
    const wxArrayString candidates = FileServerUrls(path);
    ZVDownloadRules rules;
    rules.maxBytes = kMaxSignedFileBytes;
    rules.durability = durability;
    const std::vector<ZVSignature::PublicKey>& keys = ZVSignature::PublisherKeys();
    if (keys.empty()) return DownloadFile(&candidates, destination, callback, share, error, rules);

    // Beside the destination, so that an earlier copy and its signature stay as they were until
    // this one is proven.
    const wxString unverified = destination + wxT(".unverified");
    const wxString signatureFile = destination + wxT(".sig.unverified");
    ZVSignedFile::Expectation expectation;
    expectation.path = std::string(path.utf8_str());
    expectation.now = ZVSignedFile::Now();
    expectation.releaseFloor = ZVReleaseFloor::Read();
    ZVSignature::Statement accepted;

    rules.accept = [&](const wxString& url, wxString& checkError) {
        // The signature from the server the file came from.
        wxArrayString signatureCandidates;
        signatureCandidates.Add(SignatureUrlOf(url));
        ZVDownloadRules signatureRules;
        signatureRules.maxBytes = kMaxSignatureFileBytes;
        signatureRules.cancelCheck = callback;
        signatureRules.durability = durability;
        const wxString triedUrl = m_triedUrl;
        wxString ignored;
        std::string signatureText, bytes;
        const bool fetched =
            DownloadFile(&signatureCandidates, signatureFile, nullptr, 0, ignored,
                         signatureRules) == ZV_OK &&
            ZVReadWholeFile(signatureFile, kMaxSignatureFileBytes, signatureText) &&
            ZVReadWholeFile(unverified, kMaxSignedFileBytes, bytes);
        m_triedUrl = triedUrl;
        if (!fetched) {
            checkError = ZVTransferText::NotSigned(url);
            return static_cast<int>(ZV_NOT_SIGNED);
        }
        return ZVSignedFile::Check(signatureText, bytes, expectation, keys, url, accepted,
                                   checkError);
    };
    ZVRemoveFileIfPresent(unverified);
    const int fetched = DownloadFile(&candidates, unverified, callback, share, error, rules);
    if (fetched != ZV_OK) {
        ZVRemoveFileIfPresent(unverified);
        ZVRemoveFileIfPresent(signatureFile);
        return fetched;
    }
    // The floor rises before the catalogue is in place: a kill in between leaves a floor that
    // asks for a fresh catalogue, never one that lets an older one back in.
    const bool isCatalogue = path == ZVDataFile::kCataloguePath;
    if (isCatalogue && !ZVReleaseFloor::Raise(accepted.release)) {
        ZVRemoveFileIfPresent(unverified);
        ZVRemoveFileIfPresent(signatureFile);
        error = ZVTransferText::CannotWrite(ZVDataFile::kReleaseFloor);
        return ZV_CANNOT_WRITE;
    }
    // The signature stays with the file, so that a kept copy can be checked again later.
    const auto move =
        durability == ZVDurability::Durable ? &ZVDurable::MoveOver : &ZVDurable::MoveOverUnflushed;
    if (!move(unverified, destination) || !move(signatureFile, destination + wxT(".sig"))) {
        ZVRemoveFileIfPresent(unverified);
        ZVRemoveFileIfPresent(signatureFile);
        error = ZVTransferText::CannotWrite(destination);
        return ZV_CANNOT_WRITE;
    }
    return ZV_OK;
}
