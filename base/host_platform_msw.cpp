#include "base/host_platform.h"

namespace ZVHost {

// A Windows build runs on Windows only (under Wine too, which answers as Windows).
wxString SystemFamily() { return wxT("Windows"); }

}  // namespace ZVHost
