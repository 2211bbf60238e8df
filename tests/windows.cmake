# Real-window tests of the Windows programs under Wine: each script starts its own Xvfb with the
# openbox window manager and a Wine prefix of its own (a copy of one made once in the build tree),
# runs the real program there and drives it with xdotool. The Linux scripts whose checks hold on
# both run unchanged, with the Wine side added to their harness (windows/wine.sh); the others are
# in windows/. One at a time, as on Linux, and never beside a Linux real-window test.
if(NOT WIN32 OR NOT CMAKE_HOST_UNIX)
    return()
endif()
find_program(ZINTRA_WINE_PROGRAM wine)
if(NOT ZINTRA_WINE_PROGRAM)
    message(STATUS "No wine: the Windows programs' real-window tests are left out")
    return()
endif()

# A stock warning box of the system's own, against which the program's boxes are held.
add_executable(show_message_box WIN32 windows/show_message_box.cpp)
target_link_options(show_message_box PRIVATE -municode)

# The Linux build paints the reference of the main window (grab_main_window); without one the
# pixel test is skipped.
set(ZINTRA_HOST_BUILD_DIR ${PROJECT_SOURCE_DIR}/build-test CACHE PATH
    "A Linux build of zintra whose tests/grab_main_window paints the main window's reference")

set(windows_pictures ${CMAKE_CURRENT_BINARY_DIR}/windows-pictures)
set(windows_environment
    ZINTRA_WINE_TEMPLATE=${CMAKE_BINARY_DIR}/wine-desktop-prefix
    ZINTRA_DESKTOP_HARNESS=${CMAKE_CURRENT_SOURCE_DIR}/windows/wine.sh)
function(zintra_windows_test name script program)
    add_test(NAME windows_${name}
        COMMAND bash ${script} ${program} $<TARGET_FILE:show_message_box>
            ${ZINTRA_HOST_BUILD_DIR}/tests/grab_main_window ${windows_pictures} ${ARGN})
    set_tests_properties(windows_${name} PROPERTIES LABELS windows RESOURCE_LOCK zintra_desktop
        TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "${windows_environment}")
endfunction()

# A window that a link is dragged from with the mouse, onto zintra.exe.
add_executable(drag_source WIN32 windows/drag_source.cpp)
target_link_options(drag_source PRIVATE -municode)
target_link_libraries(drag_source PRIVATE ole32 shell32 uuid)
target_include_directories(drag_source PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

zintra_windows_test(drop ${CMAKE_CURRENT_SOURCE_DIR}/windows/drop.sh $<TARGET_FILE:zintra>
    $<TARGET_FILE:drag_source>)
foreach(name start pixels download about english)
    zintra_windows_test(${name} ${CMAKE_CURRENT_SOURCE_DIR}/windows/${name}.sh
        $<TARGET_FILE:zintra>)
endforeach()
# The window at each display scale (the prefix's DPI).
foreach(dpi 96 120 144 168 192)
    zintra_windows_test(scale_${dpi} ${CMAKE_CURRENT_SOURCE_DIR}/windows/scale.sh
        $<TARGET_FILE:zintra> ${dpi})
endforeach()
foreach(name escape caption)
    zintra_windows_test(${name} ${CMAKE_CURRENT_SOURCE_DIR}/desktop/${name}.sh
        $<TARGET_FILE:zintra>)
endforeach()
zintra_windows_test(image_buttons ${CMAKE_CURRENT_SOURCE_DIR}/desktop/image_buttons.sh
    $<TARGET_FILE:image_buttons> ${PROJECT_SOURCE_DIR}/examples/image_buttons/res)
