// The Add and Remove Game dialogs' layout: sizers and the system's font, so that no text is cut
// whatever the host's font and scale.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

// The content above, Cancel and the dialog's action below it on the right; the dialog takes the
// size they need and the middle of its parent (of the screen without one).
inline void ZVLayOutDialog(wxDialog* dialog, wxSizer* content, wxButton* cancel, wxButton* action) {
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(cancel);
    buttons->Add(action, wxSizerFlags().Border(wxLEFT));
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(content, wxSizerFlags(1).Expand().DoubleBorder(wxALL));
    whole->Add(buttons, wxSizerFlags().Expand().DoubleBorder(wxLEFT | wxRIGHT | wxBOTTOM));
    dialog->SetSizerAndFit(whole);
    dialog->Centre(wxBOTH);
}
