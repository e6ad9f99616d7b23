# The modules the installation tests publish and install: real libraries whose entry points answer
# the versions the published index names (W: the host's, also through the alternative names; L:
# another platform's, only ever kept encoded).
zv_add_test_module(zvinst_w_cb_1234 ENTRY cb VERSION 1234)
zv_add_test_module(zvinst_w_a_77 ENTRY a VERSION 77)
zv_add_test_module(zvinst_w_sb_2005 ENTRY sb VERSION 2005)
zv_add_test_module(zvinst_w_cb_1500 ENTRY _cb VERSION 1500)
zv_add_test_module(zvinst_w_a_80 ENTRY _a VERSION 80)
zv_add_test_module(zvinst_w_sb_2010 ENTRY _sb VERSION 2010)
zv_add_test_module(zvinst_l_cb_1100 ENTRY cb VERSION 1100)
zv_add_test_module(zvinst_l_a_66 ENTRY a VERSION 66)
zv_add_test_module(zvinst_l_sb_2001 ENTRY sb VERSION 2001)

# The "new program" of the self-update tests.
add_executable(zvinst_selfupdate_payload ${CMAKE_CURRENT_LIST_DIR}/selfupdate_payload.c)
set_target_properties(zvinst_selfupdate_payload PROPERTIES
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-modules)
add_dependencies(zv_test_modules zvinst_selfupdate_payload)
