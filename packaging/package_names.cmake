# Read by cpack for each package it makes (and by the configure step, for the names): the names, versions, relations and descriptions that
# depend on the platform the programs were built for (CPACK_ZV_PLATFORM).
#
# zvsetup is the L build, for Linux games and game servers; zvsetup-w the W build, for Windows
# games run under a compatibility layer. Each is versioned by its own program's version (2.1.0,
# 3.1.0), and as two names that replace each other apt sees a switch between them as the removal
# of one package and the installation of another, never as a downgrade. zvsetup-publisher, packed
# in a run of its own (CPackPublisherConfig.cmake), carries the tool's version whatever the
# platform.
if(CPACK_COMPONENTS_ALL STREQUAL "publisher")
  set(CPACK_PACKAGE_VERSION ${CPACK_ZV_PUBLISHER_VERSION})
else()
  set(CPACK_PACKAGE_VERSION ${CPACK_ZV_VERSION_${CPACK_ZV_PLATFORM}})
endif()
if(CPACK_ZV_PLATFORM STREQUAL "L")
  set(zv_program zvsetup)
  set(zv_other zvsetup-w)
  set(zv_build_line
      "This is the build for Linux games and game servers (platform L). For\n"
      "Windows games run under a compatibility layer, install zvsetup-w instead.")
else()
  set(zv_program zvsetup-w)
  set(zv_other zvsetup)
  set(zv_build_line
      "This is the build for Windows games run under a compatibility layer such as\n"
      "Wine (platform W). It conflicts with and replaces zvsetup, the build for\n"
      "Linux games and game servers.")
endif()
string(CONCAT zv_build_line ${zv_build_line})
# Packages for users are built without the self-update (README, Debian packages).
if(CPACK_ZV_SELF_UPDATE)
  set(zv_updates "")
else()
  set(zv_updates "\nThe package manager updates the programs; they never replace themselves.")
endif()

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME ${zv_program})
set(CPACK_DEBIAN_PROGRAM_PACKAGE_CONFLICTS ${zv_other})
set(CPACK_DEBIAN_PROGRAM_PACKAGE_REPLACES ${zv_other})
# Below the summary line, in lines of at most 80 characters: what the programs are for.
string(CONCAT CPACK_DEBIAN_PROGRAM_DESCRIPTION
       "Installs and updates the Zelvane modules of games, with a window or from scripts\n"
       "zvsetup is the windowed program; zvsetup-console runs the same command line\n"
       "on machines without a display, from cron, systemd or a shell. The package\n"
       "ships zvsetup.service and zvsetup.timer for a daily update in\n"
       "/var/lib/zvsetup, disabled until the operator enables the timer.${zv_updates}\n"
       ".\n"
       "${zv_build_line}")

set(CPACK_DEBIAN_PUBLISHER_PACKAGE_NAME zvsetup-publisher)
string(CONCAT CPACK_DEBIAN_PUBLISHER_DESCRIPTION
       "Builds, signs and re-signs the update-server trees of ZVSetup\n"
       "zvpublish turns module binaries and a small manifest into the static tree\n"
       "the update servers publish: the catalogue, one security index per game and\n"
       "the encoded modules. It makes the publisher's signing key, signs the\n"
       "catalogue and the indexes, and signs a published tree again before its\n"
       "signatures expire (from cron). It serves update trees for every platform.")
