// An exception that reached a program's boundary (an event handler's, start-up's, the console's
// run), told in the program's own words.
#pragma once

#include <wx/string.h>

#include <exception>

// The text that tells the exception: ZVCommandText::kInternalError and what the exception says.
wxString ZVInternalErrorText(std::exception_ptr exception);
