// The names of the working folder's data files, and the catalogue's path on the update servers.
// Users, their scripts and the published trees rely on them.
#pragma once

namespace ZVDataFile {

inline constexpr const char* kCatalogue = "zvgame.htm";
inline constexpr const char* kCataloguePath = "downloads/zvgame.htm";
inline constexpr const char* kUserList = "zvuser.htm";
// The catalogue's signature, kept beside it so that the copy can be checked again at each start.
inline constexpr const char* kCatalogueSignature = "zvgame.htm.sig";
// The highest release of signed files this folder has accepted: one line with the number.
inline constexpr const char* kReleaseFloor = "zvrelease.txt";

}  // namespace ZVDataFile
