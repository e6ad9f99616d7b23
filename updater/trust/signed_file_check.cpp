/*
 * Decides whether a publisher-signed file may be used. Check and HoldsForPath both go through
 * ParsedAndSigned, which parses the signature file, verifies it over the bytes with the given keys
 * and matches the statement's path. Check then adds the clock and release-floor tests, while
 * HoldsForPath stops after the path test.
 */
#include "updater/trust/signed_file_check.h"

#include <ctime>

#include "updater/result_codes.h"
#include "updater/transport/transfer_texts.h"

namespace ZVSignedFile {

namespace {

bool ParsedAndSigned(const std::string& signatureFile, const std::string& bytes,
                     const std::string& path, const std::vector<ZVSignature::PublicKey>& keys,
                     ZVSignature::SignatureFile& parsed) {
    return ZVSignature::ParseSignatureFile(signatureFile, parsed) &&
           ZVSignature::IsSignedBy(parsed, bytes, keys) && parsed.statement.path == path;
}

}  // namespace

int Check(const std::string& signatureFile, const std::string& bytes,
          const Expectation& expectation, const std::vector<ZVSignature::PublicKey>& keys,
          const wxString& url, ZVSignature::Statement& accepted, wxString& error) {
    ZVSignature::SignatureFile parsed;
    if (!ParsedAndSigned(signatureFile, bytes, expectation.path, keys, parsed) ||
        parsed.statement.expires - expectation.now > kMaxDaysAhead * 86400) {
        error = ZVTransferText::NotSigned(url);
        return ZV_NOT_SIGNED;
    }
    // An expiry equal to now already counts as expired.
    if (parsed.statement.expires <= expectation.now) {
        error = ZVTransferText::SignatureExpired(
            url, wxString::FromUTF8(ZVSignature::MinuteText(parsed.statement.expires)));
        return ZV_SIGNATURE_EXPIRED;
    }
    if (parsed.statement.release < expectation.releaseFloor) {
        error = ZVTransferText::ReleaseOlder(url);
        return ZV_RELEASE_OLDER;
    }
    // accepted is written only on success; on any failure it keeps its earlier contents.
    accepted = parsed.statement;
    return ZV_OK;
}

bool HoldsForPath(const std::string& signatureFile, const std::string& bytes,
                  const std::string& path, const std::vector<ZVSignature::PublicKey>& keys,
                  ZVSignature::Statement* statement) {
    ZVSignature::SignatureFile parsed;
    if (!ParsedAndSigned(signatureFile, bytes, path, keys, parsed)) return false;
    if (statement) *statement = parsed.statement;
    return true;
}

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace ZVSignedFile
