# zv_sodium: libsodium, for the publisher's signatures. Debian's package on Linux; for Windows the
# static library scripts/build-libsodium-mingw.sh builds into ZV_LIBSODIUM_PREFIX.
add_library(zv_sodium INTERFACE)
if(WIN32)
  find_path(ZV_SODIUM_INCLUDE_DIR sodium.h REQUIRED)
  find_library(ZV_SODIUM_LIBRARY NAMES libsodium.a sodium REQUIRED)
  target_include_directories(zv_sodium SYSTEM INTERFACE ${ZV_SODIUM_INCLUDE_DIR})
  target_link_libraries(zv_sodium INTERFACE ${ZV_SODIUM_LIBRARY})
  target_compile_definitions(zv_sodium INTERFACE SODIUM_STATIC)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZV_SODIUM REQUIRED IMPORTED_TARGET libsodium)
  target_link_libraries(zv_sodium INTERFACE PkgConfig::ZV_SODIUM)
endif()
