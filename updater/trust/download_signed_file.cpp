// Fetching a file the update publisher signs: in a build with publisher keys nothing in it is
// read, and nothing of it replaces what is on disk, until its signature and statement were
// checked. A server whose copy fails is passed over for the next one's file and signature.
#include <string>
#include <vector>

#include "base/directory_handle.h"
#include "base/file_replacement.h"
#include "base/whole_file.h"
#include "gamedata/data_files.h"
#include "updater/game_updater.h"
#include "updater/transport/transfer_texts.h"
#include "updater/trust/publisher_signature.h"
#include "updater/trust/release_floor.h"
#include "updater/trust/signed_file_check.h"

namespace {

// Nothing of a download that failed stays: neither the file nor its signature.
void RemoveUnverified(const wxString& file, const wxString& signature) {
    ZVRemoveFileIfPresent(file);
    ZVRemoveFileIfPresent(signature);
}

}  // namespace

int ZVGameUpdater::DownloadSignedFile(const wxString& path, const wxString& destination,
                                      ProgressCallback callback, int share, wxString& error,
                                      ZVDurability durability) {
    const std::vector<ZVCandidate> candidates = FileServerCandidates(path);
    ZVDownloadRules rules;
    rules.maxBytes = kMaxSignedFileBytes;
    rules.durability = durability;
    const std::vector<ZVSignature::PublicKey>& keys = ZVSignature::PublisherKeys();
    if (keys.empty()) return Download(candidates, destination, callback, share, error, rules);

    // Beside the destination, so that an earlier copy and its signature stay as they were until
    // this one is proven.
    const wxString unverified = destination + ZVDataFile::kUnverifiedSuffix;
    const wxString signatureFile =
        destination + ZVDataFile::kSignatureSuffix + ZVDataFile::kUnverifiedSuffix;
    ZVSignedFile::Expectation expectation;
    expectation.path = std::string(path.utf8_str());
    expectation.now = ZVSignedFile::Now();
    expectation.releaseFloor = ZVReleaseFloor::Read();
    ZVSignature::Statement accepted;

    ZVDownloadRules signatureRules;
    signatureRules.maxBytes = kMaxSignatureFileBytes;
    signatureRules.durability = durability;
    rules.accept = [&](const ZVCandidate& candidate, wxString& checkError) {
        // The signature of the plain path (a signature is never zipped), from the server the file
        // came from.
        const wxString signatureUrl =
            candidate.server + candidate.path + ZVDataFile::kSignatureSuffix;
        wxString ignored;
        std::string signatureText, bytes;
        if (FetchFromSameServer(signatureUrl, signatureFile, signatureRules, callback, ignored) !=
                ZV_OK ||
            !ZVReadWholeFile(signatureFile, kMaxSignatureFileBytes, signatureText) ||
            !ZVReadWholeFile(unverified, kMaxSignedFileBytes, bytes)) {
            checkError = ZVTransferText::NotSigned(candidate.Url());
            return static_cast<int>(ZV_NOT_SIGNED);
        }
        return ZVSignedFile::Check(signatureText, bytes, expectation, keys, candidate.Url(),
                                   accepted, checkError);
    };
    ZVRemoveFileIfPresent(unverified);
    const int fetched = Download(candidates, unverified, callback, share, error, rules);
    if (fetched != ZV_OK) {
        RemoveUnverified(unverified, signatureFile);
        return fetched;
    }
    // The floor rises before the catalogue is in place: a kill in between leaves a floor that
    // asks for a fresh catalogue, never one that lets an older one back in.
    const bool isCatalogue = path == ZVDataFile::kCataloguePath;
    if (isCatalogue && !ZVReleaseFloor::Raise(accepted.release)) {
        RemoveUnverified(unverified, signatureFile);
        error = ZVTransferText::CannotWrite(ZVDataFile::kReleaseFloor);
        return ZV_CANNOT_WRITE;
    }
    // The signature stays with the file, so that a kept copy can be checked again later. Both
    // moves reach the disk with one sync of their folder.
    ZVDirectoryHandle folder;
    wxString name;
    if (!folder.OpenFolderOf(destination, name) ||
        !folder.MoveOver(name + ZVDataFile::kUnverifiedSuffix, name) ||
        !folder.MoveOver(name + ZVDataFile::kSignatureSuffix + ZVDataFile::kUnverifiedSuffix,
                         name + ZVDataFile::kSignatureSuffix)) {
        RemoveUnverified(unverified, signatureFile);
        error = ZVTransferText::CannotWrite(destination);
        return ZV_CANNOT_WRITE;
    }
    if (durability == ZVDurability::Durable && !folder.Sync()) {
        error = ZVTransferText::NotOnDisk(destination);
        return ZV_NOT_ON_DISK;
    }
    return ZV_OK;
}
