# The Windows build's tests: the unit tests that name no toolkit, built with the cross compiler
# and run by CTest under Wine. GoogleTest comes from the host's sources (Debian's googletest),
# built here with the same compiler as the program, since the host's libraries are not Windows
# ones.
set(ZINTRA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build the tests with")
if(NOT EXISTS ${ZINTRA_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${ZINTRA_GOOGLETEST_SOURCE} (scripts/deps.sh windows)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${ZINTRA_GOOGLETEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Not our code: our warning flags (and -Werror) are not its.
foreach(target gtest gtest_main gmock gmock_main)
    set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS -w)
endforeach()

# Every test program runs under Wine, in a prefix of the build tree's own (tests/win32/wine-run).
set(ZINTRA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/win32/wine-run ${ZINTRA_WINE_PREFIX})

# One test program per area, as on Linux. Its tests are listed by running it before the tests
# run (under Wine, not at build time), and each has a minute.
include(GoogleTest)
function(zintra_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        PROPERTIES TIMEOUT 60 LABELS windows ${T_PROPERTIES})
endfunction()

# Conversion, link text, the Download command's logic and safe names.
zintra_test(test_text SOURCES test_text_ops.cpp test_address_conversion.cpp test_utf8.cpp
    test_download_command.cpp test_safe_file_name.cpp test_catalogue.cpp CStringOps.cpp
    LIBS zintra_words zintra_link gtest_main)

# The skin's geometry at each display scale, as on Linux.
zintra_test(test_skin_scale SOURCES test_skin_scale.cpp LIBS zintra_ui gtest_main)

# The transfer policy and the naming of what is saved: standard C++ alone.
zintra_test(test_transfer_policy SOURCES test_transfer_policy.cpp LIBS zintra_save zintra_link
    gtest_main)
zintra_test(test_save_words SOURCES test_save_words.cpp LIBS zintra_words gtest_main)

# The command line's own pieces: what reaches the terminal, the option parser, the input lines.
zintra_test(test_terminal SOURCES test_terminal.cpp LIBS zintra_cli gtest_main)

# The command line's standard streams on Windows: consoles, files, pipes, the UTF-16 command line.
zintra_test(test_win32_streams SOURCES test_win32_streams.cpp LIBS zintra_platform gtest_main)

# The programs need only DLLs that Windows itself has, and are 64-bit GUI programs.
add_test(NAME windows_imports COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/check-imports
    ${CMAKE_OBJDUMP} $<TARGET_FILE:zintra> $<TARGET_FILE:image_buttons>)
set_tests_properties(windows_imports PROPERTIES TIMEOUT 60 LABELS windows)

# The Windows backend's own tests, each side's in a file of its own: win32-files.cmake (a
# read-only page, a folder in the way, a page held open, ...), win32-draw.cmake, ...
file(GLOB zintra_win32_test_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32-*.cmake)
foreach(list IN LISTS zintra_win32_test_lists)
    include(${list})
endforeach()

# The programs themselves under Wine, on a display of their own.
include(${CMAKE_CURRENT_SOURCE_DIR}/windows.cmake)

# The language zintra.exe speaks follows Windows' display language.
add_test(NAME windows_language
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/language.sh
        ${CMAKE_CURRENT_SOURCE_DIR}/win32/wine-run ${ZINTRA_WINE_PREFIX} $<TARGET_FILE:zintra>)
set_tests_properties(windows_language PROPERTIES LABELS windows TIMEOUT 300)
