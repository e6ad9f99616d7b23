/*
 * Answers elevation with the host's check or, in test builds, a value tests set, and checks a
 * file's folder by the platform's folder rule.
 */
#include "base/host_privileges.h"

#include <wx/filename.h>

namespace ZVPrivileges {

// The host's own answer, from the platform's source file.
bool HostIsElevated();

#ifdef ZV_TEST_SEAMS
Pretend& TestOverride() {
    static Pretend pretend = Pretend::Host;
    return pretend;
}

bool IsElevated() {
    // Host keeps the real check; any other value answers without asking the system.
    if (TestOverride() == Pretend::Host) return HostIsElevated();
    return TestOverride() == Pretend::Elevated;
}
#else
bool IsElevated() { return HostIsElevated(); }
#endif  // ZV_TEST_SEAMS

bool IsPrivateFolderOf(const wxString& file) {
    wxString folder = wxFileName(file).GetPath();
    if (folder.empty()) folder = wxT(".");
    return IsPrivateFolder(folder);
}

}  // namespace ZVPrivileges
