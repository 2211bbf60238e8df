zintra_test(test_ui
    SOURCES test_main_dialog.cpp test_skin.cpp test_caption_band.cpp test_download_button.cpp qt_gtest_main.cpp
    LIBS zintra_ui zintra_platform_qt Qt6::Test)

zintra_test(test_startup SOURCES test_startup.cpp qt_gtest_main.cpp LIBS Qt6::Core Qt6::Widgets)
target_compile_definitions(test_startup PRIVATE ZINTRA_EXE="$<TARGET_FILE:zintra>")
add_dependencies(test_startup zintra)
