# Cross build of the test suites for 64-bit Windows: the same sources as the 32-bit program, for a
# Wine that can run only 64-bit programs because the kernel it runs on executes no 32-bit code.
set(ZV_MINGW_ARCH x86_64)
set(ZV_WXMSW_PREFIX_NAME wxmsw-3.2.2-x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
