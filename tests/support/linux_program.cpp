/*
 * Marks the running gtest test skipped, naming the needed program.
 */
#include "support/linux_program.h"

#include <gtest/gtest.h>

void ZVLinuxProgram::SkipTest(const char* program) {
    GTEST_SKIP() << "needs " << program << ", a Linux program; not run in the Windows build";
}
