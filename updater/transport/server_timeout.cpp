/*
 * Gives the seconds a download waits for a silent server: a fixed five, unless a test set a
 * positive override.
 */
#include "updater/transport/server_timeout.h"

namespace {
constexpr int kServerTimeoutSeconds = 5;
}  // namespace

namespace ZVServerTimeout {

#ifdef ZV_TEST_SEAMS
int& TestOverride() {
    static int seconds = 0;
    return seconds;
}

// Zero or a negative override means the five.
int Seconds() { return TestOverride() > 0 ? TestOverride() : kServerTimeoutSeconds; }
#else
int Seconds() { return kServerTimeoutSeconds; }
#endif  // ZV_TEST_SEAMS

}  // namespace ZVServerTimeout
