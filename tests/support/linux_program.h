// The fixtures that run a Linux server program (nginx, tinyproxy) have no Windows counterpart:
// in the Windows build their constructors mark the running test skipped, with the reason.
#pragma once

namespace ZVLinuxProgram {

// Records a skip of the current test, naming the program it needs.
void SkipTest(const char* program);

}  // namespace ZVLinuxProgram

// At the start of a test that compares with, or needs, a Linux program (md5sum, chattr, ...).
#if defined(_WIN32)
#define ZV_NEEDS_LINUX_PROGRAM(program) \
    GTEST_SKIP() << "needs " program ", a Linux program; not run in the Windows build"
#else
#define ZV_NEEDS_LINUX_PROGRAM(program) static_cast<void>(0)
#endif
