# Module libraries for the installed-version tests: one per entry-point name, each answering its
# own version, plus a few that answer oddly.
zv_add_test_module(zvmod_cb ENTRY cb VERSION 1234)
zv_add_test_module(zvmod_alt_cb ENTRY _cb VERSION 2345)
zv_add_test_module(zvmod_a ENTRY a VERSION 77)
zv_add_test_module(zvmod_alt_a ENTRY _a VERSION 78)
zv_add_test_module(zvmod_sb ENTRY sb VERSION 2005)
zv_add_test_module(zvmod_alt_sb ENTRY _sb VERSION 3006)
zv_add_test_module(zvmod_sb_zero ENTRY sb VERSION 0)
# Exports none of the names the modules are asked through.
zv_add_test_module(zvmod_other ENTRY version VERSION 5)

# Answers through cb, a and sb only when called with exactly the arguments the real modules
# expect, and -2 otherwise.
add_library(zvmod_arguments MODULE ${CMAKE_CURRENT_LIST_DIR}/argument_module.c)
set_target_properties(zvmod_arguments PROPERTIES PREFIX "" C_VISIBILITY_PRESET hidden
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-modules)
add_dependencies(zv_test_modules zvmod_arguments)
zv_add_test_module(zvmod_cb_rebuilt ENTRY cb VERSION 4321)
# Leaves a mark when loaded: a module planted in a game folder, which a process with elevated
# rights must never load unless the security index vouches for it.
zv_add_test_module(zvmod_cb_marked ENTRY cb VERSION 1234 LOAD_MARKER)
