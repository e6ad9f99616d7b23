# The layers, lowest first: each may use the ones before it and never one after it.
#   base <- gamedata <- updater <- cli <- gui <- app;   tools use base and updater only; console
#   (zvsetup-console) uses the engine and cli, never the windows.
# zv_layer_check(<target>) holds a folder's library to that rule twice over: at configure time
# no source of the folder may include a header of a higher layer, and (where the host links
# shared objects) the library is linked on its own into a shared object that must leave no
# symbol undefined, so a call that points up fails the build even without an include.
set(ZV_LAYERS base gamedata updater cli gui app)
set(ZV_LAYER_USES_tools base updater tools)
set(ZV_LAYER_USES_console base gamedata updater cli console)

function(zv_allowed_folders folder out_var)
  if(DEFINED ZV_LAYER_USES_${folder})
    set(${out_var} ${ZV_LAYER_USES_${folder}} PARENT_SCOPE)
    return()
  endif()
  list(FIND ZV_LAYERS ${folder} position)
  if(position LESS 0)
    message(FATAL_ERROR "zv_layer_check: ${folder} is no layer")
  endif()
  math(EXPR last "${position}")
  set(allowed)
  foreach(i RANGE 0 ${last})
    list(GET ZV_LAYERS ${i} layer)
    list(APPEND allowed ${layer})
  endforeach()
  set(${out_var} ${allowed} PARENT_SCOPE)
endfunction()

function(zv_layer_check target)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${relative}")
  zv_allowed_folders(${folder} allowed)
  set(all_folders ${ZV_LAYERS} tools console)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" used "${line}")
      list(FIND all_folders ${used} is_layer)
      list(FIND allowed ${used} is_allowed)
      if(is_layer GREATER -1 AND is_allowed LESS 0)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
        message(FATAL_ERROR "${shown}: ${line} points up: ${folder}/ may use only ${allowed}.")
      endif()
    endforeach()
  endforeach()

  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY" OR WIN32 OR APPLE OR ZV_FUZZ)
    return()
  endif()
  # Whole, alone, nothing left undefined: what the library needs must come from below it.
  add_library(${target}_layer_check SHARED ${PROJECT_SOURCE_DIR}/cmake/layer_check.c)
  target_link_libraries(${target}_layer_check PRIVATE
                        -Wl,--whole-archive $<TARGET_FILE:${target}> -Wl,--no-whole-archive
                        ${target})
  target_link_options(${target}_layer_check PRIVATE -Wl,--no-undefined)
  set_target_properties(${target}_layer_check PROPERTIES
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-checks)
endfunction()
