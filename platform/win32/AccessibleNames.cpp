// The control's accessible object is the system's (CreateStdAccessibleObject), wrapped: every
// call goes to it but the name and the description of the control itself. oleacc.dll is loaded
// when a reader first asks, so that a start with no reader running loads nothing more.
#include "platform/win32/AccessibleNames.h"

#include <map>
#include <utility>

#include <commctrl.h>
#include <oleacc.h>

namespace platform::win32 {
namespace {

struct Texts {
    std::wstring name;
    std::wstring description;
};

// Only the window's thread reads and writes it, as only it gets the window's messages.
std::map<::HWND, Texts>& Named() {
    static std::map<::HWND, Texts> named;
    return named;
}

using CreateStdAccessibleObjectCall = HRESULT(WINAPI*)(::HWND, LONG, REFIID, void**);
using LresultFromObjectCall = LRESULT(WINAPI*)(REFIID, WPARAM, IUnknown*);

struct Oleacc {
    CreateStdAccessibleObjectCall createStd = nullptr;
    LresultFromObjectCall lresultFromObject = nullptr;
};

const Oleacc& LoadOleacc() {
    static const Oleacc calls = [] {
        Oleacc loaded;
        if (::HMODULE module =
                ::LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            loaded.createStd = reinterpret_cast<CreateStdAccessibleObjectCall>(
                reinterpret_cast<void*>(::GetProcAddress(module, "CreateStdAccessibleObject")));
            loaded.lresultFromObject = reinterpret_cast<LresultFromObjectCall>(
                reinterpret_cast<void*>(::GetProcAddress(module, "LresultFromObject")));
        }
        return loaded;
    }();
    return calls;
}

bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

HRESULT Give(const std::wstring& text, BSTR* out) {
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The system's object with our name and description. Interfaces other than IAccessible and its
// bases are the system object's own.
class NamedAccessible final : public IAccessible {
public:
    NamedAccessible(IAccessible* inner, Texts texts) : inner_(inner), texts_(std::move(texts)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return inner_->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return inner_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return inner_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* badArgument) override {
        return inner_->Invoke(id, iid, locale, flags, params, result, exception, badArgument);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (IsSelf(child) && !texts_.name.empty()) {
            return Give(texts_.name, name);
        }
        return inner_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (IsSelf(child) && !texts_.description.empty()) {
            return Give(texts_.description, description);
        }
        return inner_->get_accDescription(child, description);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return inner_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return inner_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return inner_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return inner_->get_accFocus(focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return inner_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return inner_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return inner_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return inner_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    ~NamedAccessible() { inner_->Release(); }

    IAccessible* inner_;
    Texts texts_;
    ULONG references_ = 1;
};

constexpr UINT_PTR kSubclassId = 0x7A6E;  // the program's own, beside the edit box's border

LRESULT CALLBACK AnswerReaders(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        const auto found = Named().find(hwnd);
        const Oleacc& oleacc = LoadOleacc();
        IAccessible* system = nullptr;
        if (found != Named().end() && oleacc.createStd != nullptr &&
            oleacc.lresultFromObject != nullptr &&
            SUCCEEDED(oleacc.createStd(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&system))) &&
            system != nullptr) {
            auto* named = new NamedAccessible(system, found->second);
            const LRESULT result = oleacc.lresultFromObject(__uuidof(IAccessible), wParam, named);
            named->Release();
            return result;
        }
    }
    if (message == WM_NCDESTROY) {
        Named().erase(hwnd);
        ::RemoveWindowSubclass(hwnd, AnswerReaders, kSubclassId);
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

Texts& TextsOf(::HWND control) {
    const auto [at, added] = Named().try_emplace(control);
    if (added) {
        ::SetWindowSubclass(control, AnswerReaders, kSubclassId, 0);
    }
    return at->second;
}

}  // namespace

void SetAccessibleName(::HWND control, std::wstring name) {
    if (control != nullptr) {
        TextsOf(control).name = std::move(name);
    }
}

void SetAccessibleDescription(::HWND control, std::wstring description) {
    if (control != nullptr) {
        TextsOf(control).description = std::move(description);
    }
}

}  // namespace platform::win32
