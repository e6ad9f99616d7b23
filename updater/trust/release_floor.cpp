/*
 * Keeps a release floor that only rises. Read takes the higher of the number parsed from
 * zvrelease.txt and the release in the kept catalogue's statement, and Raise rewrites that file
 * only for a higher release.
 */
#include "updater/trust/release_floor.h"

#include <wx/ffile.h>
#include <wx/filefn.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/file_replacement.h"
#include "base/whole_file.h"
#include "gamedata/data_files.h"
#include "updater/result_codes.h"
#include "updater/trust/publisher_signature.h"
#include "updater/trust/signed_file_check.h"

namespace {

// Gives 0 on any failure (no keys, a file that cannot be read, or a bad signature or path); expiry
// is not checked here.
uint64_t KeptCatalogueRelease() {
    const std::vector<ZVSignature::PublicKey>& keys = ZVSignature::PublisherKeys();
    std::string signatureText, bytes;
    ZVSignature::Statement statement;
    if (keys.empty() ||
        !ZVReadWholeFile(ZVDataFile::kCatalogueSignature, kMaxSignatureFileBytes, signatureText) ||
        !ZVReadWholeFile(ZVDataFile::kCatalogue, kMaxSignedFileBytes, bytes) ||
        !ZVSignedFile::HoldsForPath(signatureText, bytes, ZVDataFile::kCataloguePath, keys,
                                    &statement))
        return 0;
    return statement.release;
}

uint64_t FileRelease() {
    if (!wxFileExists(ZVDataFile::kReleaseFloor)) return 0;
    wxFFile file(ZVDataFile::kReleaseFloor, wxT("rb"));
    if (!file.IsOpened()) return 0;
    char text[32];
    const size_t got = file.Read(text, sizeof text);
    uint64_t release = 0;
    size_t digits = 0;
    for (; digits < got && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        // Caps the number at sixteen digits so release * 10 cannot overflow; a seventeenth digit
        // makes the file count as 0.
        if (digits == 16) return 0;
        release = release * 10 + static_cast<uint64_t>(text[digits] - '0');
    }
    const std::string rest(text + digits, got - digits);
    // The digits may be followed only by nothing, "\n" or "\r\n": "12\n" gives 12, while "12 \n"
    // gives 0.
    if (digits == 0 || (rest != "\n" && rest != "\r\n" && !rest.empty())) return 0;
    return release <= ZVSignature::kMaxRelease ? release : 0;
}

}  // namespace

namespace ZVReleaseFloor {

uint64_t Read() { return std::max(FileRelease(), KeptCatalogueRelease()); }

bool Raise(uint64_t release) {
    // Compared with the file alone; an equal or lower release needs no write and counts as
    // success.
    if (release <= FileRelease()) return true;
    const std::string line = std::to_string(release) + "\n";
    return ZVReplaceFileWith(ZVDataFile::kReleaseFloor, line.data(), line.size());
}

}  // namespace ZVReleaseFloor
