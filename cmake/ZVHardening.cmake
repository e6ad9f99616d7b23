# ZV_HARDENING: the hardening part of what `dpkg-buildflags` gives a Debian package build, with
# every feature on. Optimisation and debugging flags stay the build type's; position-independent
# executables come from CMAKE_POSITION_INDEPENDENT_CODE.
if(NOT ZV_HARDENING OR WIN32 OR CMAKE_CROSSCOMPILING OR ZV_FUZZ)
  return()
endif()
find_program(ZV_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(ZV_DPKG_BUILDFLAGS)
if(NOT ZV_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags is missing: the programs are built without Debian's hardening "
                  "(scripts/install-deps.sh installs dpkg-dev).")
  return()
endif()

include(CheckPIESupported)
check_pie_supported()

function(zv_hardening_flags kind out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${ZV_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(kept)
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-fstack-protector|^-fstack-clash-protection$|^-fcf-protection|^-D_FORTIFY_SOURCE=|^-Wformat$|^-Werror=format-security$|^-Wl,-z,(relro|now)$")
      list(APPEND kept ${flag})
    endif()
  endforeach()
  set(${out_var} ${kept} PARENT_SCOPE)
endfunction()

zv_hardening_flags(CPPFLAGS zv_cppflags)
zv_hardening_flags(CXXFLAGS zv_cxxflags)
zv_hardening_flags(LDFLAGS zv_ldflags)
foreach(flag IN LISTS zv_cppflags)
  # The fortified functions need the optimiser; an unoptimised build would warn in every file.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
endforeach()
add_compile_options(${zv_cxxflags})
add_link_options(${zv_ldflags})
message(STATUS "Hardening (dpkg-buildflags): ${zv_cppflags} ${zv_cxxflags} ${zv_ldflags}")
