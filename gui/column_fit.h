// Widening a list column to its header text, the same on every host.
#pragma once

class wxListCtrl;

// Sets the column's width to what its header text needs (wxLIST_AUTOSIZE_USEHEADER).
void ZVFitColumnToHeader(wxListCtrl* list, int column);
