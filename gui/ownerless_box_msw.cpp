#include "gui/ownerless_box.h"

#include <wx/msgdlg.h>

// The system's box centres itself on the screen and shows any caption.
int ZVShowOwnerlessMessage(const wxString& text, const wxString& caption, long style) {
    return wxMessageBox(text, caption, style, nullptr);
}
