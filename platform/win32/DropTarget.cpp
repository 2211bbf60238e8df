#include "platform/win32/DropTarget.h"

#include <ole2.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <map>
#include <string>

namespace platform::win32 {

namespace {

std::wstring FirstLine(const std::wstring& text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        std::wstring line = text.substr(start, end - start);
        const auto first = line.find_first_not_of(L" \t");
        if (first != std::wstring::npos) {
            const auto last = line.find_last_not_of(L" \t");
            return line.substr(first, last - first + 1);
        }
        start = end + 1;
    }
    return {};
}

std::wstring WideData(IDataObject* data, CLIPFORMAT format) {
    FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&wanted, &medium) != S_OK) {
        return {};
    }
    std::wstring text;
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(medium.hGlobal))) {
        const std::size_t most = ::GlobalSize(medium.hGlobal) / sizeof(wchar_t);
        std::size_t length = 0;
        while (length < most && chars[length] != L'\0') {
            ++length;
        }
        text.assign(chars, length);
        ::GlobalUnlock(medium.hGlobal);
    }
    ::ReleaseStgMedium(&medium);
    return text;
}

// Text in the system's ANSI code page, from sources that offer no wide form.
std::wstring AnsiData(IDataObject* data, CLIPFORMAT format) {
    FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&wanted, &medium) != S_OK) {
        return {};
    }
    std::wstring text;
    if (const auto* bytes = static_cast<const char*>(::GlobalLock(medium.hGlobal))) {
        const std::size_t most = ::GlobalSize(medium.hGlobal);
        std::size_t length = 0;
        while (length < most && bytes[length] != '\0') {
            ++length;
        }
        const int wide =
            ::MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(length), nullptr, 0);
        text.resize(static_cast<std::size_t>(std::max(wide, 0)));
        ::MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(length), text.data(), wide);
        ::GlobalUnlock(medium.hGlobal);
    }
    ::ReleaseStgMedium(&medium);
    return text;
}

// A file dropped from Explorer: an Internet shortcut (.url) stands for its link; any other file
// for its file URL, as a file dropped on the Linux build's window is.
std::wstring FileText(const std::wstring& path) {
    const std::size_t dot = path.find_last_of(L".\\/");
    if (dot != std::wstring::npos && path[dot] == L'.' &&
        ::lstrcmpiW(path.c_str() + dot, L".url") == 0) {
        wchar_t url[4096] = {};
        ::GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", url, 4096, path.c_str());
        return FirstLine(url);
    }
    wchar_t url[4096] = {};
    ::DWORD size = 4096;
    if (::UrlCreateFromPathW(path.c_str(), url, &size, 0) == S_OK) {
        return url;
    }
    return path;
}

std::wstring FirstFile(IDataObject* data) {
    FORMATETC wanted{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&wanted, &medium) != S_OK) {
        return {};
    }
    std::wstring path;
    if (auto drop = static_cast<HDROP>(::GlobalLock(medium.hGlobal))) {
        if (::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
            path.resize(::DragQueryFileW(drop, 0, nullptr, 0) + 1);
            path.resize(::DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
        }
        ::GlobalUnlock(medium.hGlobal);
    }
    ::ReleaseStgMedium(&medium);
    return path.empty() ? path : FileText(path);
}

// The first link as its source spelled it, else the first line of the text, else the first
// file: a browser offers its address as a link and as text, and the link is the address itself.
std::wstring DropText(IDataObject* data) {
    static const auto kLink =
        static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocatorW"));
    static const auto kAnsiLink =
        static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocator"));
    if (std::wstring link = FirstLine(WideData(data, kLink)); !link.empty()) {
        return link;
    }
    if (std::wstring link = FirstLine(AnsiData(data, kAnsiLink)); !link.empty()) {
        return link;
    }
    if (std::wstring line = FirstLine(WideData(data, CF_UNICODETEXT)); !line.empty()) {
        return line;
    }
    if (std::wstring line = FirstLine(AnsiData(data, CF_TEXT)); !line.empty()) {
        return line;
    }
    return FirstFile(data);
}

class Target final : public IDropTarget {
public:
    explicit Target(std::function<void(const CString&)> onDrop) : onDrop_(std::move(onDrop)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IDropTarget) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, ::DWORD, POINTL,
                                        ::DWORD* effect) override {
        accept_ = data != nullptr && !DropText(data).empty();
        return DragOver(0, POINTL{}, effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(::DWORD, POINTL, ::DWORD* effect) override {
        // A copy of the text: the source keeps its link. A source that offers only a link gets
        // that.
        if (!accept_) {
            *effect = DROPEFFECT_NONE;
        } else if (*effect & DROPEFFECT_COPY) {
            *effect = DROPEFFECT_COPY;
        } else {
            *effect &= DROPEFFECT_LINK;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        accept_ = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, ::DWORD, POINTL, ::DWORD* effect) override {
        const std::wstring text = data != nullptr ? DropText(data) : std::wstring();
        accept_ = !text.empty();
        DragOver(0, POINTL{}, effect);
        accept_ = false;
        if (!text.empty()) {
            onDrop_(FromWide(text.c_str(), text.size()));
        }
        return S_OK;
    }

private:
    ~Target() = default;

    std::function<void(const CString&)> onDrop_;
    ULONG references_ = 1;
    bool accept_ = false;
};

// Each window's target, as registered; the registration holds the reference.
std::map<::HWND, IDropTarget*>& Registered() {
    static auto* targets = new std::map<::HWND, IDropTarget*>;
    return *targets;
}

}  // namespace

bool AcceptDrops(::HWND window, std::function<void(const CString&)> onDrop) {
    // Once per thread; the program's one thread is the window's.
    static const bool oleReady = SUCCEEDED(::OleInitialize(nullptr));
    if (!oleReady || window == nullptr) {
        return false;
    }
    RefuseDrops(window);
    auto* target = new Target(std::move(onDrop));
    const bool registered = ::RegisterDragDrop(window, target) == S_OK;
    if (registered) {
        Registered()[window] = target;
    }
    target->Release();  // the registration holds its own reference
    return registered;
}

void RefuseDrops(::HWND window) {
    if (window != nullptr) {
        Registered().erase(window);
        ::RevokeDragDrop(window);
    }
}

IDropTarget* RegisteredDropTarget(::HWND window) {
    const auto found = Registered().find(window);
    return found != Registered().end() ? found->second : nullptr;
}

}  // namespace platform::win32
