// How long a download waits at each step for a server that says nothing, before it gives up.
#pragma once

namespace ZVServerTimeout {

// 5 seconds, or what a test set.
int Seconds();

}  // namespace ZVServerTimeout

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

namespace ZVServerTimeout {
// Seconds that stand in for the 5; 0: the 5.
int& TestOverride();
}  // namespace ZVServerTimeout

// ZVScopedServerTimeout timeout(seconds): tests that need a silent server shorten the wait rather
// than wait it out.
using ZVScopedServerTimeout = ZVScopedOverride<int, &ZVServerTimeout::TestOverride>;
#endif  // ZV_TEST_SEAMS
