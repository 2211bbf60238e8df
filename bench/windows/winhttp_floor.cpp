// The floor that zintra.exe's save is held against under Wine: the least a Windows program does
// to save a recording over WinHTTP. One synchronous GET, its body read into a 1 MB buffer and
// written to the file, which is flushed to the disk before the program ends, as zintra's save is.
//
//   winhttp_floor.exe PORT PATH FILE      (the server on 127.0.0.1)
#include <windows.h>
#include <winhttp.h>

#include <cwchar>
#include <memory>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        return 64;
    }
    const auto port = static_cast<INTERNET_PORT>(std::wcstoul(argv[1], nullptr, 10));
    HINTERNET session = WinHttpOpen(L"winhttp_floor", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    HINTERNET connection =
        session != nullptr ? WinHttpConnect(session, L"127.0.0.1", port, 0) : nullptr;
    HINTERNET request = connection != nullptr ? WinHttpOpenRequest(connection, L"GET", argv[2],
                                                                   nullptr, WINHTTP_NO_REFERER,
                                                                   WINHTTP_DEFAULT_ACCEPT_TYPES, 0)
                                              : nullptr;
    DWORD status = 0;
    DWORD statusSize = sizeof status;
    if (request == nullptr ||
        !WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                            0, 0) ||
        !WinHttpReceiveResponse(request, nullptr) ||
        !WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize,
                             WINHTTP_NO_HEADER_INDEX) ||
        status != 200) {
        return 1;
    }
    HANDLE file = CreateFileW(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    constexpr DWORD kBuffer = 1 << 20;
    const auto buffer = std::make_unique<char[]>(kBuffer);
    for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(request, buffer.get(), kBuffer, &read)) {
            return 1;
        }
        if (read == 0) {
            break;
        }
        DWORD written = 0;
        if (!WriteFile(file, buffer.get(), read, &written, nullptr) || written != read) {
            return 1;
        }
    }
    const bool flushed = FlushFileBuffers(file) != FALSE;
    CloseHandle(file);
    WinHttpCloseHandle(request);
    WinHttpCloseHandle(connection);
    WinHttpCloseHandle(session);
    return flushed ? 0 : 1;
}
