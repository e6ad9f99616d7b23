// A dialog that closes itself the way the Add and Remove Game dialogs must: while modal it ends
// its loop and is destroyed only after ShowModal has returned, since a deletion due inside the
// loop would pull the window from under ShowModal (and a hidden parent would leave it on screen).
#pragma once

#include <wx/dialog.h>

class ZVClosingDialog : public wxDialog {
public:
    ZVClosingDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                    const wxSize& size, long style)
        : wxDialog(parent, id, title, position, size, style) {}

    int ShowModal() override {
        const int code = wxDialog::ShowModal();
        if (m_closeRequested) Destroy();
        return code;
    }

protected:
    // Ends the modal loop and asks for deferred destruction; the opener may still delete.
    void CloseDialog() {
        if (IsModal()) {
            m_closeRequested = true;
            EndModal(wxID_CANCEL);
        } else {
            Destroy();
        }
    }

private:
    bool m_closeRequested = false;
};
