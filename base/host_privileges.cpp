#include "base/host_privileges.h"

namespace ZVPrivileges {

// The host's own answer, from the platform's source file.
bool HostIsElevated();

Pretend& TestOverride() {
    static Pretend pretend = Pretend::Host;
    return pretend;
}

bool IsElevated() {
    if (TestOverride() == Pretend::Host) return HostIsElevated();
    return TestOverride() == Pretend::Elevated;
}

}  // namespace ZVPrivileges
