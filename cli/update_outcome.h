// How the end of an update run is told to the user, whichever program tells it.
#pragma once

#include <wx/string.h>

struct ZVUpdateOutcome {
    bool finishProgress;  // the run went through: the progress display reaches its end first
    bool failure;         // told as an error (the others are told as information)
    const char* caption;
    wxString text;
};

// result is the update run's code, error its error text (used only for the unhandled codes).
ZVUpdateOutcome ZVDescribeUpdateOutcome(int result, const wxString& error);
