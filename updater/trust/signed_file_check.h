// Whether a file the publisher signs may be used: signed by a built-in key over its statement and
// bytes, for the path it was asked for, still valid by this computer's clock, and of a release at
// least as new as any this working folder accepted before.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

#include "updater/trust/publisher_signature.h"

// The limits of a signed download. Files that vouch for others (the catalogue, a security index)
// are small and checked in memory; a signature file is two short lines.
constexpr long long kMaxSignedFileBytes = 16LL * 1024 * 1024;
constexpr long long kMaxSignatureFileBytes = 1024;

namespace ZVSignedFile {

// What the file must match.
struct Expectation {
    std::string path;           // the server path asked for
    int64_t now = 0;            // the machine's clock, seconds since 1970 (UTC)
    uint64_t releaseFloor = 0;  // the highest release accepted here
};

// ZV_OK with the accepted statement; otherwise ZV_NOT_SIGNED (no valid signature, another path,
// a malformed signature file, an expiry more than kMaxDaysAhead after the clock),
// ZV_SIGNATURE_EXPIRED or ZV_RELEASE_OLDER, with the text for url.
int Check(const std::string& signatureFile, const std::string& bytes,
          const Expectation& expectation, const std::vector<ZVSignature::PublicKey>& keys,
          const wxString& url, ZVSignature::Statement& accepted, wxString& error);

// The publisher signs for at most a year; a statement that reaches further ahead was made with a
// stolen key or a clock gone wrong, and would keep a replayed file usable for ever.
constexpr int64_t kMaxDaysAhead = 400;

// Signature and path only: a file kept from an earlier run may still be read after its expiry.
// When it holds and `statement` is given, that gets the file's statement.
bool HoldsForPath(const std::string& signatureFile, const std::string& bytes,
                  const std::string& path, const std::vector<ZVSignature::PublicKey>& keys,
                  ZVSignature::Statement* statement = nullptr);

// The wall clock, seconds since 1970 (UTC).
int64_t Now();

}  // namespace ZVSignedFile
