# Benchmarks of the Windows build, run under Wine by scripts/bench: zintra.exe's start-up to its
# first paint is held against a bare Win32 window of the main dialog's size and style, watched by
# the Linux build's startup_probe, and zintra.exe's size against that window's.
add_executable(bare_window WIN32 ${CMAKE_CURRENT_LIST_DIR}/windows/bare_window.cpp)
target_link_options(bare_window PRIVATE -municode)
set_target_properties(bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# The fairer floors under Wine: a dialog from a template with the main dialog's
# two controls, common controls 6 (through zintra.exe's own manifest) and GDI+ started, for the
# start-up and the memory; and the least WinHTTP program that saves a recording, for the save.
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/dialog_floor.rc
    ${CMAKE_CURRENT_BINARY_DIR}/dialog_floor.rc @ONLY)
add_executable(dialog_floor WIN32 ${CMAKE_CURRENT_LIST_DIR}/windows/dialog_floor.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/dialog_floor.rc)
target_link_options(dialog_floor PRIVATE -municode)
target_link_libraries(dialog_floor PRIVATE comctl32 gdiplus)
add_executable(winhttp_floor ${CMAKE_CURRENT_LIST_DIR}/windows/winhttp_floor.cpp)
target_link_options(winhttp_floor PRIVATE -municode)
target_link_libraries(winhttp_floor PRIVATE winhttp)
set_target_properties(dialog_floor winhttp_floor PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
