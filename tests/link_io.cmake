# The page file on a real file system, and the command line run as its own process.
zintra_test(test_link_page SOURCES test_link_page.cpp LIBS zintra_words zintra_link GTest::gtest_main)

zintra_test(test_cli SOURCES test_cli.cpp qt_gtest_main.cpp LIBS Qt6::Core Qt6::Widgets)
target_compile_definitions(test_cli PRIVATE ZINTRA_EXE="$<TARGET_FILE:zintra>")
add_dependencies(test_cli zintra)

# A long session's worth of presses in one process, with the real page writer.
zintra_test(test_soak SOURCES test_soak.cpp qt_gtest_main.cpp
    LIBS zintra_words zintra_link zintra_link_opener Qt6::Widgets)

# The command line's own pieces: what reaches the terminal, the option parser, the input lines.
zintra_test(test_terminal SOURCES test_terminal.cpp LIBS zintra_cli GTest::gtest_main)

# The table of options against the man page and the completions made from it.
zintra_test(test_options SOURCES test_options.cpp LIBS zintra_cli GTest::gtest_main)
target_compile_definitions(test_options PRIVATE ZINTRA_EXE="$<TARGET_FILE:zintra>"
    ZINTRA_MAN_PAGE="${PROJECT_SOURCE_DIR}/packaging/zintra.1")
add_dependencies(test_options zintra)
