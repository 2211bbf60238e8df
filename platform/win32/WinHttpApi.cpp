// Win32Types.h first: it brings the platform's types before the system's macros.
#include "platform/win32/Win32Types.h"

#include "platform/win32/WinHttpApi.h"

namespace platform::win32 {

namespace {

template <typename Function>
bool Resolve(::HMODULE module, const char* name, Function& function, std::string& missing) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    if (function == nullptr && missing.empty()) {
        missing = name;
    }
    return function != nullptr;
}

struct Loaded {
    WinHttpApi api;
    std::string error;  // why there is none
};

// Words of our own for the errors a transfer meets most, where the system has none (Wine's
// winhttp.dll carries no message table).
const char* KnownText(DWORD error) {
    switch (error) {
        case ERROR_WINHTTP_TIMEOUT:
            return "The operation timed out";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return "The server name could not be resolved";
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return "The connection to the server could not be made";
        case ERROR_WINHTTP_CONNECTION_ERROR:
            return "The connection with the server was reset or closed";
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            return "The server's answer could not be understood";
        case ERROR_WINHTTP_INVALID_URL:
            return "The address is not valid";
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            return "The address's scheme is not HTTP or HTTPS";
        case ERROR_WINHTTP_SECURE_FAILURE:
            return "The secure connection to the server failed";
        case ERROR_WINHTTP_OPERATION_CANCELLED:
            return "The operation was cancelled";
        default:
            return nullptr;
    }
}

}  // namespace

const WinHttpApi* LoadWinHttp(std::string& error) {
    static const Loaded loaded = [] {
        Loaded result;
        // From the system folder only, so that no winhttp.dll beside the program is taken.
        ::HMODULE module = ::LoadLibraryExW(L"winhttp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module == nullptr) {
            result.error =
                "winhttp.dll: " + WstringToUtf8(ToWstring(SystemMessage(::GetLastError())));
            return result;
        }
        WinHttpApi& api = result.api;
        std::string missing;
        Resolve(module, "WinHttpOpen", api.Open, missing);
        Resolve(module, "WinHttpCloseHandle", api.CloseHandle, missing);
        Resolve(module, "WinHttpSetStatusCallback", api.SetStatusCallback, missing);
        Resolve(module, "WinHttpSetOption", api.SetOption, missing);
        Resolve(module, "WinHttpSetTimeouts", api.SetTimeouts, missing);
        Resolve(module, "WinHttpCrackUrl", api.CrackUrl, missing);
        Resolve(module, "WinHttpConnect", api.Connect, missing);
        Resolve(module, "WinHttpOpenRequest", api.OpenRequest, missing);
        Resolve(module, "WinHttpAddRequestHeaders", api.AddRequestHeaders, missing);
        Resolve(module, "WinHttpSendRequest", api.SendRequest, missing);
        Resolve(module, "WinHttpReceiveResponse", api.ReceiveResponse, missing);
        Resolve(module, "WinHttpQueryHeaders", api.QueryHeaders, missing);
        Resolve(module, "WinHttpQueryDataAvailable", api.QueryDataAvailable, missing);
        Resolve(module, "WinHttpReadData", api.ReadData, missing);
        if (!missing.empty()) {
            result.error = "winhttp.dll has no " + missing;
            return result;
        }
        api.module = module;
        return result;
    }();
    if (loaded.api.module == nullptr) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

std::string WinHttpErrorText(DWORD error) {
    std::string error2;
    const WinHttpApi* api = LoadWinHttp(error2);
    wchar_t* buffer = nullptr;
    DWORD length = 0;
    if (api != nullptr && error >= WINHTTP_ERROR_BASE && error <= WINHTTP_ERROR_LAST) {
        length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  api->module, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0,
                                  nullptr);
    }
    std::string text;
    if (length != 0 && buffer != nullptr) {
        text = WstringToUtf8(std::wstring_view(buffer, length));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                                 text.back() == '.')) {
            text.pop_back();
        }
    }
    if (buffer != nullptr) {
        ::LocalFree(buffer);
    }
    if (text.empty()) {
        if (const char* known = KnownText(error)) {
            text = known;
        } else if (error < WINHTTP_ERROR_BASE || error > WINHTTP_ERROR_LAST) {
            text = WstringToUtf8(ToWstring(SystemMessage(error)));
        } else {
            text = "WinHTTP error";
        }
    }
    return text + " (" + std::to_string(error) + ")";
}

}  // namespace platform::win32
