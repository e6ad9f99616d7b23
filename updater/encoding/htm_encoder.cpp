// The publishing side of the module encoding: module bytes -> header + zlib body as hex lines.
#include <cstring>
#include <memory>
#include <string>

#include <wx/file.h>
#include <zlib.h>

#include "base/file_replacement.h"
#include "updater/encoding/htm_codec.h"

namespace {

const char* const kFieldText = "header field %d must be non-empty, without control characters%s";
const char* const kWordFieldRule = ", spaces or \"<\"";
const char* const kTextFieldRule = " or \"<\"";
const char* const kHeaderTooLong = "the header does not fit in the first 4096 bytes";
const char* const kBadLineEnd = "the line end must decode to nothing (tags and non-digits only)";
const char* const kCannotRead = "cannot read \"%s\"";
const char* const kCannotWrite = "cannot write \"%s\"";
const char* const kCompressorFailed = "the compressor failed";
const char* const kTrailer = "</body></html>\n";

// Size of the read and deflate buffers; the hex writer also flushes once its text reaches twice
// this, about one block of output bytes written as digit pairs.
const size_t kBlock = 64 * 1024;

bool FieldIsValid(const wxString& field, bool word) {
    if (field.empty()) return false;
    for (wxUniChar c : field) {
        // "<" is refused because it opens a tag in the body rules; fields 1 to 4 are separated by
        // single spaces, so a space inside one would shift the fields after it, and only field 5
        // may hold spaces.
        if (c < 0x20 || c == '<' || (word && c == ' ')) return false;
    }
    return true;
}

// The line end goes between whole bytes, so it must leave the decoder between bytes and add
// nothing: then a pair of digits after it decodes to exactly that byte.
bool LineEndIsNeutral(const std::string& lineEnd) {
    // The probe follows the line end with the byte 5A: "<br>\n" skips the tag, ignores the newline
    // and yields one byte 0x5A, while a line end of "A" pairs with the "5" into 0xA5 and leaves
    // the last "A" open, so it fails.
    const std::string probe = lineEnd + "5A";
    ZVHtmCodec::HexTagDecoder decoder;
    std::unique_ptr<unsigned char[]> out(
        new unsigned char[ZVHtmCodec::HexTagDecoder::MaxOutput(probe.size())]);
    const size_t n = decoder.Decode(reinterpret_cast<const unsigned char*>(probe.data()),
                                    probe.size(), out.get());
    return n == 1 && out[0] == 0x5A;
}

// Writes bytes as upper-case hex digit pairs, a line end after every `lineDigits` digits.
class HexLineWriter {
public:
    // Odd digit counts round down to whole pairs, so 76 gives 38 bytes per line; 0 or 1 gives 0
    // pairs, which means no line end is written until Finish.
    HexLineWriter(ZVFileReplacement& out, size_t lineDigits, const std::string& lineEnd)
        : m_out(out), m_pairsPerLine(lineDigits / 2), m_lineEnd(lineEnd) {
        m_text.reserve(kBlock * 3);
    }

    bool Put(const unsigned char* data, size_t length) {
        static const char kHex[] = "0123456789ABCDEF";
        for (size_t i = 0; i < length; ++i) {
            m_text.push_back(kHex[data[i] >> 4]);
            m_text.push_back(kHex[data[i] & 0x0F]);
            if (m_pairsPerLine != 0 && ++m_pairsInLine == m_pairsPerLine) {
                m_text += m_lineEnd;
                m_pairsInLine = 0;
            }
        }
        // Text is buffered until it reaches two blocks of characters, then written in one call;
        // the result is false only when a write fails.
        return m_text.size() < kBlock * 2 || Flush();
    }

    bool Finish() {
        // Closes a part-filled last line (a full one already got its line end in Put); in one-line
        // mode this is the only line end. The trailer then ends the document and everything left
        // is written.
        if (m_pairsInLine != 0 || m_pairsPerLine == 0) m_text += m_lineEnd;
        m_text += kTrailer;
        return Flush();
    }

private:
    bool Flush() {
        // The buffer is emptied whether or not the write succeeded.
        const bool ok = m_out.Write(m_text.data(), m_text.size());
        m_text.clear();
        return ok;
    }

    ZVFileReplacement& m_out;
    const size_t m_pairsPerLine;
    const std::string m_lineEnd;
    size_t m_pairsInLine = 0;
    std::string m_text;
};

// Streams the module through deflate into the writer; null, or what failed.
const char* CompressInto(wxFile& in, const ZVHtmCodec::Encoding& encoding, HexLineWriter& writer) {
    // Zeroed, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream stream{};
    // 15 bits of window; +16 asks zlib for gzip framing.
    if (deflateInit2(&stream, encoding.level, Z_DEFLATED, encoding.gzip ? 15 + 16 : 15, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return kCompressorFailed;
    }
    std::unique_ptr<unsigned char[]> input(new unsigned char[kBlock]);
    std::unique_ptr<unsigned char[]> output(new unsigned char[kBlock]);
    const char* failure = nullptr;
    int status = Z_OK;
    while (!failure && status != Z_STREAM_END) {
        // wxFile::Read gives wxInvalidOffset on error and 0 at end of file.
        const ssize_t got = in.Read(input.get(), kBlock);
        if (got == wxInvalidOffset) {
            failure = kCannotRead;
            break;
        }
        // Z_FINISH is passed only on the empty read after the last data, so the stream is ended
        // with no input pending; until then every block is fed with Z_NO_FLUSH.
        const int flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = input.get();
        stream.avail_in = static_cast<uInt>(got);
        // A completely filled output buffer means deflate may hold more output, so it is called
        // again; a partly filled one means the input is used up, or with Z_FINISH that the stream
        // is complete.
        do {
            stream.next_out = output.get();
            stream.avail_out = static_cast<uInt>(kBlock);
            status = deflate(&stream, flush);
            if (status == Z_STREAM_ERROR) {
                failure = kCompressorFailed;
            } else if (!writer.Put(output.get(), kBlock - stream.avail_out)) {
                failure = kCannotWrite;
            }
        } while (!failure && stream.avail_out == 0);
    }
    // Reached on success and on every failure after init, so zlib's state is released either way.
    deflateEnd(&stream);
    return failure;
}

}  // namespace

namespace ZVHtmCodec {

bool EncodeModuleFile(const wxString& module, const wxString& destination, const Encoding& encoding,
                      wxString& error) {
    for (int i = 0; i < 5; ++i) {
        // Fields 1 to 4 take the word rule, field 5 the free-text rule; the message numbers fields
        // from 1.
        const bool word = i < 4;
        if (!FieldIsValid(encoding.fields[i], word)) {
            error = wxString::Format(kFieldText, i + 1, word ? kWordFieldRule : kTextFieldRule);
            return false;
        }
    }
    // Header layout: kHeaderStart, fields 1 to 4 each followed by one space, field 5, then
    // "<p>\n"; for example "4D2 AB12 wc001234 client " comes before the text field.
    wxString headerText = kHeaderStart;
    for (int i = 0; i < 4; ++i) headerText += encoding.fields[i] + " ";
    headerText += encoding.fields[4] + "<p>\n";
    const wxScopedCharBuffer header = headerText.utf8_str();
    // Measured in UTF-8 bytes, not characters, since the reader's window of kHeaderWindow counts
    // bytes of the file.
    if (header.length() > kHeaderWindow) {
        error = kHeaderTooLong;
        return false;
    }
    // The line end is checked and written as the same UTF-8 bytes the decoder will see.
    const std::string lineEnd = encoding.lineEnd.utf8_str().data();
    if (!LineEndIsNeutral(lineEnd)) {
        error = kBadLineEnd;
        return false;
    }

    wxFile in;
    if (!in.Open(module, wxFile::read)) {
        error = wxString::Format(kCannotRead, module);
        return false;
    }
    // The destination is only replaced at Commit below; every earlier return skips it.
    ZVFileReplacement out(destination, encoding.durability);
    if (!out.Open() || !out.Write(header.data(), header.length())) {
        error = wxString::Format(kCannotWrite, destination);
        return false;
    }
    HexLineWriter writer(out, encoding.lineDigits, lineEnd);
    if (const char* failure = CompressInto(in, encoding, writer)) {
        // CompressInto returns one of this file's message constants, so comparing pointers picks
        // which file to name; kCompressorFailed is used as it stands.
        error = failure == kCannotRead    ? wxString::Format(kCannotRead, module)
                : failure == kCannotWrite ? wxString::Format(kCannotWrite, destination)
                                          : wxString(failure);
        return false;
    }
    if (!writer.Finish() || !out.Commit()) {
        error = wxString::Format(kCannotWrite, destination);
        return false;
    }
    return true;
}

}  // namespace ZVHtmCodec

ZVHtmCodec::Encoding ZVHtmCodec::ModuleEncoding(wxChar platform, wxChar kind, long version,
                                                const wxString& number,
                                                const wxString& abbreviation) {
    // Any kind other than 'C' or 'A' is named server.
    const wxString word = kind == 'C' ? "client" : kind == 'A' ? "agent" : "server";
    Encoding encoding;
    encoding.fields[0] = wxString::Format("%lX", version);
    encoding.fields[1] = number.Upper();
    // For platform 'W', kind 'C' and version 1234 this gives "wc001234"; field 1 holds the same
    // version in hex, "4D2", and field 2 the number in upper case.
    encoding.fields[2] = wxString::Format("%c%c%06ld", platform, kind, version).Lower();
    encoding.fields[3] = word;
    encoding.fields[4] = "Zelvane " + word + " for " + abbreviation;
    return encoding;
}
