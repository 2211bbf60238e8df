# The drawing side of the Windows backend with no window: memory contexts, GDI+ blending and
# colour matrices read back from the bits, and the program's pictures and icon from the test's
# own resources (the ids and type of the program's resource script). Run through Wine.
if(TARGET GTest::gtest_main)
    set(zintra_win32_draw_main GTest::gtest_main)
else()
    set(zintra_win32_draw_main gtest_main)
endif()
zintra_test(test_win32_draw SOURCES test_win32_draw.cpp test_win32_dc_state.cpp win32_draw_test.rc
    LIBS zintra_platform ${zintra_win32_draw_main})
# The resource script finds resource.h and the pictures in res/.
target_include_directories(test_win32_draw PRIVATE ${PROJECT_SOURCE_DIR}/res)
