/*
 * Deletes the local catalogue and its signature unless both can be read within their size limits
 * and ZVSignedFile::HoldsForPath accepts the signature for the catalogue path and bytes. A build
 * without publisher keys, or a computer without a catalogue, keeps everything as it is.
 */
#include <wx/filefn.h>

#include <string>
#include <vector>

#include "base/file_replacement.h"
#include "base/whole_file.h"
#include "gamedata/data_files.h"
#include "updater/game_updater.h"
#include "updater/trust/publisher_signature.h"
#include "updater/trust/signed_file_check.h"

void ZVGameUpdater::ForgetUntrustedCatalogue() {
    const std::vector<ZVSignature::PublicKey>& keys = ZVSignature::PublisherKeys();
    if (keys.empty() || !wxFileExists(ZVDataFile::kCatalogue)) return;
    std::string signatureText, bytes;
    if (ZVReadWholeFile(ZVDataFile::kCatalogueSignature, kMaxSignatureFileBytes, signatureText) &&
        ZVReadWholeFile(ZVDataFile::kCatalogue, kMaxSignedFileBytes, bytes) &&
        ZVSignedFile::HoldsForPath(signatureText, bytes, ZVDataFile::kCataloguePath, keys))
        return;
    // The signature goes too, since it only vouches for the catalogue just removed.
    ZVRemoveFileIfPresent(ZVDataFile::kCatalogue);
    ZVRemoveFileIfPresent(ZVDataFile::kCatalogueSignature);
}
