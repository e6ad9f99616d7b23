// The font of the program's controls and dialogs.
#pragma once

#include <wx/font.h>

inline wxFont ZVControlFont(wxFontWeight weight = wxFONTWEIGHT_NORMAL) {
    return wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, false, wxT("Tahoma"));
}
