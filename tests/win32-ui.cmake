# The boxes of saving recordings on Windows, run for real under Wine: the progress window, the
# system's folder dialog driven through its controls, the Yes/No question, and links dropped on
# the main window (whose template comes with the program's resources). They open windows, so
# they run in a prefix of their own whose windows go to Wine's null display driver.
set(zintra_win32_ui_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/win32/wine-run-windows
    ${CMAKE_BINARY_DIR}/wine-prefix-windows)
zintra_test(test_win32_ui SOURCES test_win32_ui.cpp
    LIBS zintra_ui zintra_platform gtest_main oleacc oleaut32)
set(CMAKE_CROSSCOMPILING_EMULATOR ${zintra_win32_ui_emulator})
