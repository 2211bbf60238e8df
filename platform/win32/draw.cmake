# The drawing side of the Win32 backend: device contexts over GDI, pictures in DIB sections,
# decoding and drawing with GDI+, and the program's resources.
target_sources(zintra_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DCMemory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Gdiplus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Graphics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PaintContexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Resources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../ColorMatrix.cpp)
