#include <windows.h>

#include "base/host_privileges.h"

namespace ZVPrivileges {

bool HostIsElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    bool elevated =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) &&
        elevation.TokenIsElevated != 0;
    // The Task Scheduler's SYSTEM runs count whatever the token says of elevation.
    BYTE user[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    if (!elevated && GetTokenInformation(token, TokenUser, user, sizeof(user), &size)) {
        const PSID sid = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
        elevated = IsWellKnownSid(sid, WinLocalSystemSid) != FALSE;
    }
    CloseHandle(token);
    return elevated;
}

bool IsPrivateFile(int) { return true; }

}  // namespace ZVPrivileges
