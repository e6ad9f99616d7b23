/*
 * Sends every message to a test hook when one is set in builds with test seams. Otherwise it goes
 * to a wxMessageBox owned by the parent, or to the host's ownerless box when there is no parent.
 */
#include "gui/message_box.h"

#include <wx/msgdlg.h>

#include "gui/ownerless_box.h"

#ifdef ZV_TEST_SEAMS
ZVMessageHook& ZVMessageBox::TestOverride() {
    // One hook for the whole process, null until a test sets it.
    static ZVMessageHook hook = nullptr;
    return hook;
}
#endif  // ZV_TEST_SEAMS

int ZVShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
#ifdef ZV_TEST_SEAMS
    if (const ZVMessageHook hook = ZVMessageBox::TestOverride())
        return hook(text, caption, style, parent);
#endif  // ZV_TEST_SEAMS
    if (!parent) return ZVShowOwnerlessMessage(text, caption, style);
    return wxMessageBox(text, caption, style, parent);
}
