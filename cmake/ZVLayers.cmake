# The layers, lowest first: each may use the ones before it and never one after it.
#   base <- gamedata <- updater <- cli <- gui <- app;   tools use base and updater only; console
#   (zvsetup-console) uses the engine and cli, never the windows.
# The updater is itself layered by room: its own folder (ZVGameUpdater's declaration) <- transport
# and the module encoding <- trust <- installation and the self-update (neither uses the other)
# <- the run.
# zv_layer_check(<target>) holds a folder's library to that rule twice over: at configure time
# no source of the folder may include a header of a higher layer, and (where the host links
# shared objects) the library is linked on its own into a shared object that must leave no
# symbol undefined, so a call that points up fails the build even without an include.
set(ZV_UPDATER_ROOMS updater updater/transport updater/encoding updater/trust updater/install
    updater/self_update updater/run)
set(ZV_LAYERS base gamedata ${ZV_UPDATER_ROOMS} cli gui app)
set(ZV_LAYER_USES_updater/install base gamedata updater updater/transport updater/encoding
    updater/trust updater/install)
set(ZV_LAYER_USES_updater/self_update base gamedata updater updater/transport updater/trust
    updater/self_update)
set(ZV_LAYER_USES_tools base ${ZV_UPDATER_ROOMS} tools)
set(ZV_LAYER_USES_console base gamedata ${ZV_UPDATER_ROOMS} cli console)
set(ZV_ALL_LAYERS ${ZV_LAYERS} tools console)

# The layer a folder (relative to the source tree) belongs to: the longest layer it is or lies
# in; empty for a folder outside every layer (tests, bench).
function(zv_layer_of folder out_var)
  set(found "")
  foreach(layer IN LISTS ZV_ALL_LAYERS)
    string(LENGTH "${layer}" length)
    string(LENGTH "${found}" found_length)
    if(length GREATER found_length AND (folder STREQUAL layer OR folder MATCHES "^${layer}/"))
      set(found ${layer})
    endif()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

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
  zv_layer_of("${relative}" folder)
  zv_allowed_folders(${folder} allowed)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
    get_filename_component(source_folder "${shown}" DIRECTORY)
    zv_layer_of("${source_folder}" source_layer)
    # A room inside this folder is checked by its own library.
    if(NOT source_layer STREQUAL folder)
      continue()
    endif()
    file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"(.*)/[^/]*\".*" "\\1" used_folder "${line}")
      zv_layer_of("${used_folder}" used)
      if(used STREQUAL "")
        continue()
      endif()
      list(FIND allowed ${used} is_allowed)
      if(is_allowed LESS 0)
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
