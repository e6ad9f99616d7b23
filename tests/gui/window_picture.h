// A picture of a top-level window as the display shows it, its frame included, for a person to
// look at (tests/gui/test_window_pictures.cpp). Windows only: there a window paints when asked
// and its pixels can be read back at once. GTK paints in its own time, after the display server
// has taken a new size, and its pictures came out blank or of the size before; there the image
// is not Ok.
#pragma once

#include <wx/image.h>
#include <wx/window.h>

wxImage WindowPicture(wxWindow* window);
