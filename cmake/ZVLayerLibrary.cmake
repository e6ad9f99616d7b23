# Test seams (the settings tests replace for a while: the clock, the pauses, the servers, the
# publisher's keys, the answer to "am I elevated" and a few more) exist in test builds only, so a
# program that runs as root every night carries no switch that could replace its keys. A source
# that holds a seam says so with #ifdef ZV_TEST_SEAMS. Each layer's library is then made twice
# from one compilation of its other sources: <name> for the programs people run, and
# <name>_seamed, whose seam sources are compiled again with ZV_TEST_SEAMS and which stands on the
# _seamed libraries below it, for the tests, the benchmarks and the fuzz targets.
#   zv_layer_library(<name> <sources>... [PUBLIC <libraries>...] [PRIVATE <libraries>...]
#                    [GENERATED <folder of generated headers>])
function(zv_layer_library name)
  cmake_parse_arguments(L "" "GENERATED" "PUBLIC;PRIVATE" ${ARGN})
  set(common)
  set(seams)
  foreach(source IN LISTS L_UNPARSED_ARGUMENTS)
    file(STRINGS ${source} marks REGEX "ZV_TEST_SEAMS" LIMIT_COUNT 1)
    if(marks)
      list(APPEND seams ${source})
    else()
      list(APPEND common ${source})
    endif()
  endforeach()

  set(variants ${name} ${name}_seamed)
  set(objects)
  if(common)
    add_library(${name}_objects OBJECT ${common})
    list(APPEND variants ${name}_objects)
    set(objects $<TARGET_OBJECTS:${name}_objects>)
  endif()
  add_library(${name} STATIC ${objects} ${seams})
  add_library(${name}_seamed STATIC ${objects} ${seams})
  target_compile_definitions(${name}_seamed PUBLIC ZV_TEST_SEAMS)

  foreach(variant IN LISTS variants)
    set(public ${L_PUBLIC})
    set(private ${L_PRIVATE})
    if(variant STREQUAL "${name}_seamed")
      zv_seamed_names(public ${public})
      zv_seamed_names(private ${private})
    endif()
    target_include_directories(${variant} PUBLIC ${PROJECT_SOURCE_DIR})
    if(L_GENERATED)
      target_include_directories(${variant} PRIVATE ${L_GENERATED})
    endif()
    target_link_libraries(${variant} PUBLIC ${public} PRIVATE ${private})
  endforeach()
  zv_layer_check(${name})
endfunction()

# zv_seamed_names(<out> <libraries>...): each library's _seamed twin where it has one.
function(zv_seamed_names out_var)
  set(result)
  foreach(library IN LISTS ARGN)
    if(TARGET ${library}_seamed)
      list(APPEND result ${library}_seamed)
    else()
      list(APPEND result ${library})
    endif()
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()
