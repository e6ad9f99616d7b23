/*
 * Paints a window and then every descendant, depth first.
 */
#include "window_picture.h"

void PaintNow(wxWindow* window) {
    window->Refresh();
    window->Update();
    for (wxWindow* child : window->GetChildren()) PaintNow(child);
}
