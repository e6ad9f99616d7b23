#include "gui/column_fit.h"

#include <wx/listctrl.h>

// The native list fits a header only for a column that is not the last: the last one is
// stretched over whatever width the list has left, which pushes the row past the window and
// brings up a horizontal scroll bar. An empty column after it for the moment makes it one like
// the others.
void ZVFitColumnToHeader(wxListCtrl* list, int column) {
    const bool last = column == list->GetColumnCount() - 1;
    if (last) list->AppendColumn(wxString());
    list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    if (last) list->DeleteColumn(column + 1);
}
