#include "window_picture.h"

wxImage WindowPicture(wxWindow*) { return wxImage(); }
