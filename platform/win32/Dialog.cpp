// The dialog's life: its window made from the template at the first need, initialisation and
// centring, the modal run, and the handlers' default behaviour.
#include "platform/Dialog.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "platform/App.h"
#include "platform/Modal.h"

#include "platform/win32/DialogWindow.h"
#include "platform/win32/DropTarget.h"
#include "platform/win32/ModalHook.h"
#include "platform/win32/WndImpl.h"

#include <shellapi.h>

namespace platform {

using win32::FromWin;
using win32::ToWin;

namespace {

// A function of user32 that older systems lack (the DPI of a window came with Windows 10), looked
// up at run time so that the program still starts there; null where there is none.
template <typename Function>
Function FromUser32(const char* name) {
    Function found = nullptr;
    if (::HMODULE user = ::GetModuleHandleW(L"user32.dll")) {
        if (const auto address = ::GetProcAddress(user, name)) {
            static_assert(sizeof(found) == sizeof(address));
            __builtin_memcpy(&found, &address, sizeof(address));
        }
    }
    return found;
}

// The frame as thick as the DPI makes it; the system's DPI's frame where only that is known.
void AddFrame(::RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
    using ForDpi = BOOL(WINAPI*)(::RECT*, DWORD, BOOL, DWORD, UINT);
    static const ForDpi forDpi = FromUser32<ForDpi>("AdjustWindowRectExForDpi");
    if (forDpi == nullptr || !forDpi(&rect, style, FALSE, exStyle, dpi)) {
        ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
}

// An owner-drawn button tells its owner of a second press soon after the first as a double click
// (BN_DOUBLECLICKED) and never as a click: a user who presses twice wants two presses, so that
// press reaches the button as a plain one, pushed look and click on release included.
void PressTwiceIsTwoPresses(::MSG* msg) {
    if (msg->message != WM_LBUTTONDBLCLK || msg->hwnd == nullptr) {
        return;
    }
    wchar_t name[16] = {};
    const auto style = static_cast<DWORD>(::GetWindowLongW(msg->hwnd, GWL_STYLE));
    if (::GetClassNameW(msg->hwnd, name, 16) > 0 && ::lstrcmpiW(name, L"Button") == 0 &&
        (style & BS_TYPEMASK) == BS_OWNERDRAW && (style & BS_NOTIFY) == 0) {
        msg->message = WM_LBUTTONDOWN;
    }
}

std::vector<::HWND>& ModalStack() {
    static auto* stack = new std::vector<::HWND>;
    return *stack;
}

// A template without controls, for a dialog that lays itself out: a frameless popup until the
// dialog sets its style.
struct alignas(4) EmptyTemplate {
    DLGTEMPLATE head{WS_POPUP | WS_SYSMENU, 0, 0, 0, 0, 0, 0};
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

// The owner a dialog gets when it is given none: the program's main window.
::HWND DefaultOwner(const CDialogEx* dialog) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr || app->m_pMainWnd == nullptr || app->m_pMainWnd == dialog) {
        return nullptr;
    }
    return ToWin(app->m_pMainWnd->GetSafeHwnd());
}

}  // namespace

::HWND ActiveModalWindow() {
    return ModalStack().empty() ? nullptr : ModalStack().back();
}
void PushModal(::HWND window) {
    ModalStack().push_back(window);
}
void PopModal(::HWND window) {
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), window), stack.end());
}

::HBRUSH CDialogEx::Window::SolidBrush(COLORREF color) {
    static auto* brushes = new std::map<COLORREF, ::HBRUSH>;
    auto& brush = (*brushes)[color];
    if (brush == nullptr) {
        brush = ::CreateSolidBrush(color);
    }
    return brush;
}

CDialogEx::Window::~Window() {
    if (hwnd_ != nullptr) {
        if (acceptDrops_) {
            win32::RefuseDrops(hwnd_);
        }
        ::SetWindowLongPtrW(hwnd_, DWLP_USER, 0);  // its last messages find no handlers
        ::DestroyWindow(hwnd_);
    }
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
}

::HWND CDialogEx::Window::Make() {
    ::HINSTANCE instance = ::GetModuleHandleW(nullptr);
    std::vector<unsigned char> bytes;
    if (owner_->templateId_ != 0) {
        if (::HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(owner_->templateId_),
                                            MAKEINTRESOURCEW(5) /* RT_DIALOG */)) {
            const DWORD size = ::SizeofResource(instance, found);
            const void* data = ::LockResource(::LoadResource(instance, found));
            if (data != nullptr && size >= sizeof(DLGTEMPLATE)) {
                bytes.assign(static_cast<const unsigned char*>(data),
                             static_cast<const unsigned char*>(data) + size);
            }
        }
    }
    if (bytes.empty()) {
        const EmptyTemplate empty;
        bytes.assign(reinterpret_cast<const unsigned char*>(&empty),
                     reinterpret_cast<const unsigned char*>(&empty) + sizeof(empty));
    }
    // The window shows when the dialog runs, not when it is made, whatever the template says.
    const bool extended = bytes.size() >= 16 && bytes[2] == 0xFF && bytes[3] == 0xFF;
    const std::size_t styleAt = extended ? 12 : 0;
    DWORD style = 0;
    std::memcpy(&style, bytes.data() + styleAt, sizeof(style));
    style &= ~static_cast<DWORD>(WS_VISIBLE);
    std::memcpy(bytes.data() + styleAt, &style, sizeof(style));

    // Kept 4-byte aligned, as the dialog manager wants the template.
    std::vector<DWORD> aligned((bytes.size() + 3) / 4);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    ::HWND owner = DefaultOwner(owner_);
    hwnd_ =
        ::CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(aligned.data()),
                                     owner, Procedure, reinterpret_cast<LPARAM>(this));
    if (hwnd_ == nullptr) {
        return nullptr;
    }
    CWnd::Impl::Attach(*owner_, hwnd_);
    // A dialog lays itself out again when its DPI changes (WM_DPICHANGED): the dialog manager's
    // own scaling of fonts and sizes, where the system has it, would come first and then be
    // scaled again.
    using DpiChangeBehavior =
        BOOL(WINAPI*)(::HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
    static const DpiChangeBehavior behavior =
        FromUser32<DpiChangeBehavior>("SetDialogDpiChangeBehavior");
    if (behavior != nullptr) {
        behavior(hwnd_, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
    }
    if (::HFONT made = Font();
        made != nullptr && ::GetObjectW(made, sizeof(fontShape_), &fontShape_) != 0) {
        fontDpi_ = owner_->GetDpi();
    }
    return hwnd_;
}

::HWND CDialogEx::Window::TakeChild(int id) {
    if (hwnd_ == nullptr) {
        return nullptr;
    }
    for (::HWND child = ::GetWindow(hwnd_, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int childId = ::GetDlgCtrlID(child);
        const bool same = childId == id || (childId & 0xFFFF) == (id & 0xFFFF);
        if (same && std::find(taken_.begin(), taken_.end(), child) == taken_.end()) {
            taken_.push_back(child);
            return child;
        }
    }
    return nullptr;
}

::HFONT CDialogEx::Window::Font() const {
    if (font_ != nullptr) {
        return font_;
    }
    return hwnd_ != nullptr ? reinterpret_cast<::HFONT>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0))
                            : nullptr;
}

CDialogEx::CDialogEx(CWnd* parent) : window_(new Window(this)) {
    // The window is made when it is first asked for: by then a dialog of a template has named it.
    CWnd::Impl::Of(*this).create = [this, parent] {
        Window* window = window_;
        if (window == nullptr || window->Make() == nullptr) {
            return;
        }
        if (parent != nullptr && parent->GetSafeHwnd() != nullptr) {
            ::SetWindowLongPtrW(window->Hwnd(), GWLP_HWNDPARENT,
                                reinterpret_cast<LONG_PTR>(ToWin(parent->GetSafeHwnd())));
        }
    };
}

CDialogEx::~CDialogEx() {
    systemMenu_.reset();
    UnsubclassWindow();
    delete std::exchange(window_, nullptr);
}

void CDialogEx::Create() {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    if (hwnd == nullptr || window_->initialised_) {
        return;
    }
    window_->initialised_ = true;
    if (::GetWindow(hwnd, GW_OWNER) == nullptr) {
        if (::HWND owner = DefaultOwner(this)) {
            ::SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
        }
    }
    const BOOL focusFirst = OnInitDialog();

    // Centred over the owner, or in the primary monitor's work area, and kept inside that area.
    ::RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::RECT around = work;
    if (::HWND owner = ::GetWindow(hwnd, GW_OWNER); owner != nullptr && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &around);
    }
    ::RECT own{};
    ::GetWindowRect(hwnd, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    int x = (around.left + around.right - width) / 2;
    int y = (around.top + around.bottom - height) / 2;
    x = std::clamp(x, static_cast<int>(work.left),
                   std::max(static_cast<int>(work.left), static_cast<int>(work.right) - width));
    y = std::clamp(y, static_cast<int>(work.top),
                   std::max(static_cast<int>(work.top), static_cast<int>(work.bottom) - height));
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(hwnd, SW_SHOW);
    ::UpdateWindow(hwnd);
    if (focusFirst) {
        if (::HWND first = ::GetNextDlgTabItem(hwnd, nullptr, FALSE)) {
            ::SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
        }
    }
}

INT_PTR CDialogEx::DoModal() {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    if (hwnd == nullptr) {
        return -1;
    }
    window_->ended_ = false;
    window_->result_ = IDCANCEL;
    // The owner takes no input while the dialog runs.
    ::HWND owner = ::GetWindow(hwnd, GW_OWNER);
    const bool disableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (disableOwner) {
        ::EnableWindow(owner, FALSE);
    }
    PushModal(hwnd);
    if (window_->initialised_) {
        ::ShowWindow(hwnd, SW_SHOW);
    } else {
        Create();
    }
    if (const ModalHook hook = win32::CurrentModalHook()) {
        hook(FromWin(hwnd));
        if (window_ != nullptr && !window_->ended_) {
            EndDialog(IDCANCEL);
        }
    }
    ::MSG msg{};
    while (window_ != nullptr && !window_->ended_) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            if (got == 0) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
            }
            break;
        }
        PressTwiceIsTwoPresses(&msg);
        if (!::IsDialogMessageW(hwnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    PopModal(hwnd);
    if (disableOwner) {
        // Enabled before the dialog hides, so that the activation goes back to the owner.
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    ::ShowWindow(hwnd, SW_HIDE);
    return window_ != nullptr ? window_->result_ : IDCANCEL;
}

void CDialogEx::EndDialog(INT_PTR result) {
    if (window_ == nullptr) {
        return;
    }
    window_->result_ = result;
    window_->ended_ = true;
    if (::HWND hwnd = window_->Hwnd()) {
        ::PostMessageW(hwnd, WM_NULL, 0, 0);  // wakes the modal loop
    }
}

void CDialogEx::SetDialogStyle(DWORD style) {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    if (hwnd == nullptr) {
        return;
    }
    const DWORD kept = static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE)) & WS_VISIBLE;
    ::SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style | kept));
    if (style & DS_MODALFRAME) {
        const LONG ex = ::GetWindowLongW(hwnd, GWL_EXSTYLE);
        ::SetWindowLongW(hwnd, GWL_EXSTYLE, ex | WS_EX_DLGMODALFRAME);
    }
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CDialogEx::MoveWindow(const CRect& rect, BOOL repaint) {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    if (hwnd == nullptr) {
        return;
    }
    // The rectangle is the client area, as the template's size is; a frame adds to it, as thick
    // as the window's DPI makes it.
    ::RECT outer = ToWin(rect);
    AddFrame(outer, static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE)),
             static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_EXSTYLE)), GetDpi());
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    if (window_->initialised_ && !window_->keepPlace_) {
        ::MoveWindow(hwnd, rect.left, rect.top, width, height, repaint);
    } else {
        ::SetWindowPos(hwnd, nullptr, 0, 0, width, height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

namespace {

int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, ::DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool HasFace(::HDC dc, const CString& face) {
    if (face.empty() || face.size() >= LF_FACESIZE) {
        return false;
    }
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(wanted.lfFaceName, face.c_str(), face.size() * sizeof(wchar_t));
    bool found = false;
    ::EnumFontFamiliesExW(dc, &wanted, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

void CDialogEx::SetFont(const std::vector<CString>& faces, int pointSize) {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    if (hwnd == nullptr) {
        return;
    }
    // The first face the system has; with none of them the template's font stays. Its size
    // follows the DPI of the window's own monitor.
    ::HDC screen = ::GetDC(nullptr);
    const int dpi = static_cast<int>(GetDpi());
    CString chosen;
    for (const CString& face : faces) {
        if (HasFace(screen, face)) {
            chosen = face;
            break;
        }
    }
    ::ReleaseDC(nullptr, screen);
    if (chosen.empty()) {
        return;
    }
    LOGFONTW font{};
    font.lfHeight = -::MulDiv(pointSize, dpi, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    std::memcpy(font.lfFaceName, chosen.c_str(), chosen.size() * sizeof(wchar_t));
    ::HFONT made = ::CreateFontIndirectW(&font);
    if (made == nullptr) {
        return;
    }
    window_->fontShape_ = font;
    window_->fontDpi_ = static_cast<UINT>(dpi);
    window_->UseFont(made);
}

void CDialogEx::DragAcceptFiles(BOOL accept) {
    window_->acceptDrops_ = accept != FALSE;
    ::HWND hwnd = ToWin(GetSafeHwnd());
    if (hwnd == nullptr) {
        return;
    }
    // Links and text come by OLE drag and drop; the shell's plain file drop stays for where OLE
    // is not to be had.
    ::DragAcceptFiles(hwnd, accept);
    if (accept) {
        win32::AcceptDrops(hwnd, [this](const CString& text) { OnDropText(text); });
    } else {
        win32::RefuseDrops(hwnd);
    }
}

void CDialogEx::SetIcon(HICON icon, BOOL bigIcon) {
    if (::HWND hwnd = ToWin(GetSafeHwnd())) {
        ::SendMessageW(hwnd, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL,
                       reinterpret_cast<LPARAM>(ToWin(icon)));
    }
}

BOOL CDialogEx::IsIconic() const {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    return hwnd != nullptr && ::IsIconic(hwnd) ? TRUE : FALSE;
}

CRect CDialogEx::GetClientRect() const {
    return CWnd::GetClientRect();
}

CRect CDialogEx::GetWindowRect() const {
    return CWnd::GetWindowRect();
}

CPoint CDialogEx::ScreenToClient(const CPoint& screenPoint) const {
    ::POINT p = ToWin(screenPoint);
    if (::HWND hwnd = ToWin(GetSafeHwnd())) {
        ::ScreenToClient(hwnd, &p);
    }
    return FromWin(p);
}

CPoint CDialogEx::ClientToScreen(const CPoint& clientPoint) const {
    ::POINT p = ToWin(clientPoint);
    if (::HWND hwnd = ToWin(GetSafeHwnd())) {
        ::ClientToScreen(hwnd, &p);
    }
    return FromWin(p);
}

void CDialogEx::Window::ScaleFont(UINT dpi) {
    if (fontDpi_ == 0 || dpi == 0) {
        return;
    }
    LOGFONTW font = fontShape_;
    font.lfHeight = ::MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(fontDpi_));
    font.lfWidth = ::MulDiv(font.lfWidth, static_cast<int>(dpi), static_cast<int>(fontDpi_));
    ::HFONT made = ::CreateFontIndirectW(&font);
    if (made == nullptr) {
        return;
    }
    UseFont(made);
}

void CDialogEx::Window::UseFont(::HFONT made) {
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    for (::HWND child = ::GetWindow(hwnd_, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    }
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
    font_ = made;
}

UINT CDialogEx::GetDpi() const {
    // The DPI the system named in its last change is the window's from then on: the font and
    // the layout follow that one word together.
    if (window_ != nullptr && window_->dpiSaid_ > 0) {
        return window_->dpiSaid_;
    }
    // Systems before Windows 10 have no DPI of a window, only the system's.
    using DpiForWindow = UINT(WINAPI*)(::HWND);
    static const DpiForWindow dpiForWindow = FromUser32<DpiForWindow>("GetDpiForWindow");
    if (::HWND hwnd = ToWin(GetSafeHwnd()); hwnd != nullptr && dpiForWindow != nullptr) {
        if (const UINT dpi = dpiForWindow(hwnd); dpi > 0) {
            return dpi;
        }
    }
    ::HDC screen = ::GetDC(nullptr);
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

bool CDialogEx::IsMoving() const {
    return window_ != nullptr && window_->moving_;
}

CMenu* CDialogEx::GetSystemMenu(BOOL revert) {
    ::HWND hwnd = ToWin(GetSafeHwnd());
    if (hwnd == nullptr) {
        return nullptr;
    }
    if (revert) {
        ::GetSystemMenu(hwnd, TRUE);
        systemMenu_.reset();
        return nullptr;
    }
    if (::GetSystemMenu(hwnd, FALSE) == nullptr) {
        return nullptr;  // a window without WS_SYSMENU has none
    }
    if (systemMenu_ == nullptr) {
        systemMenu_ = std::make_unique<CMenu>(FromWin(hwnd));
    }
    return systemMenu_.get();
}

void CDialogEx::ShowSystemMenu(const CPoint& screenPoint) {
    CMenu* menu = GetSystemMenu(FALSE);
    if (menu == nullptr) {
        return;
    }
    if (const UINT chosen = menu->TrackPopupMenu(screenPoint); chosen != 0) {
        // As the system's own menu does: the choice arrives as a system command.
        ::SendMessageW(ToWin(GetSafeHwnd()), WM_SYSCOMMAND, chosen, 0);
    }
}

void CDialogEx::OnSysCommand(UINT id, LPARAM lParam) {
    if (window_ != nullptr && window_->message_ == WM_SYSCOMMAND) {
        Default();
        return;
    }
    // Called outside the message: the system's handling straight away.
    if (::HWND hwnd = ToWin(GetSafeHwnd())) {
        ::DefWindowProcW(hwnd, WM_SYSCOMMAND, id, lParam);
    }
}

BOOL CDialogEx::OnEraseBkgnd(CDC* dc) {
    dc->FillSolidRect(GetClientRect(), ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CDialogEx::OnNcPaint() {
    Default();
}

void CDialogEx::OnPaint() {
    CPaintDC dc(this);
}

HBRUSH CDialogEx::OnCtlColor(CDC* dc, HWND control, UINT kind) {
    // A control with a wrapper of its own answers for itself first.
    if (CWnd* wnd = CWnd::FromHandlePermanent(control); wnd != nullptr && wnd != this) {
        if (const HBRUSH reflected = wnd->CtlColor(dc, kind)) {
            return reflected;
        }
    }
    const bool field = kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX;
    const COLORREF ground = ::GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE);
    dc->SetTextColor(::GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    dc->SetBkColor(ground);
    defaultBrush_.CreateSolidBrush(ground);
    return &defaultBrush_;
}

void CDialogEx::OnDrawItem(int, DRAWITEMSTRUCT* item) {
    if (auto* button = dynamic_cast<CButton*>(CWnd::FromHandlePermanent(item->hwndItem))) {
        button->DrawItem(item);
    }
}
void CDialogEx::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CDialogEx::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CDialogEx::OnContextMenu(HWND, CPoint) {
    Default();
}
void CDialogEx::OnDropText(const CString&) {}

void CDialogEx::Default() {
    if (window_ != nullptr) {
        window_->passOn_ = true;
    }
}

}  // namespace platform
