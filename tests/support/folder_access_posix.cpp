/*
 * Both functions chmod a path according to what it is: a folder takes the first mode and anything
 * else the second; stat follows symbolic links.
 */
#include <sys/stat.h>

#include <stdexcept>

#include "support/folder_access.h"

namespace {

void SetMode(const std::string& path, mode_t folder, mode_t file) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 ||
        chmod(path.c_str(), S_ISDIR(info.st_mode) ? folder : file) != 0) {
        throw std::runtime_error("cannot change the mode of " + path);
    }
}

}  // namespace

namespace ZVFolderAccess {

void LetEveryoneWrite(const std::string& path) { SetMode(path, 0777, 0666); }

void LimitToAdministrators(const std::string& path) { SetMode(path, 0700, 0600); }

}  // namespace ZVFolderAccess
