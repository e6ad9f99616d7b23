// Whether this process holds rights beyond an ordinary account's (a root or SYSTEM scheduled run),
// and whether a file it reads is beyond other accounts' reach. Such a process must not run code
// that any account could have placed in a game folder.
#pragma once

#include <wx/string.h>

namespace ZVPrivileges {

// POSIX: the effective user is root. Windows: an elevated token, or the LocalSystem account.
bool IsElevated();

// Whether no other account could have written the open file (a file another account could have
// written vouches for nothing): it is owned by this process's user and writable by no one else.
// Windows counts Administrators, SYSTEM and TrustedInstaller as no other account, as an owner and
// in the access list alike: the access list, not only the owner, decides there who may write.
bool IsPrivateFile(int fileDescriptor);

// Whether no other account can change what the folder holds: the same rule for a folder (POSIX
// also accepts root as its owner).
bool IsPrivateFolder(const wxString& folder);

// Whether the folder that holds the file (a bare name: the current folder) is private, as above.
bool IsPrivateFolderOf(const wxString& file);

}  // namespace ZVPrivileges

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

namespace ZVPrivileges {
// Tests pretend to be elevated or not; Pretend::Host: the real answer.
enum class Pretend { Host, Elevated, Unprivileged };
Pretend& TestOverride();
}  // namespace ZVPrivileges

// ZVScopedPrivileges privileges(Pretend::Elevated): the rights the process has while it lives.
using ZVScopedPrivileges = ZVScopedOverride<ZVPrivileges::Pretend, &ZVPrivileges::TestOverride>;
#endif  // ZV_TEST_SEAMS
