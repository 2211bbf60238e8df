# The platform layer's own pieces that are not seen through a window: the child process that
# opens a page, replacing a file atomically, and the progress window's ends.
zintra_test(test_platform SOURCES test_child_process.cpp test_atomic_file.cpp test_progress_dlg.cpp
    qt_gtest_main.cpp
    LIBS zintra_platform_qt)

# Qt's own dialogs in the user's language: a Korean session, whatever the machine's.
zintra_test(test_qt_language SOURCES test_qt_language.cpp
    LIBS zintra_platform Qt6::Widgets)
