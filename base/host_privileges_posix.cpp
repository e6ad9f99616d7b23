/*
 * Judges elevation by the effective user, and privacy by the owner plus the group and other write
 * bits that stat reports.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "base/host_privileges.h"

namespace ZVPrivileges {

bool HostIsElevated() { return geteuid() == 0; }

bool IsPrivateFile(int fileDescriptor) {
    struct stat info;
    // Anything that is not a regular file, such as a pipe or device, is refused before the owner
    // is looked at.
    if (fstat(fileDescriptor, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsPrivateFolder(const wxString& folder) {
    struct stat info;
    if (stat(folder.fn_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    const bool owner = info.st_uid == geteuid() || info.st_uid == 0;
    return owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace ZVPrivileges
