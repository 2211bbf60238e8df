// The paint contexts of a window: the pass under way, the whole window during it, and a picture
// of the client area.
#include <algorithm>
#include <utility>
#include <vector>

#include <QRegion>
#include <QWidget>

#include "platform/Dialog.h"
#include "platform/qt/DCQt.h"
#include "platform/qt/PaintPass.h"
#include "platform/qt/QtTypes.h"

namespace platform {

namespace {

// The open passes, innermost last. Paint events run on the one GUI thread.
std::vector<std::pair<HWND, QPainter*>>& OpenPasses() {
    // The painters are borrowed: whoever opens a pass must end it before its painter goes.
    static std::vector<std::pair<HWND, QPainter*>> passes;
    return passes;
}

HWND HandleOf(CDialogEx* window) {
    return window != nullptr ? window->GetSafeHwnd() : nullptr;
}

}  // namespace

QPainter* CurrentPaintPainter(HWND window) {
    // Searched from the back, so a window painted again inside its own pass gets the inner
    // painter.
    const auto& passes = OpenPasses();
    const auto found = std::find_if(passes.rbegin(), passes.rend(),
                                    [window](const auto& pass) { return pass.first == window; });
    return found != passes.rend() ? found->second : nullptr;
}

void SetCurrentPaintPainter(HWND window, QPainter* painter) {
    auto& passes = OpenPasses();
    if (painter != nullptr) {
        passes.emplace_back(window, painter);
        return;
    }
    const auto found = std::find_if(passes.rbegin(), passes.rend(),
                                    [window](const auto& pass) { return pass.first == window; });
    if (found != passes.rend()) {
        // A reverse iterator's base() lies one past its element, hence the step. With passes A, B,
        // A, ending A finds the last one, and the stepped base points at index 2, leaving A, B.
        passes.erase(std::next(found).base());
    }
}

// Outside a pass on the window the lookup gives null, so there is no painter to draw with.
CPaintDC::CPaintDC(HWND window) : CDC(ToHdc(CurrentPaintPainter(window))) {}

CPaintDC::CPaintDC(CDialogEx* window) : CPaintDC(HandleOf(window)) {}

// Lifts the paint event's clipping for as long as this context lives. The flag makes the
// destructor restore only what was saved here; the context must go before the pass ends, as the
// painter belongs to the pass.
CWindowDC::CWindowDC(HWND window) : CDC(ToHdc(CurrentPaintPainter(window))) {
    if (QPainter* painter = ToPainter(GetSafeHdc()); painter != nullptr) {
        painter->save();
        painter->setClipping(false);
        unclipped_ = true;
    }
}

CWindowDC::CWindowDC(CDialogEx* window) : CWindowDC(HandleOf(window)) {}

CWindowDC::~CWindowDC() {
    if (unclipped_) {
        ToPainter(GetSafeHdc())->restore();
    }
}

// Drawing here lands in the context's own picture, not on the screen. The window is first rendered
// into it with its background but without its child widgets, since DrawChildren is not among the
// flags. With no window or no bitmap, nothing is rendered.
CClientDC::CClientDC(HWND handle) {
    CreateCompatibleDC(nullptr);
    QWidget* window = ToWidget(handle);
    if (window == nullptr ||
        !picture_.CreateCompatibleBitmap(this, window->width(), window->height())) {
        return;
    }
    SelectObject(&picture_);
    if (IsValid()) {
        window->render(ToPainter(GetSafeHdc()), QPoint(), QRegion(window->rect()),
                       QWidget::DrawWindowBackground);
    }
}

}  // namespace platform
