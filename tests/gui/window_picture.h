// A picture of a top-level window as the display shows it, for a person to look at
// (tests/gui/test_window_pictures.cpp). Windows: the window's own pixels, its frame included.
// GTK paints in its own time, after the display server has taken a new size, and its device
// contexts cannot be read back; there the window is painted and the events are let through until
// it has, and the display server's own pixels of its place are read (ImageMagick's import). An
// image that is not Ok: no picture could be taken.
#pragma once

#include <wx/image.h>
#include <wx/window.h>

wxImage WindowPicture(wxWindow* window);

// Painted now, every child too: each control is a window of its own, and a picture taken before
// it has painted shows it empty.
void PaintNow(wxWindow* window);
