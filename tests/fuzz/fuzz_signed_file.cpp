// The whole check of a signed file: the input is a ".sig" file and the bytes it vouches for (its
// first two bytes give the signature file's length). When the input's first statement line
// parses, half the inputs are signed afresh with the target's own key, so that the path, the
// expiry and the release are reached, not only a bad signature. Whatever came, the outcome is one
// of the engine's results, and an accepted file meets every rule.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "updater/result_codes.h"
#include "updater/trust/publisher_signature.h"
#include "updater/trust/signed_file_check.h"

namespace {

struct Publisher {
    Publisher() : keys(1) {
        unsigned char seed[crypto_sign_SEEDBYTES] = {7};
        if (sodium_init() < 0 || crypto_sign_seed_keypair(keys[0].data(), secret.data(), seed) != 0)
            std::abort();
    }
    std::vector<ZVSignature::PublicKey> keys;
    ZVSignature::SecretKey secret;
};

// 2030-01-01T00:00:00Z: a fixed clock, so that a crash reproduces.
constexpr int64_t kNow = 1893456000;
constexpr uint64_t kFloor = 1700000000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Publisher publisher;
    if (size < 3) return 0;
    const size_t signatureLength = std::min<size_t>((data[0] << 8 | data[1]) >> 1, size - 2);
    const bool resign = data[1] & 1;
    std::string signature(reinterpret_cast<const char*>(data + 2), signatureLength);
    const std::string bytes(reinterpret_cast<const char*>(data + 2 + signatureLength),
                            size - 2 - signatureLength);
    ZVSignature::Statement statement;
    if (resign &&
        ZVSignature::ParseStatementLine(signature.substr(0, signature.find('\n')), statement))
        signature = ZVSignature::SignatureFileFor(statement, bytes, publisher.secret);

    ZVSignedFile::Expectation expectation;
    expectation.path = "downloads/zvgame.htm";
    expectation.now = kNow;
    expectation.releaseFloor = kFloor;
    ZVSignature::Statement accepted;
    wxString error;
    const int result =
        ZVSignedFile::Check(signature, bytes, expectation, publisher.keys,
                            wxT("http://127.0.0.1/downloads/zvgame.htm"), accepted, error);
    if (!ZVIsResult(result)) std::abort();
    const int64_t furthest = kNow + ZVSignedFile::kMaxDaysAhead * 86400;
    if (result == ZV_OK && (accepted.path != expectation.path || accepted.expires <= kNow ||
                            accepted.expires > furthest || accepted.release < kFloor ||
                            accepted.release > ZVSignature::kMaxRelease))
        std::abort();
    if (result != ZV_OK && error.empty()) std::abort();
    // Signature and path alone decide whether a kept file may still be read; a fresh one whose
    // expiry reaches too far ahead holds all the same.
    ZVSignature::Statement held;
    const bool holds =
        ZVSignedFile::HoldsForPath(signature, bytes, expectation.path, publisher.keys, &held);
    if (holds != (result != ZV_NOT_SIGNED || held.expires > furthest)) std::abort();
    return 0;
}
