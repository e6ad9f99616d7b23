// The highest release of the publisher's signed files that this working folder has accepted: a
// signed file of an older release is a replay (or a mix of old and new) and is refused, so the
// floor only ever rises. zvrelease.txt keeps it; the kept catalogue's own statement backs it up,
// so that deleting or spoiling that one file does not let an older catalogue back in.
#pragma once

#include <cstdint>

namespace ZVReleaseFloor {

// The higher of zvrelease.txt (0 when it is missing or does not hold one number) and, in a build
// with publisher keys, the release of the kept catalogue's statement while it holds for its file
// and path.
uint64_t Read();
// Replaces zvrelease.txt whole with the higher of its release and this one; false when it could
// not be written (the old floor then stands).
bool Raise(uint64_t release);

}  // namespace ZVReleaseFloor
