# The libraries the engine takes from the system: Debian's packages (through pkg-config) on Linux;
# for Windows the static libraries the scripts build into their prefixes (scripts/build-*-mingw.sh,
# found through the toolchain's search paths).
#   zv_external_library(<target> <header> <library name> <pkg-config module>)
function(zv_external_library target header library module)
  add_library(${target} INTERFACE)
  if(WIN32)
    find_path(${target}_INCLUDE_DIR ${header} REQUIRED)
    find_library(${target}_LIBRARY NAMES lib${library}.a ${library} REQUIRED)
    target_include_directories(${target} SYSTEM INTERFACE ${${target}_INCLUDE_DIR})
    target_link_libraries(${target} INTERFACE ${${target}_LIBRARY})
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(${target}_PC REQUIRED IMPORTED_TARGET ${module})
    target_link_libraries(${target} INTERFACE PkgConfig::${target}_PC)
  endif()
endfunction()

# libsodium, for the publisher's signatures.
zv_external_library(zv_sodium sodium.h sodium libsodium)
if(WIN32)
  target_compile_definitions(zv_sodium INTERFACE SODIUM_STATIC)
endif()
# libzstd, for the patches between module releases.
zv_external_library(zv_zstd zstd.h zstd libzstd)
