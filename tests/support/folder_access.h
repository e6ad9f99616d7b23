// Who may change a folder or file, set the way an administrator would: for the tests of the rule
// that an elevated run trusts only what no other account can change.
#pragma once

#include <string>

namespace ZVFolderAccess {

// Every account may write: POSIX mode 0777 (0666 for a file); on Windows a write entry for
// Everyone added to what the object has, as `icacls <path> /grant *S-1-1-0:(OI)(CI)M`. Everyone
// rather than Users: Wine keeps no access list of its own but maps the entries to the Unix mode
// and reads back only the owner, SYSTEM and Everyone, so an entry for Users would vanish there.
void LetEveryoneWrite(const std::string& path);

// Only the administrators' accounts: POSIX mode 0700 (0600); on Windows an access list of its own
// with Administrators and SYSTEM alone, as `icacls <path> /inheritance:r /grant:r
// *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F`.
void LimitToAdministrators(const std::string& path);

}  // namespace ZVFolderAccess
