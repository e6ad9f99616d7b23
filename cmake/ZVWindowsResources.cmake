# The resources of each Windows program: its own manifest, the version resource with the build's
# version, and the program icon, rendered at build time from the XPM the window shows.
if(NOT WIN32)
  function(zv_windows_resources)
  endfunction()
  return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZV_ICON_FILE ${CMAKE_BINARY_DIR}/resources/zvsetup.ico)
add_custom_command(OUTPUT ${ZV_ICON_FILE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
                   COMMAND Python3::Interpreter
                           ${PROJECT_SOURCE_DIR}/tools/xpm_to_ico/xpm_to_ico.py
                           ${PROJECT_SOURCE_DIR}/resources/zvsetup_icon.xpm ${ZV_ICON_FILE} 16 32 48
                   DEPENDS ${PROJECT_SOURCE_DIR}/tools/xpm_to_ico/xpm_to_ico.py
                           ${PROJECT_SOURCE_DIR}/resources/zvsetup_icon.xpm
                   COMMENT "Writing the program icon as a Windows icon file")
add_custom_target(zv_program_icon DEPENDS ${ZV_ICON_FILE})

# zv_windows_resources(<target> <file description> <manifest> [<more resource script lines>])
function(zv_windows_resources target description manifest)
  set(ZV_RC_TARGET ${target})
  set(ZV_RC_DESCRIPTION "${description}")
  set(ZV_RC_MANIFEST ${manifest})
  string(REPLACE "." "," ZV_RC_VERSION_NUMBERS "${ZV_PACKAGE_VERSION}.0")
  string(JOIN "\n" ZV_RC_EXTRA ${ARGN})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/program.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS
    "${ZV_ICON_FILE};${manifest};${PROJECT_SOURCE_DIR}/resources/version_info.rc")
  add_dependencies(${target} zv_program_icon)
endfunction()
