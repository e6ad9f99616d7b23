/*
 * Reads, writes and checks the publisher's detached Ed25519 signatures through libsodium, and
 * supplies the keys to check them with. The built-in keys are parsed once from the
 * semicolon-separated hex text of ZV_UPDATE_PUBLIC_KEYS_TEXT, while a test override pointer, when
 * set, is returned instead. Signature files are one line of hex that ParseSignatureFile and
 * SignatureFileFor read and write in matching form.
 */
#include "updater/publisher_signature.h"

#include <sodium.h>

#include "publisher_keys.h"

namespace ZVSignature {

namespace {

// Empty text yields no keys; a trailing semicolon adds nothing since start then passes the end,
// and an empty piece between two semicolons fails the 64-digit length check.
std::vector<PublicKey> BuiltInKeys() {
    std::vector<PublicKey> keys;
    const std::string text = ZV_UPDATE_PUBLIC_KEYS_TEXT;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        PublicKey key;
        // The build checked every key; one that still fails here is left out, never trusted.
        if (ParseHex(text.substr(start, end - start), key.data(), key.size())) keys.push_back(key);
        start = end + 1;
    }
    return keys;
}

// Not owned: the vector a test passes must outlive the override.
const std::vector<PublicKey>* g_override = nullptr;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// sodium_init gives 1 when already initialised, so only a negative result is a failure.
bool SodiumReady() { return sodium_init() >= 0; }

}  // namespace

const std::vector<PublicKey>& PublisherKeys() {
    static const std::vector<PublicKey> builtIn = BuiltInKeys();
    return g_override ? *g_override : builtIn;
}

void OverrideKeysForTesting(const std::vector<PublicKey>* keys) { g_override = keys; }

// A bad digit stops the parse with earlier bytes of out already written; for example "a7" with
// size 1 gives 10 << 4 | 7 = 167.
bool ParseHex(const std::string& text, unsigned char* out, size_t size) {
    if (text.size() != 2 * size) return false;
    for (size_t i = 0; i < size; ++i) {
        const int high = HexValue(text[2 * i]), low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        out[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

std::string Hex(const unsigned char* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0F];
    }
    return text;
}

bool ParseSignatureFile(const std::string& content, Signature& signature) {
    std::string line = content;
    // Only one line end is removed, so content ending in two newlines fails the length check.
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
        line.resize(line.size() - 2);
    } else if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    return ParseHex(line, signature.data(), signature.size());
}

bool IsSignedBy(const std::string& bytes, const Signature& signature,
                const std::vector<PublicKey>& keys) {
    if (!SodiumReady()) return false;
    for (const PublicKey& key : keys) {
        if (crypto_sign_verify_detached(signature.data(),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        bytes.size(), key.data()) == 0)
            return true;
    }
    return false;
}

bool MakeKeyPair(PublicKey& publicKey, SecretKey& secretKey) {
    return SodiumReady() && crypto_sign_keypair(publicKey.data(), secretKey.data()) == 0;
}

std::string SignatureFileFor(const std::string& bytes, const SecretKey& secretKey) {
    Signature signature;
    if (!SodiumReady() || crypto_sign_detached(signature.data(), nullptr,
                                               reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size(), secretKey.data()) != 0)
        return std::string();
    return Hex(signature.data(), signature.size()) + "\n";
}

}  // namespace ZVSignature
