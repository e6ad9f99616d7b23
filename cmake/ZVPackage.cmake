# Packages made by CPack from the installed files (`cpack -G DEB` / `cpack -G ZIP` in the build
# directory): on Linux two Debian packages, the program and, from a second run with
# CPackPublisherConfig.cmake, the publishing tool; for Windows a zip of the two programs.

# Packing installs what has been built and builds nothing more: the package test packs the build
# directory while other tests run the programs built there.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME zvsetup)
set(CPACK_PACKAGE_VENDOR "ZVSetup")
set(CPACK_PACKAGE_VERSION ${ZV_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT "ZVSetup maintainers <zvsetup@example.net>")
set(CPACK_STRIP_FILES ON)

# The program's package name for this build's platform, which names its documents' folder.
set(CPACK_ZV_PLATFORM ${ZV_PLATFORM})
set(CPACK_ZV_VERSION_W ${ZV_VERSION_W})
set(CPACK_ZV_VERSION_L ${ZV_VERSION_L})
set(CPACK_ZV_PUBLISHER_VERSION ${ZV_PUBLISHER_VERSION})
set(CPACK_ZV_SELF_UPDATE ${ZV_SELF_UPDATE})
include(${PROJECT_SOURCE_DIR}/packaging/package_names.cmake)
set(ZV_PROGRAM_PACKAGE ${CPACK_DEBIAN_PROGRAM_PACKAGE_NAME})

# The manual pages, documents, units and task definition the packages carry.
add_subdirectory(packaging)

if(WIN32)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "Installs and updates the Zelvane modules of games, with a window or from scripts")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zvsetup-${ZV_PACKAGE_VERSION}-windows)
  # zvsetup.exe and zvsetup-console.exe at the top of the archive, unpacked into any folder.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  include(CPack)
  return()
endif()

# Debian wants no compiler identification in what it ships; the strip of a package keeps it.
install(CODE "set(zv_objcopy \"${CMAKE_OBJCOPY}\")" COMPONENT program)
install(CODE "set(zv_objcopy \"${CMAKE_OBJCOPY}\")" COMPONENT publisher)
install(CODE [[
  file(GLOB zv_installed_programs "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/*")
  foreach(zv_program IN LISTS zv_installed_programs)
    execute_process(COMMAND ${zv_objcopy} --remove-section=.comment ${zv_program})
  endforeach()
]] COMPONENT program)
install(CODE [[
  execute_process(COMMAND ${zv_objcopy} --remove-section=.comment
                          "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/zvpublish")
]] COMPONENT publisher)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
# One cpack run gives all its packages one version, and the publishing tool has its own: the
# program's package comes from CPackConfig.cmake, the tool's from CPackPublisherConfig.cmake.
set(CPACK_COMPONENTS_ALL program)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # <package>_<version>_<architecture>.deb
# They install no game: they maintain files inside games other packages or users installed.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst
                                               ${PROJECT_SOURCE_DIR}/packaging/prerm
                                               ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
find_program(ZV_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(ZV_DPKG_SHLIBDEPS)
if(ZV_DPKG_SHLIBDEPS)
  # The runtime packages of exactly the libraries the programs link, with their versions.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
      "libwxgtk3.2-1, libwxbase3.2-1, libsodium23, libzstd1, zlib1g, libstdc++6, libgcc-s1, libc6")
  set(CPACK_DEBIAN_PUBLISHER_PACKAGE_DEPENDS
      "libwxbase3.2-1, libsodium23, libzstd1, zlib1g, libstdc++6, libgcc-s1, libc6")
endif()
# Names, versions and descriptions follow the platform letter (packaging/package_names.cmake);
# `cpack -D CPACK_ZV_PLATFORM=<letter>` labels the packages as the other platform's build would.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/package_names.cmake)

include(CPack)
file(WRITE ${CMAKE_BINARY_DIR}/CPackPublisherConfig.cmake
     "# The publishing tool's package: cpack -G DEB --config CPackPublisherConfig.cmake\n"
     "include(\"${CMAKE_BINARY_DIR}/CPackConfig.cmake\")\n"
     "set(CPACK_COMPONENTS_ALL publisher)\n")
