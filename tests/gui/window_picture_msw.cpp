#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "window_picture.h"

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
