#include "base/host_privileges.h"

namespace ZVPrivileges {

// The host's own answer, from the platform's source file.
bool HostIsElevated();

namespace {

Pretend g_pretend = Pretend::Host;

}  // namespace

bool IsElevated() {
    if (g_pretend == Pretend::Host) return HostIsElevated();
    return g_pretend == Pretend::Elevated;
}

void PretendForTesting(Pretend pretend) { g_pretend = pretend; }

}  // namespace ZVPrivileges
