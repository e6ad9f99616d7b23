// A ".sig" file as a server sends it: only one line of 128 hexadecimal digits is a signature, and
// what is accepted writes back as the same digits.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "updater/publisher_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    ZVSignature::Signature signature;
    if (!ZVSignature::ParseSignatureFile(content, signature)) return 0;
    std::string digits = content.substr(0, 128);
    for (char& c : digits) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (digits != ZVSignature::Hex(signature.data(), signature.size())) std::abort();
    const std::string rest = content.substr(128);
    if (!rest.empty() && rest != "\n" && rest != "\r\n") std::abort();
    return 0;
}
