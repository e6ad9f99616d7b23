#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>

#include "window_picture.h"

wxImage WindowPicture(wxWindow* window) {
    window->Raise();
    // GTK answers a new size and a paint through the display server, a round trip at a time; a
    // few rounds of its events let every answer in.
    for (int round = 0; round < 20; ++round) {
        PaintNow(window);
        wxTheApp->Yield(true);
    }
    const wxRect rect = window->GetScreenRect();
    const wxString file = wxFileName::CreateTempFileName(wxT("zv-window"));
    const wxString command =
        wxString::Format(wxT("import -silent -window root -crop %dx%d+%d+%d +repage 'BMP3:%s'"),
                         rect.width, rect.height, rect.x, rect.y, file);
    wxImage picture;
    if (std::system(command.utf8_str()) == 0) picture.LoadFile(file, wxBITMAP_TYPE_BMP);
    wxRemoveFile(file);
    return picture;
}
