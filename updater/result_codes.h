// Result codes of the update engine's operations (the list is result_list.h). Callers and files
// rely on these numbers.
#pragma once

enum ZVResult {
#define ZV_RESULT(name, number) name = number,
#include "updater/result_list.h"
#undef ZV_RESULT
};

// Every result above, in order: what a caller or a fuzz target may ever see come back.
constexpr ZVResult kAllResults[] = {
#define ZV_RESULT(name, number) name,
#include "updater/result_list.h"
#undef ZV_RESULT
};

constexpr bool ZVIsResult(int value) {
    for (const ZVResult result : kAllResults) {
        if (result == value) return true;
    }
    return false;
}

// A failure on this side of a transfer (the user's cancel, a file that could not be written or
// that the disk did not confirm): no other server would help, and no other failure explains more.
constexpr bool ZVEndsTheTransfer(int result) {
    return result == ZV_CANCELLED || result == ZV_CANNOT_WRITE || result == ZV_NOT_ON_DISK;
}
