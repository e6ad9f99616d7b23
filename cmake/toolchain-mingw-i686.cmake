# Cross build of the program for 32-bit Windows: the modules it loads are 32-bit DLLs, and a
# process loads only libraries of its own width.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
#         -DZV_WXMSW_PREFIX=~/.cache/zvsetup/wxmsw-3.2.2-i686
# scripts/test-windows.sh does all of it.
set(ZV_MINGW_ARCH i686)
set(ZV_WXMSW_PREFIX_NAME wxmsw-3.2.2-i686)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
