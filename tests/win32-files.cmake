# The file layer on Windows, under Wine: replacing a file with the faults Windows users meet, and
# the page through it as a press of Download writes it, its message naming the page as the user
# knows it.
zintra_test(test_atomic_file_win32 SOURCES test_atomic_file_win32.cpp
    LIBS zintra_platform_files gtest_main)
zintra_test(test_link_page_win32 SOURCES test_link_page_win32.cpp LIBS zintra_words zintra_link
    gtest_main)

# Links and faults planted from the host's side (Windows programs under Wine cannot make links).
add_executable(write_page_win32 write_page_win32.cpp)
target_link_libraries(write_page_win32 PRIVATE zintra_words zintra_link)
add_test(NAME win32_planted_links
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/planted_links_win32.sh
        ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:write_page_win32>)
set_tests_properties(win32_planted_links PROPERTIES TIMEOUT 120 LABELS windows)
