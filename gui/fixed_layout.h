// A helper for the licence dialog's fixed layout, which was drawn for one system font.
#pragma once

#include <algorithm>

#include <wx/window.h>

// Widens a window of fixed size that would cut off one of its controls (a text wider in the
// host's fonts than in the ones the layout was drawn for), so that the control keeps as much
// room on its right as it has on its left. Returns whether the window grew.
inline bool ZVKeepControlsVisible(wxWindow* window) {
    const int room = window->GetClientSize().GetWidth();
    int grow = 0;
    for (const wxWindow* child : window->GetChildren()) {
        const wxRect rect = child->GetRect();
        if (rect.GetRight() >= room) grow = std::max(grow, rect.GetRight() + 1 + rect.x - room);
    }
    if (grow == 0) return false;
    window->SetSize(window->GetSize().GetWidth() + grow, window->GetSize().GetHeight());
    return true;
}
