// The names of the catalogue and the user list: in the working folder, and the catalogue's path
// on the update servers. Users, their scripts and the published trees rely on them.
#pragma once

namespace ZVDataFile {

inline constexpr const char* kCatalogue = "zvgame.htm";
inline constexpr const char* kCataloguePath = "downloads/zvgame.htm";
inline constexpr const char* kUserList = "zvuser.htm";

}  // namespace ZVDataFile
