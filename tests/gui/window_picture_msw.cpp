#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "window_picture.h"

namespace {

// Painted now, every child too: each control is a window of its own, and a picture taken before
// it has painted shows it empty.
void PaintNow(wxWindow* window) {
    window->Refresh();
    window->Update();
    for (wxWindow* child : window->GetChildren()) PaintNow(child);
}

}  // namespace

wxImage WindowPicture(wxWindow* window) {
    window->Raise();
    PaintNow(window);
    // A top-level window's device context takes in its frame.
    wxWindowDC screen(window);
    const wxSize size = window->GetSize();
    wxBitmap bitmap(size);
    {
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return bitmap.ConvertToImage();
}
