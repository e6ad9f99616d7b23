/*
 * Builds the update's user-facing transfer messages: fixed ones as constants, and those naming a
 * URL or path as functions that quote it inside the text.
 */
#include "updater/transfer_texts.h"

namespace ZVTransferText {

wxString Downloading(const wxString& fileName) { return wxT("Downloading ") + fileName; }

const char* const kCanceled = "Update canceled.";

// Chosen when the last candidate's status was 0, 302 or 404.
wxString FileMissing(const wxString& url) {
    return wxT("ERROR: The update attempt failed because the file \"") + url +
           wxT("\" is missing on the update servers.  Please try again later.");
}

// Chosen when the last candidate answered status 505.
const char* const kTooManyUpdates =
    "ERROR:  You have attempted too many updates in a short period of time.  Please wait 10 "
    "minutes and then try again.";

// Set when a download gets no candidate list at all.
const char* const kBadUrl =
    "ERROR:  A bad URL was used when trying to download a file.  Please report this error to "
    "Ostrand.";

// The fallback for any other status and for a run where no server answered; a silent proxy's name
// may be appended.
const char* const kCannotConnect =
    "ERROR: Could not connect to the update server.  Please make sure you are connected to the "
    "Internet.  If you have a security application that might be blocking ZVSetup, please allow "
    "ZVSetup in the security policy or temporarily disable your security program.";

wxString ArchiveUnreadable(const wxString& url) {
    return wxT("ERROR:  The downloaded archive \"") + url +
           wxT("\" could not be read.  Please try again later.");
}

wxString TooLarge(const wxString& urlOrPath) {
    return wxT("ERROR:  The file \"") + urlOrPath +
           wxT("\" is larger than 256 MiB and was not kept.");
}

// Set when the signature cannot be fetched, read, parsed or verified, or the signed file exceeds
// its limit.
wxString NotSigned(const wxString& url) {
    return wxT("ERROR:  The file \"") + url +
           wxT("\" does not carry a valid signature of the update publisher.  Please try again "
               "later.");
}

// Also used when a verified file cannot be moved over its destination.
wxString CannotWrite(const wxString& destination) {
    return wxT("ERROR:  Could not write the file \"") + destination +
           wxT("\".  Please make sure you have write access to it and enough disk space.");
}

}  // namespace ZVTransferText
