// Every message the program shows goes through here, so tests can see text, caption and style.
#pragma once

#include <wx/string.h>

class wxWindow;

int ZVShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent);

// Tests may watch or answer messages instead of the modal box; null restores the real box.
using ZVMessageHook = int (*)(const wxString& text, const wxString& caption, long style,
                              wxWindow* parent);
void ZVSetMessageHook(ZVMessageHook hook);
