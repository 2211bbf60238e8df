set(zintra_ui_test_libs zintra_ui Qt6::Test)
if(TARGET zintra_res)
    list(APPEND zintra_ui_test_libs zintra_res)
endif()
zintra_test(test_ui
    SOURCES test_main_dialog.cpp test_skin.cpp test_caption_band.cpp test_download_button.cpp qt_gtest_main.cpp
    LIBS ${zintra_ui_test_libs})
