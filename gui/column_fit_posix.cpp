#include "gui/column_fit.h"

#include <wx/listctrl.h>

void ZVKeepHeaderWithRows(wxListCtrl* list) {
    // The framework's list redraws its header before the rows have moved, so the header showed
    // the column positions of the scroll before. Drawn again once the scroll is done, it shows
    // the rows' own.
    const auto redrawAfter = [list](wxScrollWinEvent& event) {
        event.Skip();
        if (event.GetOrientation() != wxHORIZONTAL) return;
        list->CallAfter([list] {
            for (wxWindow* child : list->GetChildren()) {
                child->Refresh();
                child->Update();
            }
        });
    };
    list->Bind(wxEVT_SCROLLWIN_TOP, redrawAfter);
    list->Bind(wxEVT_SCROLLWIN_BOTTOM, redrawAfter);
    list->Bind(wxEVT_SCROLLWIN_LINEUP, redrawAfter);
    list->Bind(wxEVT_SCROLLWIN_LINEDOWN, redrawAfter);
    list->Bind(wxEVT_SCROLLWIN_PAGEUP, redrawAfter);
    list->Bind(wxEVT_SCROLLWIN_PAGEDOWN, redrawAfter);
    list->Bind(wxEVT_SCROLLWIN_THUMBTRACK, redrawAfter);
    list->Bind(wxEVT_SCROLLWIN_THUMBRELEASE, redrawAfter);
}
