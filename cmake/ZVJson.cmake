# nlohmann/json (Debian's nlohmann-json3-dev, header only) for zvsetup-console --json, as the
# target zv_json. A cross build may not search the host's include folder, which holds headers for
# the host's own libraries; only the library's own folder is made visible there, through a link
# in the build tree.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(nlohmann_json 3.2 REQUIRED)
  add_library(zv_json INTERFACE)
  target_link_libraries(zv_json INTERFACE nlohmann_json::nlohmann_json)
  return()
endif()
find_path(ZV_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZV_JSON_INCLUDE_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp is missing (scripts/install-windows-deps.sh installs "
                      "nlohmann-json3-dev).")
endif()
set(zv_json_include ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${zv_json_include})
file(CREATE_LINK ${ZV_JSON_INCLUDE_DIR}/nlohmann ${zv_json_include}/nlohmann SYMBOLIC)
add_library(zv_json INTERFACE)
target_include_directories(zv_json SYSTEM INTERFACE ${zv_json_include})
