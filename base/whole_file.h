// Reading a small file whole, for files that are checked in memory (a signature, a signed file).
#pragma once

#include <wx/string.h>

#include <string>

// The file's bytes, when it is there, can be read and is no longer than limit. A missing file is
// an ordinary case and logs nothing.
bool ZVReadWholeFile(const wxString& file, long long limit, std::string& bytes);
