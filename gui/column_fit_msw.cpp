#include "gui/column_fit.h"

#include <wx/listctrl.h>

// The system's list view moves its header with its rows itself.
void ZVKeepHeaderWithRows(wxListCtrl*) {}
