#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <io.h>
#include <sddl.h>

#include <cwchar>
#include <vector>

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

namespace {

// This process's own account (the user of its token).
std::vector<BYTE> OwnUser() {
    std::vector<BYTE> user;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return user;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user.resize(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)) user.clear();
    CloseHandle(token);
    return user;
}

// The accounts an elevated run trusts with what it reads and where it works: the system's own and
// the administrators', whom it cannot keep out anyway.
bool IsSystemAccount(PSID sid) {
    if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || IsWellKnownSid(sid, WinLocalSystemSid))
        return true;
    // TrustedInstaller owns the system's own folders.
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) return false;
    const bool installer =
        std::wcscmp(text, L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464") == 0;
    LocalFree(text);
    return installer;
}

// Any entry that lets another account write, add or remove files, or change the access list,
// makes the object another account's to change. No access list at all lets everyone do
// everything.
bool IsPrivateDescriptor(PSID owner, PACL dacl) {
    const std::vector<BYTE> user = OwnUser();
    const PSID self =
        user.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    const auto trusted = [&](PSID sid) {
        return IsSystemAccount(sid) || (self && EqualSid(sid, self));
    };
    // The owner may always rewrite the access list: it must be one of those accounts itself.
    if (!owner || !trusted(owner) || !dacl) return false;
    const DWORD writes = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE |
                         WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&header))) return false;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
        const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        // CREATOR OWNER stands for the owner of what is made inside.
        if ((allowed->Mask & writes) != 0 && !trusted(sid) &&
            !IsWellKnownSid(sid, WinCreatorOwnerSid)) {
            return false;
        }
    }
    return true;
}

const SECURITY_INFORMATION kOwnerAndAccess = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

// An object's owner and access list as a security call reads them: both point into the one
// descriptor the call allocates, which this frees.
struct OwnerAndAccess {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;

    ~OwnerAndAccess() {
        if (descriptor) LocalFree(descriptor);
    }
    // readResult: what the call that filled this returned.
    bool IsPrivate(DWORD readResult) const {
        return readResult == ERROR_SUCCESS && IsPrivateDescriptor(owner, dacl);
    }
};

}  // namespace

bool IsPrivateFile(int fileDescriptor) {
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fileDescriptor));
    if (file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK) return false;
    OwnerAndAccess read;
    return read.IsPrivate(GetSecurityInfo(file, SE_FILE_OBJECT, kOwnerAndAccess, &read.owner,
                                          nullptr, &read.dacl, nullptr, &read.descriptor));
}

bool IsPrivateFolder(const wxString& folder) {
    OwnerAndAccess read;
    return read.IsPrivate(GetNamedSecurityInfoW(folder.wc_str(), SE_FILE_OBJECT, kOwnerAndAccess,
                                                &read.owner, nullptr, &read.dacl, nullptr,
                                                &read.descriptor));
}

}  // namespace ZVPrivileges
