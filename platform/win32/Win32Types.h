// The platform's own types and the Windows API's, converted at the backend's edge. The platform's
// handles stand for the system's: an HWND of the program is the window's HWND, an HICON the icon's,
// an HDC the device context's; only the type changes. Include after every platform/ header.
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

#include "platform/win32/WindowsApi.h"

namespace platform::win32 {

inline ::HWND ToWin(HWND window) {
    return reinterpret_cast<::HWND>(window);
}
inline HWND FromWin(::HWND window) {
    return reinterpret_cast<HWND>(window);
}
inline ::HICON ToWin(HICON icon) {
    return reinterpret_cast<::HICON>(icon);
}
inline HICON FromWin(::HICON icon) {
    return reinterpret_cast<HICON>(icon);
}
inline ::HDC ToWin(HDC dc) {
    return reinterpret_cast<::HDC>(dc);
}
inline HDC FromWin(::HDC dc) {
    return reinterpret_cast<HDC>(dc);
}

inline ::RECT ToWin(const CRect& r) {
    return ::RECT{r.left, r.top, r.right, r.bottom};
}
inline CRect FromWin(const ::RECT& r) {
    return CRect(r.left, r.top, r.right, r.bottom);
}
inline ::POINT ToWin(const CPoint& p) {
    return ::POINT{p.x, p.y};
}
inline CPoint FromWin(const ::POINT& p) {
    return CPoint(p.x, p.y);
}

// Text: CString is UTF-16, as the wide API's text is; wchar_t has 16 bits on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline const wchar_t* Wide(const CString& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline CString FromWide(const wchar_t* text) {
    return text ? CString(reinterpret_cast<const char16_t*>(text)) : CString();
}
inline CString FromWide(const wchar_t* text, std::size_t length) {
    return CString(reinterpret_cast<const char16_t*>(text), length);
}
inline std::wstring ToWstring(const CString& text) {
    return std::wstring(Wide(text), text.size());
}

// UTF-8 to and from the wide API's UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring Utf8ToWstring(std::string_view utf8);
std::string WstringToUtf8(std::wstring_view wide);

// The system's words for an error code of GetLastError, in the user's language where the system
// has them, without the trailing line break.
CString SystemMessage(DWORD error);

}  // namespace platform::win32
