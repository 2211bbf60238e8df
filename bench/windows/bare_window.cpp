// The floor that zintra.exe's start-up is held against under Wine: a plain Win32 window with the
// main dialog's style (a popup with a system menu, no caption, no border) and client size, centred
// on the work area as the dialog is, that paints itself one colour. With --once it closes itself
// as soon as its first paint is done, for a run by hand that ends on its own.
#include <windows.h>

#include <cwchar>

namespace {

constexpr int kWidth = 393;
constexpr int kHeight = 127;
constexpr COLORREF kBackground = RGB(45, 45, 48);

bool g_closeAfterPaint = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            HBRUSH brush = CreateSolidBrush(kBackground);
            RECT client;
            GetClientRect(window, &client);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            EndPaint(window, &paint);
            if (g_closeAfterPaint) {
                PostMessageW(window, WM_CLOSE, 0, 0);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the paint covers the whole client area
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                PostMessageW(window, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    g_closeAfterPaint = std::wcsstr(commandLine, L"--once") != nullptr;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = L"zintra_bare_window";
    if (RegisterClassExW(&windowClass) == 0) {
        return 1;
    }

    // The main dialog's style, sized so that its client area is the dialog's.
    constexpr DWORD kStyle = WS_POPUP | WS_SYSMENU;
    RECT frame{0, 0, kWidth, kHeight};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;

    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", kStyle, x, y, width, height,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
