// The messages of downloads: the status line the progress callback shows and the error texts the
// callers show after "Unhandled Error: ". Users and support staff match these texts, so they are
// kept here, byte for byte, and nowhere else.
#pragma once

#include <wx/string.h>

namespace ZVTransferText {

// Status line before a file's blocks: "Downloading " + the file name as the URL ends.
wxString Downloading(const wxString& fileName);

extern const char* const kCanceled;                 // 1
wxString FileMissing(const wxString& url);          // 100: the last URL tried, quoted
extern const char* const kTooManyUpdates;           // 101: the server answered 505
extern const char* const kBadUrl;                   // 103: no candidate list
extern const char* const kCannotConnect;            // 104
wxString ArchiveUnreadable(const wxString& url);    // 135
wxString CannotWrite(const wxString& destination);  // 136
// 138; the limit as the text says it ("256 MiB", "16 MiB", "1 KiB").
wxString TooLarge(const wxString& urlOrPath, long long limitBytes);
wxString NotSigned(const wxString& url);  // 139
// 140; the end of the signed validity as "YYYY-MM-DD HH:MM", which the text marks as UTC.
wxString SignatureExpired(const wxString& url, const wxString& validUntil);
wxString ReleaseOlder(const wxString& url);  // 141
// 143; the file replaced, or the folder files were replaced in.
wxString NotOnDisk(const wxString& path);

// Added to 104's text when a proxy did not answer: "  The proxy "<host:port>" did not answer."
wxString ProxySilent(const wxString& proxy);

}  // namespace ZVTransferText
