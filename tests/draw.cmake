# The drawing components: the off-screen surface, the colour matrices and the image button, on
# Qt's offscreen platform.
zintra_test(test_draw
    SOURCES test_mem_dc.cpp test_color_matrix.cpp test_gdip_button.cpp
        test_gdip_button_pointer.cpp qt_gtest_main.cpp
    LIBS zintra_draw Qt6::Test)
