// The update publisher's Ed25519 signatures over the files that vouch for everything else (the
// catalogue names the program's digest, each security index its modules' digests). A signed
// file F is published with F.sig beside it, two lines:
//   zvsig 1 <server path> <release> <expires>
//   <128 hexadecimal digits>
// The first line is the statement: the path F is published at, a release number the publisher
// raises with every signing, and the UTC time after which F may no longer be used
// (YYYY-MM-DDTHH:MM:SSZ). The second is the signature over the statement, one LF, then F's exact
// bytes, so that a signed file cannot be moved to another path, replayed after a newer one, or
// served for ever. The public keys are build settings; a build without keys asks for no
// signature at all.
#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ZVSignature {

using PublicKey = std::array<unsigned char, 32>;
using SecretKey = std::array<unsigned char, 64>;
using Signature = std::array<unsigned char, 64>;

// The keys the program was built with (one, or two during a key rotation); empty when updates
// are not signed.
const std::vector<PublicKey>& PublisherKeys();

// Exactly 2 * size hexadecimal digits (either case) into size bytes.
bool ParseHex(const std::string& text, unsigned char* out, size_t size);
std::string Hex(const unsigned char* data, size_t size);

// What the publisher vouches for besides the bytes.
struct Statement {
    std::string path;      // as the program asks for it, e.g. "downloads/zvgame.htm"
    uint64_t release = 0;  // 1 .. kMaxRelease
    int64_t expires = 0;   // seconds since 1970-01-01 UTC
};

// Release numbers stay exact in every tool that reads them as a double.
constexpr uint64_t kMaxRelease = 1ULL << 53;

// A ".sig" file taken apart: the statement, its line as signed, and the signature.
struct SignatureFile {
    Statement statement;
    std::string statementLine;
    Signature signature{};
};

// Both lines, each ended by "\n" or "\r\n" (the second may also end the file); anything else,
// a statement not in its one written form included, is no signature file.
bool ParseSignatureFile(const std::string& content, SignatureFile& file);
bool ParseStatementLine(const std::string& line, Statement& statement);
std::string StatementLine(const Statement& statement);

// "YYYY-MM-DDTHH:MM:SSZ" and back, for times from 1970 to 9999; false for any other text.
std::string ExpiryText(int64_t seconds);
bool ParseExpiryText(const std::string& text, int64_t& seconds);
// "YYYY-MM-DD HH:MM", as messages give a time.
std::string MinuteText(int64_t seconds);

// Whether one of the keys signed this statement line over exactly these bytes.
bool IsSignedBy(const SignatureFile& file, const std::string& bytes,
                const std::vector<PublicKey>& keys);

// The publishing side: a new key pair, and the ".sig" file content for bytes.
bool MakeKeyPair(PublicKey& publicKey, SecretKey& secretKey);
PublicKey PublicHalf(const SecretKey& secretKey);
std::string SignatureFileFor(const Statement& statement, const std::string& bytes,
                             const SecretKey& secretKey);

}  // namespace ZVSignature

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

namespace ZVSignature {
// Keys that stand in for the built-in ones (tests sign with keys of their own); null: the
// built-in ones.
const std::vector<PublicKey>*& TestOverride();
}  // namespace ZVSignature

// ZVScopedPublisherKeys keys(&list): the program is built with these while it lives.
using ZVScopedPublisherKeys =
    ZVScopedOverride<const std::vector<ZVSignature::PublicKey>*, &ZVSignature::TestOverride>;
#endif  // ZV_TEST_SEAMS
