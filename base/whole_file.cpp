/*
 * Loads a small file into a string, refusing files that are missing, unopenable or over the limit.
 */
#include "base/whole_file.h"

#include <wx/ffile.h>
#include <wx/filefn.h>

bool ZVReadWholeFile(const wxString& file, long long limit, std::string& bytes) {
    if (!wxFileExists(file)) return false;
    wxFFile in(file, wxT("rb"));
    if (!in.IsOpened()) return false;
    const wxFileOffset length = in.Length();
    // A negative length means the size could not be found, so it fails like an oversized file.
    if (length < 0 || length > limit) return false;
    bytes.resize(static_cast<size_t>(length));
    // An empty file succeeds without reading, and a short read fails with bytes already resized.
    return length == 0 || in.Read(&bytes[0], bytes.size()) == bytes.size();
}
