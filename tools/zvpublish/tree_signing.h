// Signing a published tree: every signed file (the catalogue, each security index) gets a ".sig"
// whose statement names its path in the tree, one release number for the whole tree and an
// expiry. The release counts up from the tree's current catalogue signature and never falls
// behind the clock, so that a tree built afresh elsewhere still counts up.
#pragma once

#include <wx/string.h>

#include <cstdint>

#include "updater/trust/publisher_signature.h"

namespace ZVPublish {

struct SigningSettings {
    ZVSignature::SecretKey key{};
    uint64_t release = 0;
    int64_t expires = 0;  // seconds since 1970 (UTC)
};

// A signature that outlives a year would let a replayed file be served for that long, and
// clients refuse statements that reach much further ahead.
constexpr int kMaxExpiresDays = 366;

// A tree's root as the other paths are appended to it: with a trailing "/".
wxString WithSlash(const wxString& root);

// The release after the one of root's downloads/zvgame.htm.sig (none, or one that does not read:
// 0), and at least the clock's Unix time; the expiry `days` from now (1 to kMaxExpiresDays).
// False with a reason.
bool NextSigning(const wxString& root, int days, SigningSettings& settings, wxString& error);

// The ".sig" content for the bytes published at `relative` under the settings.
std::string SignatureFor(const SigningSettings& settings, const wxString& relative,
                         const std::string& bytes);

// Signs every file under root that has a ".sig" again with the settings; nothing else changes.
// The catalogue goes last: clients read it first, and during the resign its release must not run
// ahead of the indexes they read after it. False with a reason.
bool ResignTree(const wxString& root, const SigningSettings& settings, wxString& error);

}  // namespace ZVPublish
