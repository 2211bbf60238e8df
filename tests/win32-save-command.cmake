# zintra.exe --save under Wine against the tests' own media server: the Linux build's table of
# good and misbehaving answers (tests/test_save.cpp, run from the Linux build named by
# ZINTRA_HOST_BUILD_DIR), with the Windows program in place of the Linux one. The Windows program
# under test is a second build of this tree with the media host on loopback, as on Linux.
if(NOT CMAKE_HOST_UNIX)
    return()
endif()
include(${PROJECT_SOURCE_DIR}/cmake/LoopbackBuild.cmake)

set(ZINTRA_HOST_BUILD_DIR ${PROJECT_SOURCE_DIR}/build-test CACHE PATH
    "A Linux build of zintra whose tests/grab_main_window paints the main window's reference")

# The command the table starts: the loopback zintra.exe under Wine, in the unit tests' prefix.
set(zintra_save_under_wine ${CMAKE_CURRENT_BINARY_DIR}/zintra-save-under-wine)
file(GENERATE OUTPUT ${zintra_save_under_wine}
    CONTENT "#!/bin/sh\nexec '${CMAKE_CURRENT_SOURCE_DIR}/win32/wine-run' '${ZINTRA_WINE_PREFIX}' '${ZINTRA_LOOPBACK_EXE}' \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)

# Linux-only cases stay out: the part file's lock is a share mode on Windows, not flock (held
# against a second run in test_part_file_win32), and a full disk, a pipe and the memory of the
# process are the Linux program's.
set(zintra_save_filter
    "Cases/SaveTransfer.*:Save.NamesFromHostileAddressesStayInsideTheFolder:Save.NamesThatWindowsRefusesAreMadeSafeThere:Save.BatchFromStandardInput:Save.CommandLineMisuse:Save.DifferentAddressesNeverShareAFile:Save.AddressTooLongForAnAttributeStillTellsItsFileApart:Save.TextsFromTheServerAreEscaped:Save.ProgressOnATerminal:PolicyCases/SaveTransfer.*:Save.NamesThatDifferInCaseOnly:Save.AddressListsWithAByteOrderMark:Save.LimitRateHoldsTheTransferToItsRate:Save.AFolderPastTheOldPathLimit")
add_test(NAME windows_save_command
    COMMAND bash -c "[ -x \"$1\" ] || { echo \"no $1: build the Linux tests first (scripts/test)\"; exit 77; }; exec \"$@\""
        run ${ZINTRA_HOST_BUILD_DIR}/tests/test_save --gtest_filter=${zintra_save_filter})
set_tests_properties(windows_save_command PROPERTIES LABELS windows TIMEOUT 900
    SKIP_RETURN_CODE 77 RESOURCE_LOCK zintra_loopback_port
    ENVIRONMENT "ZINTRA_SAVE_TEST_PROGRAM=${zintra_save_under_wine};ZINTRA_SAVE_TEST_PORT=${ZINTRA_LOOPBACK_PORT}")
