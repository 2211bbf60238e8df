# The window's save on Windows, in process under Wine: the system menu's item, the system's folder
# dialog, the progress window, the question before replacing and the closing message, against a
# recording server of the test's own on 127.0.0.1. Its windows go to Wine's null display driver, in
# the prefix of the other window tests (tests/win32-ui.cmake).
set(zintra_save_window_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/win32/with-recording-server
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/empty-rules.json
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/wine-run-windows ${CMAKE_BINARY_DIR}/wine-prefix-windows)
zintra_test(test_save_window_win32 SOURCES test_save_window_win32.cpp
    LIBS zintra_ui zintra_platform gtest_main
    PROPERTIES RESOURCE_LOCK zintra_win32_settings)
set(CMAKE_CROSSCOMPILING_EMULATOR ${zintra_save_window_emulator})
