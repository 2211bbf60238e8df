# The drawing components: the off-screen surface, the colour matrices and the image button, on
# Qt's offscreen platform.
zintra_test(test_draw
    SOURCES test_mem_dc.cpp test_color_matrix.cpp test_gdip_button.cpp
        test_gdip_button_pointer.cpp qt_gtest_main.cpp
    LIBS zintra_draw Qt6::Test)

zintra_test(test_example_art SOURCES test_example_art.cpp qt_gtest_main.cpp
    LIBS Qt6::Gui Qt6::Widgets)
target_compile_definitions(test_example_art PRIVATE
    EXAMPLE_ART_DIR="${PROJECT_SOURCE_DIR}/examples/image_buttons/res")
if(TARGET makeart_examples)
    target_compile_definitions(test_example_art PRIVATE
        MAKEART_EXAMPLES="$<TARGET_FILE:makeart_examples>")
    add_dependencies(test_example_art makeart_examples)
endif()
