# The drawing components: the off-screen surface, the colour matrices and the image button, on
# Qt's offscreen platform.
zintra_test(test_draw
    SOURCES test_mem_dc.cpp test_color_matrix.cpp test_image.cpp test_gdip_button.cpp
        test_gdip_button_pointer.cpp test_wnd.cpp PrintDC.cpp qt_gtest_main.cpp
    LIBS zintra_draw zintra_platform_qt Qt6::Test)

zintra_test(test_example_art SOURCES test_example_art.cpp qt_gtest_main.cpp
    LIBS Qt6::Gui Qt6::Widgets)
target_compile_definitions(test_example_art PRIVATE
    EXAMPLE_ART_DIR="${PROJECT_SOURCE_DIR}/examples/image_buttons/res")
if(TARGET makeart_examples)
    target_compile_definitions(test_example_art PRIVATE
        MAKEART_EXAMPLES="$<TARGET_FILE:makeart_examples>")
    add_dependencies(test_example_art makeart_examples)
endif()

# The example on a real desktop (Xvfb and openbox), read from screenshots.
if(UNIX AND NOT APPLE AND TARGET show_message_box)
    add_test(NAME desktop_image_buttons
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/image_buttons.sh
            $<TARGET_FILE:image_buttons> $<TARGET_FILE:show_message_box> -
            ${CMAKE_CURRENT_BINARY_DIR}/desktop-pictures
            ${PROJECT_SOURCE_DIR}/examples/image_buttons/res)
    set_tests_properties(desktop_image_buttons PROPERTIES LABELS desktop RESOURCE_LOCK zintra_desktop TIMEOUT 300)
endif()
