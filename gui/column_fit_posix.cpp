#include "gui/column_fit.h"

#include <wx/listctrl.h>

void ZVFitColumnToHeader(wxListCtrl* list, int column) {
    list->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
}
