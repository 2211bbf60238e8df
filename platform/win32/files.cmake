# The file layer on Windows: replacing the page atomically, a recording's part file, names and
# their case, the working directory, the system's words for an error, and the shell's "open".
target_sources(zintra_platform_files PRIVATE
    FileNames.cpp
    FileUrl.cpp
    win32/AtomicFile.cpp
    win32/FileNames.cpp
    win32/PartFile.cpp
    win32/FileOwner.cpp
    win32/ShellOpen.cpp)
