#include "gui/message_box.h"

#include <wx/msgdlg.h>

namespace {

ZVMessageHook g_messageHook = nullptr;

}  // namespace

int ZVShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    if (g_messageHook) return g_messageHook(text, caption, style, parent);
    return wxMessageBox(text, caption, style, parent);
}

void ZVSetMessageHook(ZVMessageHook hook) { g_messageHook = hook; }
