#include "updater/transport/server_timeout.h"

namespace {
constexpr int kServerTimeoutSeconds = 5;
int g_serverTimeout = 0;
}  // namespace

namespace ZVServerTimeout {

int Seconds() { return g_serverTimeout > 0 ? g_serverTimeout : kServerTimeoutSeconds; }

void SetServerTimeout(int seconds) { g_serverTimeout = seconds; }

}  // namespace ZVServerTimeout
