// A fairer floor for zintra.exe's start-up under Wine than a bare window: a dialog made from a
// template with the same two controls (an edit box and a push button), the common controls of
// version 6 (through the same manifest as zintra.exe's) and GDI+ started, as zintra.exe starts
// them; sized to the main dialog's client area and centred, painted in its background colour.
// With --once it closes itself after its first paint.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>

namespace {

constexpr int kWidth = 393;
constexpr int kHeight = 127;
constexpr COLORREF kBackground = RGB(45, 45, 48);

// GDI+'s flat start-up call, as gdiplus.dll exports it.
struct GdiplusStartupInput {
    UINT32 version = 1;
    void* debugEventCallback = nullptr;
    BOOL suppressBackgroundThread = FALSE;
    BOOL suppressExternalCodecs = FALSE;
};
extern "C" int WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                     void* output);
extern "C" void WINAPI GdiplusShutdown(ULONG_PTR token);

bool g_closeAfterPaint = false;
HBRUSH g_background = nullptr;

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            RECT frame{0, 0, kWidth, kHeight};
            AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                               static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
            const int width = frame.right - frame.left;
            const int height = frame.bottom - frame.top;
            RECT work{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
                         work.top + (work.bottom - work.top - height) / 2, width, height,
                         SWP_NOZORDER);
            SetWindowPos(GetDlgItem(dialog, 1001), nullptr, 14, 88, 278, 23, SWP_NOZORDER);
            SetWindowPos(GetDlgItem(dialog, 1000), nullptr, 299, 86, 81, 28, SWP_NOZORDER);
            return TRUE;
        }
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(g_background);
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(dialog, &paint);
            EndPaint(dialog, &paint);
            if (g_closeAfterPaint) {
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            }
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
                EndDialog(dialog, LOWORD(wParam));
            }
            return TRUE;
        case WM_CLOSE:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    g_closeAfterPaint = std::wcsstr(commandLine, L"--once") != nullptr;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ULONG_PTR gdiplus = 0;
    const GdiplusStartupInput input;
    if (GdiplusStartup(&gdiplus, &input, nullptr) != 0) {
        return 1;
    }
    g_background = CreateSolidBrush(kBackground);
    const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(102), nullptr, DialogProc, 0);
    DeleteObject(g_background);
    GdiplusShutdown(gdiplus);
    return result == -1 ? 1 : 0;
}
