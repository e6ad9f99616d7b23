// One line of a security index, as every reader of the servers' indexes takes it.
#pragma once

#include <wx/string.h>

namespace ZVInstall {

struct IndexLine {
    wxChar kind = 0;      // 'C', 'A', 'S'; any other letter does nothing
    wxChar platform = 0;  // 'W', 'L', 'K', 'M'
    int version = 0;
    int number = 0;
    wxString digest;
    wxString digestFrom2;
};

// False for a line that carries no F-line.
bool ReadIndexLine(const wxString& line, IndexLine& fields);

}  // namespace ZVInstall
