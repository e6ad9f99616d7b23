#include "cli/internal_error.h"

#include "cli/command_texts.h"

wxString ZVInternalErrorText(std::exception_ptr exception) {
    wxString what = wxT("an exception of unknown type");
    try {
        if (exception) std::rethrow_exception(exception);
    } catch (const std::exception& caught) {
        // what() is in no known encoding; text that is not UTF-8 is taken byte for byte.
        what = wxString::FromUTF8(caught.what());
        if (what.empty()) what = wxString(caught.what(), wxConvISO8859_1);
    } catch (...) {
    }
    return ZVCommandText::kInternalError + what;
}
