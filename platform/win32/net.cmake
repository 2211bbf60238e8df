# The Win32 backend's network side: the event loop and timers that transfers run on, and the HTTP
# client over WinHTTP (loaded at the first transfer, so not linked).
target_sources(zintra_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/EventLoop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HttpClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WinHttpApi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WinHttpTransfer.cpp)
