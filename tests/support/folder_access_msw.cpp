/*
 * Sets Windows access lists through one helper. Apply builds a granted, inherited entry for each
 * well-known account, then either merges these entries into the object's present list or replaces
 * the list with them alone and blocks inheritance from the parent.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>
#include <wx/string.h>

#include <stdexcept>
#include <vector>

#include "support/folder_access.h"

namespace {

// A well-known account type and the access mask it is granted.
struct Grant {
    WELL_KNOWN_SID_TYPE account;
    DWORD rights;
};

// Sets the object's access list to `grants` (inheriting nothing when `own`), or adds them to it.
void Apply(const std::string& path, const std::vector<Grant>& grants, bool own) {
    std::vector<std::vector<BYTE>> sids;
    std::vector<EXPLICIT_ACCESSW> entries;
    for (const Grant& grant : grants) {
        std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
        DWORD size = static_cast<DWORD>(sid.size());
        if (!CreateWellKnownSid(grant.account, nullptr, sid.data(), &size))
            throw std::runtime_error("no such account");
        // The SID buffers live in sids, which must outlive SetEntriesInAclW because the entries
        // only point into them.
        sids.push_back(sid);
        EXPLICIT_ACCESSW entry = {};
        entry.grfAccessPermissions = grant.rights;
        entry.grfAccessMode = GRANT_ACCESS;
        entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        entries.push_back(entry);
    }
    // Trustees are set in a second pass, once sids holds every buffer.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids[i].data());

    std::wstring name = wxString::FromUTF8(path).ToStdWstring();
    PACL old = nullptr, updated = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // With own set, old stays null, so SetEntriesInAclW builds a list holding only the new
    // entries.
    if (!own &&
        GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &old, nullptr, &descriptor) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot read the access list of " + path);
    }
    const DWORD made =
        SetEntriesInAclW(static_cast<ULONG>(entries.size()), entries.data(), old, &updated);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | (own ? PROTECTED_DACL_SECURITY_INFORMATION : 0);
    const bool set =
        made == ERROR_SUCCESS && SetNamedSecurityInfoW(&name[0], SE_FILE_OBJECT, what, nullptr,
                                                       nullptr, updated, nullptr) == ERROR_SUCCESS;
    // Both buffers are freed before any throw; LocalFree accepts null.
    LocalFree(updated);
    LocalFree(descriptor);
    if (!set) throw std::runtime_error("cannot set the access list of " + path);
}

}  // namespace

namespace ZVFolderAccess {

void LetEveryoneWrite(const std::string& path) {
    // Read, write and delete for Everyone, added to the existing entries and inherited by
    // subfolders and files.
    Apply(path, {{WinWorldSid, FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE}}, false);
}

void LimitToAdministrators(const std::string& path) {
    Apply(path,
          {{WinBuiltinAdministratorsSid, FILE_ALL_ACCESS}, {WinLocalSystemSid, FILE_ALL_ACCESS}},
          true);
}

}  // namespace ZVFolderAccess
