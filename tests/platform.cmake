# The platform layer's own pieces that are not seen through a window: the child process that
# opens a page, and replacing a file atomically.
zintra_test(test_platform SOURCES test_child_process.cpp test_atomic_file.cpp qt_gtest_main.cpp
    LIBS zintra_platform)
