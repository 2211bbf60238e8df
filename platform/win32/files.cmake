# The file layer on Windows: replacing the page atomically, the working directory, the system's
# words for an error, and the shell's "open".
target_sources(zintra_platform_files PRIVATE
    FileUrl.cpp
    win32/AtomicFile.cpp
    win32/ShellOpen.cpp)
