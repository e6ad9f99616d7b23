/*
 * On Windows the system proxy is the registry's setting.
 */
#include "updater/system_proxy.h"

wxString ZVSystemProxy::Read(const ZVRegistryReader& registry) { return FromRegistry(registry); }
