// Helpers for the dialogs' fixed layouts, which were drawn for one system font.
#pragma once

#include <wx/button.h>

// Widens a button of fixed size whose label would be cut off by a larger system font or wider
// button padding; the position and the height stay as laid out.
inline void ZVKeepLabelVisible(wxButton* button) {
    const wxSize size = button->GetSize();
    const int needed = button->GetBestSize().GetWidth();
    if (needed > size.GetWidth()) button->SetSize(needed, size.GetHeight());
}
