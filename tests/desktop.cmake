# Real-window tests: each script starts its own Xvfb with the openbox window manager, runs the
# real program on it and drives it with xdotool. They need no display of their own.
if(NOT UNIX OR APPLE)
    return()
endif()

# Paints the main window off screen, for the pixel comparison with the real window.
add_executable(grab_main_window desktop/grab_main_window.cpp)
target_link_libraries(grab_main_window PRIVATE zintra_ui)

# A stock warning box with one OK button, against which the program's message boxes are held.
add_executable(show_message_box desktop/show_message_box.cpp)
target_link_libraries(show_message_box PRIVATE Qt6::Widgets)

set(desktop_pictures ${CMAKE_CURRENT_BINARY_DIR}/desktop-pictures)
foreach(name start download other_name escape about caption pixels)
    add_test(NAME desktop_${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/${name}.sh $<TARGET_FILE:zintra>
            $<TARGET_FILE:show_message_box> $<TARGET_FILE:grab_main_window> ${desktop_pictures})
    set_tests_properties(desktop_${name} PROPERTIES LABELS desktop TIMEOUT 300)
endforeach()
