# Real-window tests: each script starts its own Xvfb with the openbox window manager, runs the
# real program on it and drives it with xdotool. They need no display of their own.
# They run one at a time (RESOURCE_LOCK zintra_desktop): each waits on a real window manager and
# real repaints, and two of them side by side on a two-core machine starve each other's X server
# and window manager until a window shows or follows the mouse only after the test gave up.
if(NOT UNIX OR APPLE)
    return()
endif()

# Paints the main window off screen, for the pixel comparison with the real window.
add_executable(grab_main_window desktop/grab_main_window.cpp)
target_link_libraries(grab_main_window PRIVATE zintra_ui zintra_platform_qt)

# A stock warning box with one OK button, against which the program's message boxes are held.
add_executable(show_message_box desktop/show_message_box.cpp)
target_link_libraries(show_message_box PRIVATE Qt6::Widgets)

# In a sanitized build the program runs with every module kept loaded to the end (see the source),
# so that a leak in a library the desktop loads and unloads can be told apart from the program's.
set(desktop_environment)
if(ZINTRA_SANITIZE)
    add_library(keep_modules MODULE desktop/keep_modules.cpp)
    set(desktop_environment "ZINTRA_KEEP_MODULES=$<TARGET_FILE:keep_modules>")
endif()

set(desktop_pictures ${CMAKE_CURRENT_BINARY_DIR}/desktop-pictures)
foreach(name start download other_name escape about caption pixels accessibility wayland)
    add_test(NAME desktop_${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/${name}.sh $<TARGET_FILE:zintra>
            $<TARGET_FILE:show_message_box> $<TARGET_FILE:grab_main_window> ${desktop_pictures})
    set_tests_properties(desktop_${name} PROPERTIES LABELS desktop RESOURCE_LOCK zintra_desktop TIMEOUT 300
        ENVIRONMENT "${desktop_environment}")
endforeach()

# 500 presses on the real window, its memory watched. A sanitizer's runtime holds freed memory
# back on purpose, so the figure means something only in the ordinary build.
if(NOT ZINTRA_SANITIZE)
    add_test(NAME desktop_soak
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/soak.sh $<TARGET_FILE:zintra>
            $<TARGET_FILE:show_message_box> $<TARGET_FILE:grab_main_window> ${desktop_pictures})
    set_tests_properties(desktop_soak PROPERTIES LABELS desktop RESOURCE_LOCK zintra_desktop TIMEOUT 900)
endif()

add_test(NAME desktop_scale2
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/scale2.sh $<TARGET_FILE:zintra>
        $<TARGET_FILE:show_message_box> $<TARGET_FILE:grab_main_window> ${desktop_pictures}
        ${PROJECT_SOURCE_DIR}/res)
set_tests_properties(desktop_scale2 PROPERTIES LABELS desktop RESOURCE_LOCK zintra_desktop TIMEOUT 300
        ENVIRONMENT "${desktop_environment}")

# The whole journey runs on an installed copy whose media host is a web server of the test's own
# on a loopback port. The host is fixed when a copy is built, so that copy is a build of its own:
# the program alone, configured like this one but for the host.
set(ZINTRA_JOURNEY_MEDIA_HOST "127.0.0.1:39417" CACHE STRING
    "Loopback host and port of the end-to-end test's web server, built into its copy")
include(ExternalProject)
ExternalProject_Add(zintra_journey_copy
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/journey-copy
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
        -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
        -DZINTRA_LINKTAG_HOST=${ZINTRA_LINKTAG_HOST}
        -DZINTRA_MEDIA_HOST=${ZINTRA_JOURNEY_MEDIA_HOST}
        -DZINTRA_SANITIZE=${ZINTRA_SANITIZE}
        -DZINTRA_WERROR=${ZINTRA_WERROR}
        -DZINTRA_BUILD_TESTS=OFF
        -DZINTRA_BUILD_BENCH=OFF
        -DZINTRA_BUILD_TOOLS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target zintra zintra_completions
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
add_test(NAME desktop_journey
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/journey.sh
        ${CMAKE_BINARY_DIR}/journey-copy/app/zintra $<TARGET_FILE:show_message_box>
        $<TARGET_FILE:grab_main_window> ${desktop_pictures} ${CMAKE_BINARY_DIR}/journey-copy
        ${ZINTRA_JOURNEY_MEDIA_HOST})
set_tests_properties(desktop_journey PROPERTIES LABELS desktop RESOURCE_LOCK zintra_desktop TIMEOUT 300
        ENVIRONMENT "${desktop_environment}")
