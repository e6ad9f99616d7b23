// A game's list of patches (downloads/<abbr>/zvpatches.htm): for a module file of the newest
// release, which earlier module each patch starts from and how long the patch is. Clients that
// know nothing of it never ask for it.
//
//   <p> P <new file> <earlier whole-file MD5> <patch length>
//
// one line per patch; any line that is not such a line in full is ignored. The patch lies at
// downloads/<abbr>/patches/<new file>.<earlier MD5>.zst.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

namespace ZVPatchList {

struct Entry {
    wxString newFile;        // the encoded file of the new release, "wc001235.htm"
    wxString earlierDigest;  // the earlier decoded module's whole-file MD5, upper case
    long long length = 0;    // the patch's length in bytes; the most its download may bring
};

// The fields of a line in order, each a whole word of the line; the reader and the fuzz target's
// oracle both take them from here.
struct Field {
    const char* name;
    const char* pattern;  // extended regular expression the whole word must match
};
extern const Field kFields[3];
extern const char* const kLineStart;  // "<p> P "
// A patch longer than this is refused: a module never needs one.
constexpr long long kMaxPatchBytes = 64LL * 1024 * 1024;

std::vector<Entry> Parse(const std::string& text);
wxString Line(const Entry& entry);
// downloads/<abbreviation>/patches/<new file>.<earlier digest>.zst
wxString PatchPath(const wxString& abbreviation, const Entry& entry);

}  // namespace ZVPatchList
