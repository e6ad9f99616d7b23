// How long a download waits at each step for a server that says nothing, before it gives up.
#pragma once

namespace ZVServerTimeout {

// 5 seconds. Tests that need a silent server shorten it rather than wait it out.
int Seconds();
// 0 restores the 5 seconds.
void SetServerTimeout(int seconds);

}  // namespace ZVServerTimeout
