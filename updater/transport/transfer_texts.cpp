/*
 * Builds the texts that downloads show. Fixed messages are constants; the others place a URL, a
 * path, a proxy or a size limit between fixed parts. Each function only concatenates, so the
 * caller chooses the message and decides whether the proxy sentence follows the connection error.
 */
#include "updater/transport/transfer_texts.h"

namespace ZVTransferText {

// No separator or quoting is added; the caller passes the name as it should appear.
wxString Downloading(const wxString& fileName) { return wxT("Downloading ") + fileName; }

const char* const kCanceled = "Update canceled.";

wxString FileMissing(const wxString& url) {
    // The URL is quoted exactly as given, with no escaping of its characters.
    return wxT("ERROR: The update attempt failed because the file \"") + url +
           wxT("\" is missing on the update servers.  Please try again later.");
}

const char* const kTooManyUpdates =
    "ERROR:  You have attempted too many updates in a short period of time.  Please wait 10 "
    "minutes and then try again.";

const char* const kBadUrl =
    "ERROR:  A bad URL was used when trying to download a file.  Please report this error to "
    "Ostrand.";

const char* const kCannotConnect =
    "ERROR: Could not connect to the update server.  Please make sure you are connected to the "
    "Internet.  If you have a security application that might be blocking ZVSetup, please allow "
    "ZVSetup in the security policy or temporarily disable your security program.";

// The two leading spaces let this follow the connection error's last sentence directly.
wxString ProxySilent(const wxString& proxy) {
    return wxT("  The proxy \"") + proxy + wxT("\" did not answer.");
}

wxString ArchiveUnreadable(const wxString& url) {
    return wxT("ERROR:  The downloaded archive \"") + url +
           wxT("\" could not be read.  Please try again later.");
}

wxString TooLarge(const wxString& urlOrPath, long long limitBytes) {
    // The unit is chosen by size: a limit of 268435456 bytes is at least 1048576, so 268435456 /
    // 1048576 = 256 gives "256 MiB"; a limit of 1024 bytes gives 1024 / 1024 = "1 KiB".
    const bool mebibytes = limitBytes >= 1024 * 1024;
    // Integer division keeps whole units only and drops any remainder.
    const long long amount = limitBytes / (mebibytes ? 1024 * 1024 : 1024);
    return wxT("ERROR:  The file \"") + urlOrPath + wxT("\" is larger than ") +
           wxString::Format(wxT("%lld "), amount) + (mebibytes ? wxT("MiB") : wxT("KiB")) +
           wxT(" and was not kept.");
}

wxString NotSigned(const wxString& url) {
    return wxT("ERROR:  The file \"") + url +
           wxT("\" does not carry a valid signature of the update publisher.  Please try again "
               "later.");
}

wxString SignatureExpired(const wxString& url, const wxString& validUntil) {
    // validUntil is inserted as given; the text itself adds " UTC" after it.
    return wxT("ERROR:  The file \"") + url + wxT("\" was signed to be used until ") + validUntil +
           wxT(" UTC.  The update servers may be out of date, or this computer's clock is wrong.  "
               "Please try again later.");
}

wxString ReleaseOlder(const wxString& url) {
    return wxT("ERROR:  The file \"") + url +
           wxT("\" is older than the update this computer already has.  Please try again "
               "later.");
}

wxString NotOnDisk(const wxString& path) {
    return wxT("ERROR:  The disk did not confirm the changes to \"") + path +
           wxT("\", so they may be lost if the computer loses power.  Please check the disk for "
               "errors, then run the update again.");
}

wxString CannotWrite(const wxString& destination) {
    // The destination path is quoted as given.
    return wxT("ERROR:  Could not write the file \"") + destination +
           wxT("\".  Please make sure you have write access to it and enough disk space.");
}

}  // namespace ZVTransferText
