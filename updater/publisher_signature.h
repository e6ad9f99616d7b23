// The update publisher's Ed25519 signatures over the files that vouch for everything else (the
// catalogue names the program's digest, each security index its modules' digests). A signed
// file F is published with F.sig beside it: one line of 128 hexadecimal digits, the detached
// signature over F's exact bytes as the program stores them. The public keys are build settings;
// a build without keys asks for no signature at all.
#pragma once

#include <wx/string.h>

#include <array>
#include <string>
#include <vector>

namespace ZVSignature {

using PublicKey = std::array<unsigned char, 32>;
using SecretKey = std::array<unsigned char, 64>;
using Signature = std::array<unsigned char, 64>;

// The keys the program was built with (one, or two during a key rotation); empty when updates
// are not signed.
const std::vector<PublicKey>& PublisherKeys();
// Tests sign with keys of their own; null restores the built-in ones.
void OverrideKeysForTesting(const std::vector<PublicKey>* keys);

// Exactly 2 * size hexadecimal digits (either case) into size bytes.
bool ParseHex(const std::string& text, unsigned char* out, size_t size);
std::string Hex(const unsigned char* data, size_t size);

// The content of a ".sig" file: the 128 digits, then at most one line end ("\n" or "\r\n").
bool ParseSignatureFile(const std::string& content, Signature& signature);

// Whether one of the keys signed exactly these bytes.
bool IsSignedBy(const std::string& bytes, const Signature& signature,
                const std::vector<PublicKey>& keys);

// The publishing side: a new key pair, and the ".sig" file content for bytes.
bool MakeKeyPair(PublicKey& publicKey, SecretKey& secretKey);
std::string SignatureFileFor(const std::string& bytes, const SecretKey& secretKey);

}  // namespace ZVSignature
