/*
 * Maps an update run's result code to the caption, text and two flags both programs use to tell
 * it. Only ZV_OK and ZV_NOTHING_TO_UPDATE let the progress display finish, and only codes not
 * listed here count as failure.
 */
#include "cli/update_outcome.h"

#include "cli/command_texts.h"
#include "updater/result_codes.h"

ZVUpdateOutcome ZVDescribeUpdateOutcome(int result, const wxString& error) {
    using namespace ZVCommandText;
    switch (result) {
        case ZV_OK:
            return {true, false, kFinishedCaption, kFinished};
        case ZV_CANCELLED:
            return {false, false, kCanceledCaption, kCanceled};
        case ZV_NOTHING_TO_UPDATE:
            return {true, false, kNoUpdatesCaption, kNoUpdates};
        case ZV_DIGEST_MISMATCH:
            // The window has always shown this one as information, not as an error.
            return {false, false, kDigestMismatchCaption, kDigestMismatch};
        default:
            return {false, true, kErrorCaption, wxString(kUnhandledError) + error};
    }
}
