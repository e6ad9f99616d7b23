#include "gui/ownerless_box.h"

#include <wx/msgdlg.h>

// GTK's own box neither centres itself without an owner (without a window manager it opened at
// the screen's corner) nor takes the caption "Message", which the framework leaves out as its
// default: the framework's drawn box does both.
int ZVShowOwnerlessMessage(const wxString& text, const wxString& caption, long style) {
    wxGenericMessageDialog dialog(nullptr, text, caption, style);
    switch (dialog.ShowModal()) {
        case wxID_OK:
            return wxOK;
        case wxID_YES:
            return wxYES;
        case wxID_NO:
            return wxNO;
        default:
            return wxCANCEL;
    }
}
