# The mark a running zintra leaves for its installer (windows/installer.sh checks it with the
# program itself running).
zintra_test(test_running_mark_win32 SOURCES test_running_mark_win32.cpp LIBS zintra_platform
    gtest_main)
