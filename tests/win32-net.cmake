# The event loop, timers and HTTP client of the Windows build, under Wine. Each test runs beside
# a recording server of its own on 127.0.0.1 (with-recording-server starts and stops it around the
# Wine run, and hands the test its port).
set(zintra_emulator_saved ${CMAKE_CROSSCOMPILING_EMULATOR})
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/win32/with-recording-server
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/http-rules.json ${zintra_emulator_saved})
zintra_test(test_win32_http SOURCES test_win32_http.cpp LIBS zintra_platform gtest_main)
set(CMAKE_CROSSCOMPILING_EMULATOR ${zintra_emulator_saved})
