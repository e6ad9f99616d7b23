#include "updater/transport/server_timeout.h"

namespace {
constexpr int kServerTimeoutSeconds = 5;
}  // namespace

namespace ZVServerTimeout {

int& TestOverride() {
    static int seconds = 0;
    return seconds;
}

int Seconds() { return TestOverride() > 0 ? TestOverride() : kServerTimeoutSeconds; }

}  // namespace ZVServerTimeout
