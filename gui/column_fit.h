// The game list's scrolling, as each host's list control does it.
#pragma once

class wxListCtrl;

// Keeps the header over its columns while the rows scroll sideways.
void ZVKeepHeaderWithRows(wxListCtrl* list);
