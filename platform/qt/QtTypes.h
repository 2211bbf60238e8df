// The platform's value types as Qt's, and back, for the Qt backend and the tests that look
// behind it. Nothing above platform/ includes this.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "platform/WinTypes.h"

namespace platform {

inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

inline QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
inline CRect FromQRect(const QRect& r) {
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

inline QPoint ToQPoint(const CPoint& p) {
    return QPoint(p.x, p.y);
}
inline CPoint FromQPoint(const QPoint& p) {
    return CPoint(p.x(), p.y());
}

inline QSize ToQSize(const CSize& s) {
    return QSize(s.cx, s.cy);
}

inline QString ToQString(const CString& text) {
    return QString::fromStdU16String(text);
}
inline CString FromQString(const QString& text) {
    return text.toStdU16String();
}

// On Qt a window handle is the widget itself.
inline QWidget* ToWidget(HWND window) {
    return reinterpret_cast<QWidget*>(window);
}
inline HWND ToHwnd(const QWidget* widget) {
    return reinterpret_cast<HWND>(const_cast<QWidget*>(widget));
}

}  // namespace platform
