/*
 * Reads, writes and checks the publisher's signature files with libsodium's Ed25519 calls.
 * ParseSignatureFile splits the content into two lines, ParseStatementLine accepts a statement
 * only in the exact form StatementLine writes, and IsSignedBy verifies the signature over the
 * statement line, one LF and the file bytes. SignatureFileFor builds that same message and text on
 * the publishing side, so for a valid statement its output parses and verifies with the matching
 * public key. Expiry times go to and from UTC text through integer date arithmetic alone.
 */
#include "updater/trust/publisher_signature.h"

#include <sodium.h>

#include <cstdio>

namespace ZVSignature {

namespace {

// The value of one hexadecimal digit, or -1 for any other character, which makes ParseHex fail.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// sodium_init returns 0 the first time and 1 once already done, both usable; only a negative value
// is failure, so each caller may call this again.
bool SodiumReady() { return sodium_init() >= 0; }

}  // namespace

bool ParseHex(const std::string& text, unsigned char* out, size_t size) {
    // The length is checked first, so every index below stays inside text; a 32-byte key needs
    // exactly 64 digits.
    if (text.size() != 2 * size) return false;
    for (size_t i = 0; i < size; ++i) {
        const int high = HexValue(text[2 * i]), low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // High nibble first: "A5" or "a5" gives 0xA5.
        out[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

std::string Hex(const unsigned char* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        // Lower case, two digits per byte, high nibble first: 0xA5 gives "a5", which ParseHex
        // reads back.
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0F];
    }
    return text;
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms): no
// time-zone or C library help needed, alike on every host.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before. For
    // 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 =
    // 0.
    y -= m <= 2;
    // Floor division for negative years, so the era stays correct before year 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int64_t year;
    unsigned month, day, hour, minute, second;
};

Civil CivilFromSeconds(int64_t seconds) {
    // The split is floored: -1 second gives days -1 and rest 86399, that is 1969-12-31 23:59:59.
    int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Day 0 moves to 0000-03-01, the start of a 146097-day era of 400 years, where DaysFromCivil's
    // arithmetic runs in reverse.
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    Civil civil;
    civil.day = doy - (153 * mp + 2) / 5 + 1;
    civil.month = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted in the year before, so months 1 and 2 add one to the year.
    civil.year = static_cast<int64_t>(yoe) + era * 400 + (civil.month <= 2);
    civil.hour = static_cast<unsigned>(rest / 3600);
    civil.minute = static_cast<unsigned>(rest / 60 % 60);
    civil.second = static_cast<unsigned>(rest % 60);
    return civil;
}

bool DaysInMonthHold(int64_t year, unsigned month, unsigned day) {
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 is a leap year, 1900 is not. The month must be 1..12, which
    // ParseExpiryText checks before this is called.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const unsigned last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= last;
}

// The decimal digits text[at, at + count) as a number; false when any is not a digit.
bool Digits(const std::string& text, size_t at, size_t count, unsigned& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        // The caller has already checked the length, so every index stays inside text.
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

// One line of the file: up to "\n" or "\r\n"; `last` allows the file to end without one.
bool TakeLine(const std::string& content, size_t& at, bool last, std::string& line) {
    const size_t end = content.find('\n', at);
    // With no newline left, only the last line may run on to the end of the content.
    if (end == std::string::npos) {
        if (!last) return false;
        line = content.substr(at);
        at = content.size();
    } else {
        line = content.substr(at, end - at);
        at = end + 1;
        // One CR just before the LF is dropped; any CR still in the line makes it invalid below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    return line.find('\r') == std::string::npos;
}

bool IsPathText(const std::string& path) {
    if (path.empty()) return false;
    for (const char c : path) {
        // Printable ASCII without the space, since a space would split the statement into more
        // words.
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

bool ParseRelease(const std::string& text, uint64_t& release) {
    // Only one written form is accepted: no leading zero and at most 16 digits, so release * 10
    // cannot overflow 64 bits before the kMaxRelease check.
    if (text.empty() || text.size() > 16 || text[0] == '0') return false;
    release = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        release = release * 10 + static_cast<uint64_t>(c - '0');
    }
    return release <= kMaxRelease;
}

}  // namespace

std::string ExpiryText(int64_t seconds) {
    const Civil c = CivilFromSeconds(seconds);
    char text[64];
    // A four-digit year and zero-padded fields, the form ParseExpiryText takes.
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02uZ",
                  static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute, c.second);
    return text;
}

bool ParseExpiryText(const std::string& text, int64_t& seconds) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return false;
    unsigned year, month, day, hour, minute, second;
    if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
        !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second))
        return false;
    // Years below 1970 are refused, so seconds never go negative, and four digits cap the year at
    // 9999. The days of a month depend on the year: 2024-02-29 passes, 2023-02-29 fails.
    if (year < 1970 || month < 1 || month > 12 || !DaysInMonthHold(year, month, day) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    // For 1970-01-02T00:00:01Z: 1 * 86400 + 1 = 86401.
    seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

std::string MinuteText(int64_t seconds) {
    const std::string text = ExpiryText(seconds);
    // Drops the T, the seconds and the Z: "2030-01-02T03:04:05Z" becomes "2030-01-02 03:04".
    return text.substr(0, 10) + " " + text.substr(11, 5);
}

bool ParseStatementLine(const std::string& line, Statement& statement) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        // The line is split at every single space, so a double, leading or trailing space gives an
        // empty word or a sixth word, and the checks below fail.
        const size_t space = line.find(' ', start);
        words.push_back(line.substr(start, space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    // The fields are filled in a local Statement first, so the caller's statement stays untouched
    // on failure.
    Statement parsed;
    if (words.size() != 5 || words[0] != "zvsig" || words[1] != "1" || !IsPathText(words[2]) ||
        !ParseRelease(words[3], parsed.release) || !ParseExpiryText(words[4], parsed.expires))
        return false;
    parsed.path = words[2];
    statement = parsed;
    return true;
}

// The form ParseStatementLine accepts; for a valid path, release and expiry, parsing this text
// gives back the same fields.
std::string StatementLine(const Statement& statement) {
    return "zvsig 1 " + statement.path + " " + std::to_string(statement.release) + " " +
           ExpiryText(statement.expires);
}

bool ParseSignatureFile(const std::string& content, SignatureFile& file) {
    size_t at = 0;
    std::string statementLine, signatureLine;
    SignatureFile parsed;
    // The first line must end with a newline and the second may end the content; at !=
    // content.size() rejects anything after it, such as a blank third line.
    if (!TakeLine(content, at, false, statementLine) ||
        !TakeLine(content, at, true, signatureLine) || at != content.size() ||
        !ParseStatementLine(statementLine, parsed.statement) ||
        !ParseHex(signatureLine, parsed.signature.data(), parsed.signature.size()))
        return false;
    // The line is kept exactly as received, since the signature covers those bytes.
    parsed.statementLine = statementLine;
    file = parsed;
    return true;
}

bool IsSignedBy(const SignatureFile& file, const std::string& bytes,
                const std::vector<PublicKey>& keys) {
    if (!SodiumReady()) return false;
    // The same message SignatureFileFor signs: the statement line, one LF, then the file's bytes.
    const std::string message = file.statementLine + "\n" + bytes;
    // Any one key that verifies is enough, so both keys work while two are trusted.
    for (const PublicKey& key : keys) {
        if (crypto_sign_verify_detached(file.signature.data(),
                                        reinterpret_cast<const unsigned char*>(message.data()),
                                        message.size(), key.data()) == 0)
            return true;
    }
    return false;
}

bool MakeKeyPair(PublicKey& publicKey, SecretKey& secretKey) {
    // Fails when libsodium cannot start or cannot make the pair.
    return SodiumReady() && crypto_sign_keypair(publicKey.data(), secretKey.data()) == 0;
}

PublicKey PublicHalf(const SecretKey& secretKey) {
    PublicKey publicKey{};
    // An Ed25519 secret key holds its public half, and this copies it out.
    crypto_sign_ed25519_sk_to_pk(publicKey.data(), secretKey.data());
    return publicKey;
}

std::string SignatureFileFor(const Statement& statement, const std::string& bytes,
                             const SecretKey& secretKey) {
    const std::string line = StatementLine(statement);
    const std::string message = line + "\n" + bytes;
    Signature signature;
    // Failure gives an empty string, which ParseSignatureFile rejects because its first line has
    // no newline.
    if (!SodiumReady() ||
        crypto_sign_detached(signature.data(), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                             secretKey.data()) != 0)
        return std::string();
    // Hex gives 128 lower-case digits for the 64-byte signature; ParseSignatureFile accepts the
    // final LF.
    return line + "\n" + Hex(signature.data(), signature.size()) + "\n";
}

}  // namespace ZVSignature
