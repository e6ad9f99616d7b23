#include <sys/utsname.h>

#include <cstring>

#include "base/host_platform.h"

namespace ZVHost {

wxString SystemFamily() {
    struct utsname system;
    // Every other system that has uname is one the framework calls Unix.
    if (uname(&system) == 0 && std::strcmp(system.sysname, "Darwin") == 0) return wxT("Macintosh");
    return wxT("Unix");
}

}  // namespace ZVHost
