// Renders the program icon (resources/zvsetup_icon.xpm) as the PNG that desktop menus show, at
// build time, so that the package never carries a picture drawn apart from the program's own.
//   zv_icon_png <output.png> <size>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

#include "zvsetup_icon.xpm"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zv_icon_png <output.png> <size>\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0) {
        std::fprintf(stderr, "zv_icon_png: \"%s\" is no size in pixels\n", argv[2]);
        return 2;
    }
    wxInitializer framework;
    if (!framework.IsOk()) return 1;
    wxInitAllImageHandlers();

    wxImage icon(zvsetup_icon_xpm);
    if (!icon.IsOk()) return 1;
    // The XPM's transparent colour becomes a mask; a PNG icon wants it as alpha, so that the
    // smoothing of the scaled edges blends into the menu's background instead of a mask colour.
    if (icon.HasMask()) icon.InitAlpha();
    const wxImage scaled = icon.Scale(size, size, wxIMAGE_QUALITY_HIGH);
    if (!scaled.SaveFile(wxString::FromUTF8(argv[1]), wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "zv_icon_png: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
