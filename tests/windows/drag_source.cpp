// A window that a real-window test drags a link from, as a browser's address would be dragged:
// a press on it starts OLE's drag loop with the link as a link and as text, and the effect that
// the drop ended with is written to a file.
//
//   drag_source.exe LINK RESULT-FILE
#include <windows.h>

#include <ole2.h>

#include <cstdio>
#include <string>

#include "OfferedData.h"

namespace {

std::wstring link;
std::wstring resultFile;

class Source final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IDropSource) {
            *object = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) {
            return DRAGDROP_S_CANCEL;
        }
        return (keys & MK_LBUTTON) == 0 ? DRAGDROP_S_DROP : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

void WriteResult(const char* text) {
    if (FILE* out = _wfopen(resultFile.c_str(), L"w")) {
        std::fputs(text, out);
        std::fclose(out);
    }
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: {
            zintra::testing::OfferedData data;
            data.OfferWide(
                static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"UniformResourceLocatorW")),
                link);
            data.OfferWide(CF_UNICODETEXT, link);
            Source source;
            DWORD effect = DROPEFFECT_NONE;
            const HRESULT result =
                DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
            char line[64];
            std::snprintf(line, sizeof(line), "%s %lu\n",
                          result == DRAGDROP_S_DROP     ? "dropped"
                          : result == DRAGDROP_S_CANCEL ? "cancelled"
                                                        : "failed",
                          static_cast<unsigned long>(effect));
            WriteResult(line);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 3) {
        return 2;
    }
    link = argv[1];
    resultFile = argv[2];
    if (FAILED(OleInitialize(nullptr))) {
        return 1;
    }
    WNDCLASSW kind{};
    kind.lpfnWndProc = Procedure;
    kind.hInstance = instance;
    kind.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    kind.lpszClassName = L"zintra-drag-source";
    RegisterClassW(&kind);
    HWND window = CreateWindowExW(0, kind.lpszClassName, L"drag source", WS_OVERLAPPEDWINDOW, 0, 0,
                                  240, 120, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    OleUninitialize();
    return 0;
}
