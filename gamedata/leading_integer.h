// Numbers in the servers' files are read as their own tools (strtol) read them, so that a file
// means the same to the program as to the tools that wrote it.
#pragma once

#include <wx/string.h>

// The leading integer of the text in the base (2 to 36): blanks skipped, an optional sign, in
// base 16 an optional "0x", then digits up to the first other character; 0 when there are none.
// Saturates at the 32-bit range, as the program's records are 32 bits wide.
int ZVLeadingInteger(const wxString& text, int base = 10);
