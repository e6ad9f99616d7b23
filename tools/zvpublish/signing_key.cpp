/*
 * Keeps the publisher's secret key as one line of hexadecimal digits. CreateSigningKey writes it
 * once, to a new file only its owner may read and write, and ReadSigningKey reads it back.
 * wxLogNull silences wx logging in both, so a failure reaches the caller only through `error`.
 */
#include "tools/zvpublish/signing_key.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <string>

namespace ZVPublish {

bool CreateSigningKey(const wxString& file, wxString& publicKeyHex, wxString& error) {
    wxLogNull quiet;
    ZVSignature::PublicKey publicKey;
    ZVSignature::SecretKey secretKey;
    // The pair is made first; an existing file then refuses the write before anything is written.
    if (!ZVSignature::MakeKeyPair(publicKey, secretKey)) {
        error = "cannot make a key pair";
        return false;
    }
    if (wxFileExists(file)) {
        error = wxString::Format("\"%s\" exists; a signing key is never overwritten", file);
        return false;
    }
    // Created exclusively, readable and writable by its owner alone from the first byte on.
    wxFile out;
    const std::string line = ZVSignature::Hex(secretKey.data(), secretKey.size()) + "\n";
    // Create with overwrite off fails if the file appeared after the check above.
    if (!out.Create(file, false, wxS_IRUSR | wxS_IWUSR) ||
        out.Write(line.data(), line.size()) != line.size() || !out.Close()) {
        error = wxString::Format("cannot write \"%s\"", file);
        if (out.IsOpened()) out.Close();
        wxRemoveFile(file);
        return false;
    }
    publicKeyHex = ZVSignature::Hex(publicKey.data(), publicKey.size());
    return true;
}

bool ReadSigningKey(const wxString& file, ZVSignature::SecretKey& key, wxString& error) {
    wxLogNull quiet;
    wxFFile in(file, wxT("rb"));
    std::string text(256, '\0');
    // A file that cannot be opened reads as zero bytes, and at most 256 bytes are read.
    const size_t got = in.IsOpened() ? in.Read(&text[0], text.size()) : 0;
    text.resize(got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!ZVSignature::ParseHex(text, key.data(), key.size())) {
        error = wxString::Format("\"%s\" is no signing key of zvpublish keygen", file);
        return false;
    }
    return true;
}

}  // namespace ZVPublish
