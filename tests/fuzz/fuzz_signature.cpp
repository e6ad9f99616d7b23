// A ".sig" file as a server sends it: only a statement line in its one written form and a line of
// 128 hexadecimal digits make a signature file, and what is accepted writes back as the same
// statement and digits.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "updater/trust/publisher_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    ZVSignature::SignatureFile file;
    if (!ZVSignature::ParseSignatureFile(content, file)) return 0;
    if (ZVSignature::StatementLine(file.statement) != file.statementLine) std::abort();
    if (file.statement.release < 1 || file.statement.release > ZVSignature::kMaxRelease)
        std::abort();
    std::string digits = ZVSignature::Hex(file.signature.data(), file.signature.size());
    std::string lower = content;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Exactly the two lines, each with at most its one line end.
    const std::string rest = lower.substr(0, lower.find('\n') + 1);
    const std::string second = lower.substr(rest.size());
    if (second.compare(0, 128, digits) != 0) std::abort();
    const std::string tail = second.substr(128);
    if (!tail.empty() && tail != "\n" && tail != "\r\n") std::abort();
    return 0;
}
