# Cross build for Windows with Debian's mingw-w64 compilers (posix threads), included by
# toolchain-mingw-i686.cmake (the program) and toolchain-mingw-x86_64.cmake (the test build Wine
# runs where the kernel cannot run 32-bit programs), which set ZV_MINGW_ARCH and the defaults.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${ZV_MINGW_ARCH})
set(ZV_MINGW_TRIPLET ${ZV_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${ZV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZV_MINGW_TRIPLET}-windres)

# Where the scripts/build-*-mingw.sh and build-wxmsw.sh put their prefixes (scripts/prefix-build.sh).
if(DEFINED ENV{ZV_PREFIX_ROOT})
  set(ZV_PREFIX_ROOT "$ENV{ZV_PREFIX_ROOT}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(ZV_PREFIX_ROOT "$ENV{XDG_CACHE_HOME}/zvsetup")
else()
  set(ZV_PREFIX_ROOT "$ENV{HOME}/.cache/zvsetup")
endif()

# The static framework built by scripts/build-wxmsw.sh; its wx-config answers for the cross build.
set(ZV_WXMSW_PREFIX "${ZV_PREFIX_ROOT}/${ZV_WXMSW_PREFIX_NAME}" CACHE PATH
    "Prefix of the static wxMSW build")
set(wxWidgets_CONFIG_EXECUTABLE "${ZV_WXMSW_PREFIX}/bin/wx-config" CACHE FILEPATH "" FORCE)

# GoogleTest for the test build, from scripts/build-gtest-mingw.sh.
set(ZV_GTEST_PREFIX "${ZV_PREFIX_ROOT}/gtest-1.12.1-${ZV_MINGW_ARCH}" CACHE PATH
    "Prefix of GoogleTest for Windows")

# The static libsodium built by scripts/build-libsodium-mingw.sh.
set(ZV_LIBSODIUM_PREFIX "${ZV_PREFIX_ROOT}/libsodium-1.0.18-${ZV_MINGW_ARCH}" CACHE PATH
    "Prefix of libsodium for Windows")

# The static libzstd built by scripts/build-zstd-mingw.sh.
set(ZV_LIBZSTD_PREFIX "${ZV_PREFIX_ROOT}/libzstd-1.5.4-${ZV_MINGW_ARCH}" CACHE PATH
    "Prefix of libzstd for Windows")

set(CMAKE_FIND_ROOT_PATH /usr/${ZV_MINGW_TRIPLET} ${ZV_WXMSW_PREFIX} ${ZV_GTEST_PREFIX}
    ${ZV_LIBSODIUM_PREFIX} ${ZV_LIBZSTD_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# zlib linked in, not as a DLL beside the program.
set(ZLIB_LIBRARY /usr/${ZV_MINGW_TRIPLET}/lib/libz.a CACHE FILEPATH "")
set(ZLIB_INCLUDE_DIR /usr/${ZV_MINGW_TRIPLET}/include CACHE PATH "")

# One self-contained executable: no libgcc, libstdc++ or winpthread DLLs to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc")

