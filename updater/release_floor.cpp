/*
 * Keeps the accepted release floor as one decimal number on a line, read leniently as 0 and
 * rewritten whole only when it rises.
 */
#include "updater/release_floor.h"

#include <wx/ffile.h>
#include <wx/filefn.h>

#include <string>

#include "base/file_replacement.h"
#include "gamedata/data_files.h"
#include "updater/publisher_signature.h"

namespace ZVReleaseFloor {

uint64_t Read() {
    if (!wxFileExists(ZVDataFile::kReleaseFloor)) return 0;
    wxFFile file(ZVDataFile::kReleaseFloor, wxT("rb"));
    if (!file.IsOpened()) return 0;
    char text[32];
    const size_t got = file.Read(text, sizeof text);
    uint64_t release = 0;
    size_t digits = 0;
    // At most 16 digits are taken, so "42\r\n" reads 42 while a 17th digit, other trailing text or
    // over 32 bytes reads 0.
    for (; digits < got && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        if (digits == 16) return 0;
        release = release * 10 + static_cast<uint64_t>(text[digits] - '0');
    }
    const std::string rest(text + digits, got - digits);
    if (digits == 0 || (rest != "\n" && rest != "\r\n" && !rest.empty())) return 0;
    return release <= ZVSignature::kMaxRelease ? release : 0;
}

bool Raise(uint64_t release) {
    // Equal or lower releases succeed without writing.
    if (release <= Read()) return true;
    const std::string line = std::to_string(release) + "\n";
    return ZVReplaceFileWith(ZVDataFile::kReleaseFloor, line.data(), line.size());
}

}  // namespace ZVReleaseFloor
