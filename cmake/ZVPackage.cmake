# Packages made by CPack from the installed files (`cpack -G DEB` / `cpack -G ZIP` in the build
# directory): a Debian package on Linux, a zip of the two programs for Windows.
#
# The package version is the program's own setup version code (gamedata/global_config.cpp,
# GetSetupVersionCode), which differs by platform: 31 is 3.1.0, 21 is 2.1.0.
if(ZV_PLATFORM STREQUAL "L")
  set(ZV_PACKAGE_VERSION 2.1.0)
else()
  set(ZV_PACKAGE_VERSION 3.1.0)
endif()

# Packing installs what has been built and builds nothing more: the package test packs the build
# directory while other tests run the programs built there.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME zvsetup)
set(CPACK_PACKAGE_VENDOR "ZVSetup")
set(CPACK_PACKAGE_VERSION ${ZV_PACKAGE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Installs and updates the Zelvane modules of games, with a window or from scripts")
set(CPACK_PACKAGE_CONTACT "ZVSetup maintainers <zvsetup@example.net>")
set(CPACK_STRIP_FILES ON)

# The manual pages, documents, units and task definition the packages carry.
add_subdirectory(packaging)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zvsetup-${ZV_PACKAGE_VERSION}-windows)
  # zvsetup.exe and zvsetup-console.exe at the top of the archive, unpacked into any folder.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # zvsetup_<version>_<architecture>.deb
  # It installs no game: it maintains files inside games other packages or users installed.
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  # Below the summary line, in lines of at most 80 characters: what the two programs are for.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
         "zvsetup is the windowed program; zvsetup-console runs the same command line\n"
         "on machines without a display, from cron, systemd or a shell. The package\n"
         "ships zvsetup.service and zvsetup.timer for a daily update in\n"
         "/var/lib/zvsetup, disabled until the operator enables the timer.")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst
                                         ${PROJECT_SOURCE_DIR}/packaging/prerm
                                         ${PROJECT_SOURCE_DIR}/packaging/postrm)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  find_program(ZV_DPKG_SHLIBDEPS dpkg-shlibdeps)
  mark_as_advanced(ZV_DPKG_SHLIBDEPS)
  if(ZV_DPKG_SHLIBDEPS)
    # The runtime packages of exactly the libraries the programs link, with their versions.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libwxgtk3.2-1, libwxbase3.2-1, libsodium23, zlib1g, libstdc++6, libgcc-s1, libc6")
  endif()
endif()

include(CPack)
