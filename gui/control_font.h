// The font of the program's controls.
#pragma once

#include <wx/font.h>

inline wxFont ZVControlFont() {
    return wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                  wxT("Tahoma"));
}
