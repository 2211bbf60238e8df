#include "platform/win32/DropTarget.h"

#include <ole2.h>
#include <shellapi.h>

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
    return path;
}

std::wstring DropText(IDataObject* data) {
    static const auto kLink =
        static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocatorW"));
    if (std::wstring link = FirstLine(WideData(data, kLink)); !link.empty()) {
        return link;
    }
    if (std::wstring line = FirstLine(WideData(data, CF_UNICODETEXT)); !line.empty()) {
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
        *effect = accept_ ? (*effect & DROPEFFECT_LINK ? DROPEFFECT_LINK : DROPEFFECT_COPY)
                          : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        accept_ = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, ::DWORD, POINTL, ::DWORD* effect) override {
        const std::wstring text = data != nullptr ? DropText(data) : std::wstring();
        *effect = text.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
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

}  // namespace

bool AcceptDrops(::HWND window, std::function<void(const CString&)> onDrop) {
    // Once per thread; the program's one thread is the window's.
    static const bool oleReady = SUCCEEDED(::OleInitialize(nullptr));
    if (!oleReady || window == nullptr) {
        return false;
    }
    ::RevokeDragDrop(window);
    auto* target = new Target(std::move(onDrop));
    const bool registered = ::RegisterDragDrop(window, target) == S_OK;
    target->Release();  // the registration holds its own reference
    return registered;
}

void RefuseDrops(::HWND window) {
    if (window != nullptr) {
        ::RevokeDragDrop(window);
    }
}

}  // namespace platform::win32
