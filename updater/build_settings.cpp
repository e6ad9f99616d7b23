/*
 * Reports whether this build replaces itself; in test builds a TestOverride of zero or more
 * decides instead.
 */
#include "updater/build_settings.h"

#include "self_update_setting.h"

namespace ZVBuild {

#ifdef ZV_TEST_SEAMS
int& TestOverride() {
    static int selfUpdates = -1;
    return selfUpdates;
}

bool SelfUpdates() { return TestOverride() >= 0 ? TestOverride() != 0 : ZV_SELF_UPDATE_BUILT != 0; }
#else
bool SelfUpdates() { return ZV_SELF_UPDATE_BUILT != 0; }
#endif  // ZV_TEST_SEAMS

}  // namespace ZVBuild
