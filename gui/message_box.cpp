#include "gui/message_box.h"

#include <wx/msgdlg.h>

#include "gui/ownerless_box.h"

ZVMessageHook& ZVMessageBox::TestOverride() {
    static ZVMessageHook hook = nullptr;
    return hook;
}

int ZVShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    if (const ZVMessageHook hook = ZVMessageBox::TestOverride())
        return hook(text, caption, style, parent);
    if (!parent) return ZVShowOwnerlessMessage(text, caption, style);
    return wxMessageBox(text, caption, style, parent);
}
