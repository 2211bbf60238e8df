/*
 * Converts text between UTF-8 and UTF-16 and puts system error codes into words. Each conversion
 * calls the system twice, first for the length and then to fill a string of that size.
 */
#include "platform/win32/Win32Types.h"

namespace platform::win32 {

std::wstring Utf8ToWstring(std::string_view utf8) {
    // The system's call fails on a length of zero, so empty text is answered here.
    if (utf8.empty()) {
        return {};
    }
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          size);
    return wide;
}

std::string WstringToUtf8(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    // The explicit length keeps a terminating NUL out of the count: the single unit U+20AC gives 3
    // bytes.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                          nullptr, nullptr);
    return utf8;
}

CString SystemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer and stores its address through the cast pointer; LocalFree
    // releases it below.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    CString text;
    if (length != 0 && buffer != nullptr) {
        text = FromWide(buffer, length);
        while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' ||
                                 text.back() == u' ' || text.back() == u'.')) {
            text.pop_back();
        }
    }
    if (buffer != nullptr) {
        ::LocalFree(buffer);
    }
    // Reached for a code without a message, or when trimming left nothing: 1234 would become
    // "error 1234".
    if (text.empty()) {
        const std::string code = std::to_string(error);
        text = u"error " + CString(code.begin(), code.end());
    }
    return text;
}

}  // namespace platform::win32
