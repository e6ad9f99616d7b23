// The keys this build trusts, from the build settings; in test builds, or keys a test gives.
#include <string>

#include "publisher_keys.h"
#include "updater/trust/publisher_signature.h"

namespace ZVSignature {

namespace {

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

}  // namespace

#ifdef ZV_TEST_SEAMS
const std::vector<PublicKey>*& TestOverride() {
    static const std::vector<PublicKey>* keys = nullptr;
    return keys;
}
#endif  // ZV_TEST_SEAMS

const std::vector<PublicKey>& PublisherKeys() {
    static const std::vector<PublicKey> builtIn = BuiltInKeys();
#ifdef ZV_TEST_SEAMS
    if (TestOverride()) return *TestOverride();
#endif  // ZV_TEST_SEAMS
    return builtIn;
}

}  // namespace ZVSignature
