# Saving recordings: the program built for a media server of the tests' own on loopback
# (cmake/LoopbackBuild.cmake), run against that server as a user or a script runs it. The tests
# that use the fixed port take it in turns.
include(${PROJECT_SOURCE_DIR}/cmake/LoopbackBuild.cmake)

# The transfer policy alone: standard C++, no toolkit, no network.
zintra_test(test_transfer_policy SOURCES test_transfer_policy.cpp
    LIBS zintra_save zintra_link GTest::gtest_main)

# The pacing of --limit-rate, on a clock of the test's own.
zintra_test(test_rate_pacer SOURCES test_rate_pacer.cpp LIBS zintra_save GTest::gtest_main)

# The words for why a save failed, kind by kind.
zintra_test(test_save_words SOURCES test_save_words.cpp LIBS zintra_words GTest::gtest_main)

# The part file under a failure of each file call it makes, on a scratch folder: no toolkit.
zintra_test(test_part_file SOURCES test_part_file.cpp LIBS zintra_save_transfer GTest::gtest_main)

set(zintra_recording_server ${CMAKE_CURRENT_SOURCE_DIR}/save/recording_server.py)

zintra_test(test_save SOURCES test_save.cpp SaveFixture.cpp qt_gtest_main.cpp
    LIBS Qt6::Core Qt6::Widgets util
    PROPERTIES RESOURCE_LOCK zintra_loopback_port)
target_compile_definitions(test_save PRIVATE
    ZINTRA_LOOPBACK_EXE="${ZINTRA_LOOPBACK_EXE}"
    ZINTRA_LOOPBACK_PORT=${ZINTRA_LOOPBACK_PORT}
    ZINTRA_MODULE_DIR="${ZINTRA_MODULE_DIR}"
    ZINTRA_RECORDING_SERVER="${zintra_recording_server}"
    ZINTRA_SANITIZED=$<BOOL:${ZINTRA_SANITIZE}>)
add_dependencies(test_save zintra_loopback)

# The window's save, in process, against the same server on a port of its own.
zintra_test(test_save_window SOURCES test_save_window.cpp SaveFixture.cpp qt_gtest_main.cpp
    LIBS zintra_ui zintra_platform_qt Qt6::Test Qt6::Network)
target_compile_definitions(test_save_window PRIVATE
    ZINTRA_RECORDING_SERVER="${zintra_recording_server}")
