# The part file a recording is written to on Windows, under Wine: the bytes under the final name,
# a second transfer turned away, a name taken meanwhile, a folder in the way, a resume, and a
# failure of each Windows call. Built from its source where the transfer library is not (saving
# is not switched on for Windows yet), so that it is tried all the same.
if(TARGET zintra_save_transfer)
    zintra_test(test_part_file_win32 SOURCES test_part_file_win32.cpp
        LIBS zintra_save_transfer zintra_platform_files gtest_main)
else()
    zintra_test(test_part_file_win32
        SOURCES test_part_file_win32.cpp ${PROJECT_SOURCE_DIR}/save/PartFile.cpp
            ${PROJECT_SOURCE_DIR}/save/PartRecordFile.cpp
        LIBS zintra_save zintra_platform_files gtest_main)
endif()
