// Saving the game list after the user changed it, from the window or the command line: a save
// that failed is told, never passed over as though the change had been kept.
#pragma once

class wxWindow;

// Writes zvuser.htm from g_config; when that fails, shows "Game List not Saved" over parent.
// True when the list was saved.
bool ZVSaveUserList(wxWindow* parent);
