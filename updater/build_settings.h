// Facts of this build that change how the program stays current, asked by the engine and told by
// --version.
#pragma once

namespace ZVBuild {

// Whether the program replaces itself when the catalogue names a newer version. A build whose
// files a package manager owns (-DZV_SELF_UPDATE=OFF) never does: the new version comes as a
// package, and a program written into the working folder would only shadow it.
bool SelfUpdates();

}  // namespace ZVBuild

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

namespace ZVBuild {
// Tests run both kinds of build from one: 0 or 1 stands in for the built setting; -1: the built
// one.
int& TestOverride();
}  // namespace ZVBuild

// ZVScopedSelfUpdates selfUpdates(0): a packaged build while it lives (1: a self-updating one).
using ZVScopedSelfUpdates = ZVScopedOverride<int, &ZVBuild::TestOverride>;
#endif  // ZV_TEST_SEAMS
