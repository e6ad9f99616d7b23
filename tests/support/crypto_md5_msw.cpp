// windows.h first: wincrypt.h needs its types.
#include <windows.h>

#include <wincrypt.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/crypto_md5.h"

// Reads the whole file, hashes only the bytes from offset on, and returns 32 upper-case hex
// digits; an unreadable file or a failing CryptoAPI step returns a message instead, which can
// never equal a digest.
std::string CryptoApiMd5(const std::string& file, size_t offset) {
    std::ifstream in(std::filesystem::u8path(file), std::ios::binary);
    if (!in) return "cannot read " + file;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An offset at or past the end hashes empty input instead of throwing from substr.
    const std::string tail = offset < bytes.size() ? bytes.substr(offset) : std::string();

    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    BYTE digest[16];
    DWORD length = sizeof digest;
    std::string text = "CryptoAPI failed";
    // The calls run in order and stop at the first failure, leaving the error text in place.
    if (CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
        CryptHashData(hash, reinterpret_cast<const BYTE*>(tail.data()),
                      static_cast<DWORD>(tail.size()), 0) &&
        CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0)) {
        static const char hex[] = "0123456789ABCDEF";
        text.clear();
        for (DWORD i = 0; i < length; ++i) {
            text += hex[digest[i] >> 4];
            text += hex[digest[i] & 15];
        }
    }
    // Only what was acquired is released, whichever step failed.
    if (hash) CryptDestroyHash(hash);
    if (provider) CryptReleaseContext(provider, 0);
    return text;
}
