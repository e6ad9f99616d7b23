/*
 * Makes ZVSetupApp the application object and defines the program's entry point.
 */
#include "app/setup_app.h"

wxIMPLEMENT_APP(ZVSetupApp);
