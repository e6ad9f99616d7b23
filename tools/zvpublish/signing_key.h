// The publisher's signing key on disk: one line of 128 hexadecimal digits, in a file only its
// owner may read. It never leaves the publishing machine; the program is built with the public
// half.
#pragma once

#include <wx/string.h>

#include "updater/trust/publisher_signature.h"

namespace ZVPublish {

// Makes a new key pair, writes the secret half to a new file (refused when the file exists) and
// gives the public half as 64 hexadecimal digits. False with a reason in `error`.
bool CreateSigningKey(const wxString& file, wxString& publicKeyHex, wxString& error);

// Reads a file CreateSigningKey wrote. False with a reason in `error`.
bool ReadSigningKey(const wxString& file, ZVSignature::SecretKey& key, wxString& error);

}  // namespace ZVPublish
