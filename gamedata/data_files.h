// The names of the files in the working folder, and the paths of the signed files on the update
// servers. Users, their scripts, support staff and the published trees rely on them.
#pragma once

namespace ZVDataFile {

inline constexpr const char* kCatalogue = "zvgame.htm";
inline constexpr const char* kCataloguePath = "downloads/zvgame.htm";
inline constexpr const char* kUserList = "zvuser.htm";
// The catalogue's signature, kept beside it so that the copy can be checked again at each start.
inline constexpr const char* kCatalogueSignature = "zvgame.htm.sig";
// The highest release of signed files this folder has accepted: one line with the number.
inline constexpr const char* kReleaseFloor = "zvrelease.txt";
// The lock a running program holds on the folder for as long as it runs: one program per folder.
inline constexpr const char* kLockFile = "zvsetup.lock";
// Each installed module's digests, identity and the version it answered.
inline constexpr const char* kVersionCache = "zvversions.cache";

// A game's security index, at downloads/<abbreviation>/ on the servers.
inline constexpr const char* kSecurityIndexName = "zvsecsv.htm";
// A signed file's signature is its name with this added, on the servers and beside a kept copy.
inline constexpr const char* kSignatureSuffix = ".sig";
// A signed download and its signature wait beside their destination under the name with this
// added, until the signature holds: an earlier copy stays as it was until then.
inline constexpr const char* kUnverifiedSuffix = ".unverified";

// The run's work files, made afresh before each use and removed after it.
inline constexpr const char* kWorkHtm = "zvsetup.htm";        // the encoded module being handled
inline constexpr const char* kWorkBin = "zvsetup.bin";        // its decoded module
inline constexpr const char* kIndexWork = "zvsetup.tmp";      // the security index being read
inline constexpr const char* kPatchWork = "zvsetup.zst";      // a patch between module releases
inline constexpr const char* kEarlierWork = "zvsetup.old";    // the module a patch starts from
inline constexpr const char* kPatchListWork = "zvsetup.lst";  // a game's patch list being read

// A game's patch list, at downloads/<abbreviation>/ on the servers.
inline constexpr const char* kPatchListName = "zvpatches.htm";

}  // namespace ZVDataFile
