// The suites run as root on CI, and most of them test what every account sees: they pretend to
// have no elevated rights unless a test asks for them. Header-only, so that the small test
// programs (the update driver, the console program under test) use it too.
#pragma once

#include <cstdlib>
#include <cstring>

#include "base/host_privileges.h"

// A child test program's rights: elevated when ZV_TEST_ELEVATED is "1", otherwise unprivileged.
inline const char* const kElevatedVariable = "ZV_TEST_ELEVATED";

inline ZVPrivileges::Pretend PrivilegesFromEnvironment() {
    const char* elevated = std::getenv(kElevatedVariable);
    return elevated && std::strcmp(elevated, "1") == 0 ? ZVPrivileges::Pretend::Elevated
                                                       : ZVPrivileges::Pretend::Unprivileged;
}
