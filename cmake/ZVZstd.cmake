# zv_zstd: libzstd, for the patches between module releases. Debian's package on Linux; for Windows
# the static library scripts/build-zstd-mingw.sh builds into ZV_LIBZSTD_PREFIX.
add_library(zv_zstd INTERFACE)
if(WIN32)
  find_path(ZV_ZSTD_INCLUDE_DIR zstd.h REQUIRED)
  find_library(ZV_ZSTD_LIBRARY NAMES libzstd.a zstd REQUIRED)
  target_include_directories(zv_zstd SYSTEM INTERFACE ${ZV_ZSTD_INCLUDE_DIR})
  target_link_libraries(zv_zstd INTERFACE ${ZV_ZSTD_LIBRARY})
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZV_ZSTD REQUIRED IMPORTED_TARGET libzstd)
  target_link_libraries(zv_zstd INTERFACE PkgConfig::ZV_ZSTD)
endif()
