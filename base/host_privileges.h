// Whether this process holds rights beyond an ordinary account's (a root or SYSTEM scheduled run),
// and whether a file it reads is beyond other accounts' reach. Such a process must not run code
// that any account could have placed in a game folder.
#pragma once

#include "base/scoped_override.h"

namespace ZVPrivileges {

// POSIX: the effective user is root. Windows: an elevated token, or the LocalSystem account.
bool IsElevated();

// POSIX: the open file is owned by this process's effective user and writable by no one else
// (a file another account could have written vouches for nothing). Windows: always true; the
// working folder's access rules decide there who may write it.
bool IsPrivateFile(int fileDescriptor);

// Tests pretend to be elevated or not; Pretend::Host: the real answer.
enum class Pretend { Host, Elevated, Unprivileged };
Pretend& TestOverride();

}  // namespace ZVPrivileges

// ZVScopedPrivileges privileges(Pretend::Elevated): the rights the process has while it lives.
using ZVScopedPrivileges = ZVScopedOverride<ZVPrivileges::Pretend, &ZVPrivileges::TestOverride>;
