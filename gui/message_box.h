// Every message the program shows goes through here, so tests can see text, caption and style.
#pragma once

#include <wx/string.h>

class wxWindow;

int ZVShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent);

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

// Tests may watch or answer messages instead of the modal box; null: the real box.
using ZVMessageHook = int (*)(const wxString& text, const wxString& caption, long style,
                              wxWindow* parent);
namespace ZVMessageBox {
ZVMessageHook& TestOverride();
}  // namespace ZVMessageBox
// ZVScopedMessageHook messages(hook): every message goes to the hook while it lives.
using ZVScopedMessageHook = ZVScopedOverride<ZVMessageHook, &ZVMessageBox::TestOverride>;
#endif  // ZV_TEST_SEAMS
