// Every code zvsetup-console ends with, with what it means to an operator. --codes prints this
// table (the windowed program's its own); the manual pages and the README are made from that
// listing, so it is the only place a code's meaning is written down.
#pragma once

#include <wx/string.h>

#include <vector>

struct ZVCodeMeaning {
    int code;
    const char* meaning;
};

// In ascending order of code: the console's own exit codes and the update engine's result codes
// a run can end with.
const std::vector<ZVCodeMeaning>& ZVCodeMeanings();

// The windowed program's: it tells every outcome in a box, and its exit code says nothing.
const std::vector<ZVCodeMeaning>& ZVWindowCodeMeanings();

// One line a code, "<code>  <meaning>", the code right-aligned to three places.
wxString ZVCodeListing(const std::vector<ZVCodeMeaning>& meanings);
