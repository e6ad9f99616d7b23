// The encoded module file: a header line, then the module compressed with zlib and written as
// upper-case hexadecimal digits with HTML tags anywhere in between. ZVGameUpdater::ConvertHtm
// decodes it (htm_codec.cpp); the publishing tool writes it with EncodeModuleFile
// (htm_encoder.cpp), so both sides share the same rules.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

#include "base/file_replacement.h"

namespace ZVHtmCodec {

// Anywhere in the first kHeaderWindow bytes, marks a module that is not published for a platform.
extern const char* const kNotSupportedMarker;  // "Not Yet Supported"
extern const char* const kHeaderStart;         // "<html><body><p>S"
const size_t kHeaderWindow = 4096;

// Turns the body's characters into bytes, one block at a time, with the servers' rules: a
// hexadecimal digit (0-9, A-F) starts a byte and always consumes the next character, which gives
// the low nibble when it is a digit too and otherwise leaves the byte at the first digit's value
// (and, when it is "<", opens a tag); a tag runs from "<" to the next ">" and is skipped; every
// other character is ignored. A digit left open at the end is dropped.
class HexTagDecoder {
public:
    // Decodes `length` characters into `out`, which must hold MaxOutput(length) bytes; returns
    // the number of bytes written. State carries over to the next call.
    size_t Decode(const unsigned char* text, size_t length, unsigned char* out);
    static constexpr size_t MaxOutput(size_t length) { return length / 2 + 1; }
    // Whether the last character taken opened a tag that has not closed yet.
    bool InTag() const { return m_state == kInTag; }

private:
    enum State { kBetweenBytes, kAfterFirstDigit, kInTag };
    State m_state = kBetweenBytes;
    unsigned m_high = 0;
};

// ZVGameUpdater::ConvertHtm, with the module written as durability says: a module only checked
// and copied on by this run is its scratch.
int Convert(const wxString& source, const wxString& destination, ZVDurability durability,
            wxString& error);

// Decodes an encoded module file as ZVGameUpdater::ConvertHtm does, but keeps only the two
// digests of the module (of all of it, and from its second byte): what checking a file that is
// only kept needs, without writing the module anywhere. The result and error as ConvertHtm's.
int DecodedDigests(const wxString& source, wxString& whole, wxString& fromSecondByte,
                   wxString& error);

// Decodes an encoded module file as ZVGameUpdater::ConvertHtm does, into memory: the publishing
// tool's earlier module of a patch. The result and error as ConvertHtm's.
int Decode(const wxString& source, std::string& module, wxString& error);

// How the publishing tool writes an encoded module file.
struct Encoding {
    // Header fields: 1 and 2 hexadecimal numbers, 3 and 4 words without spaces, 5 free text
    // without "<". The reader checks only their layout.
    wxString fields[5];
    bool gzip = false;       // gzip framing instead of zlib (the reader accepts both)
    int level = 9;           // zlib compression level
    size_t lineDigits = 76;  // hex digits per line (rounded down to even; 0: one line)
    // Written after each line; must decode to nothing (tags and non-digit characters only).
    wxString lineEnd = "<br>\n";
    // A run's work file need not wait for the disk.
    ZVDurability durability = ZVDurability::Durable;
};

// The header a module of the servers carries: its version and number, its name, its kind and a
// line for people. The program writes the same when it keeps a module it made from a patch.
Encoding ModuleEncoding(wxChar platform, wxChar kind, long version, const wxString& number,
                        const wxString& abbreviation);

// Encodes the module file into destination (written beside it and renamed into place). False,
// with a reason in `error`, when the fields or the line end break the format or a file fails.
bool EncodeModuleFile(const wxString& module, const wxString& destination, const Encoding& encoding,
                      wxString& error);

}  // namespace ZVHtmCodec
