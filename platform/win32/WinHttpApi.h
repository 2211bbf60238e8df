// WinHTTP reached through a table of its functions, loaded at the first transfer: a start of the
// program that saves nothing does not load winhttp.dll, and the program's import table stays with
// the DLLs every start needs.
#pragma once

#include <string>

#include "platform/win32/WindowsApi.h"

#include <winhttp.h>

namespace platform::win32 {

struct WinHttpApi {
    ::HMODULE module = nullptr;
    decltype(&::WinHttpOpen) Open = nullptr;
    decltype(&::WinHttpCloseHandle) CloseHandle = nullptr;
    decltype(&::WinHttpSetStatusCallback) SetStatusCallback = nullptr;
    decltype(&::WinHttpSetOption) SetOption = nullptr;
    decltype(&::WinHttpSetTimeouts) SetTimeouts = nullptr;
    decltype(&::WinHttpCrackUrl) CrackUrl = nullptr;
    decltype(&::WinHttpConnect) Connect = nullptr;
    decltype(&::WinHttpOpenRequest) OpenRequest = nullptr;
    decltype(&::WinHttpAddRequestHeaders) AddRequestHeaders = nullptr;
    decltype(&::WinHttpSendRequest) SendRequest = nullptr;
    decltype(&::WinHttpReceiveResponse) ReceiveResponse = nullptr;
    decltype(&::WinHttpQueryHeaders) QueryHeaders = nullptr;
    decltype(&::WinHttpQueryDataAvailable) QueryDataAvailable = nullptr;
    decltype(&::WinHttpReadData) ReadData = nullptr;
};

// The table, loaded once from the system folder and never unloaded (its callbacks may run until
// the process ends); null when it cannot be, and error says why.
const WinHttpApi* LoadWinHttp(std::string& error);

// What a WinHTTP error code means, for people: the system's words where it has them.
std::string WinHttpErrorText(DWORD error);

}  // namespace platform::win32
