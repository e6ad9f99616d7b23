// The highest release of the publisher's signed files that this working folder has accepted, kept
// in zvrelease.txt: a signed file of an older release is a replay (or a mix of old and new) and is
// refused, so the floor only ever rises.
#pragma once

#include <cstdint>

namespace ZVReleaseFloor {

// 0 when the file is missing or does not hold one number.
uint64_t Read();
// Replaces the file whole with the higher of its release and this one; false when it could not
// be written (the old floor then stands).
bool Raise(uint64_t release);

}  // namespace ZVReleaseFloor
