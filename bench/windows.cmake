# Benchmarks of the Windows build, run under Wine by scripts/bench: zintra.exe's start-up to its
# first paint is held against a bare Win32 window of the main dialog's size and style, watched by
# the Linux build's startup_probe, and zintra.exe's size against that window's.
add_executable(bare_window WIN32 ${CMAKE_CURRENT_LIST_DIR}/windows/bare_window.cpp)
target_link_options(bare_window PRIVATE -municode)
set_target_properties(bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
