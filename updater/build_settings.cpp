#include "updater/build_settings.h"

#include "self_update_setting.h"

namespace {

int g_override = -1;

}  // namespace

namespace ZVBuild {

bool SelfUpdates() { return g_override >= 0 ? g_override != 0 : ZV_SELF_UPDATE_BUILT != 0; }

void OverrideSelfUpdatesForTesting(int selfUpdates) { g_override = selfUpdates; }

}  // namespace ZVBuild
