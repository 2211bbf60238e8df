// The Qt side of a CWnd: the event filter through which a bound widget's events reach the
// wrapper's handlers, and the pointer tracking that stands in for the framework's.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/Wnd.h"

namespace platform {

struct CWnd::Impl : QObject {
    explicit Impl(CWnd* owner);
    ~Impl() override;

    BOOL Track(DWORD flags, DWORD hoverTime);
    bool DeliverInput(QEvent* event);
    // A hover or leave notification, through PreTranslateMessage to its handler.
    void Notify(UINT message);
    void Forget();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Stands the wrapper for a window that routes its own events (a dialog): it answers for the
    // window's handle and rectangles, and takes none of its events.
    static void Attach(CWnd& wnd, QWidget* window);
    static Impl& Of(CWnd& wnd) { return *wnd.impl_; }

    CWnd* owner_;
    QPointer<QWidget> hwnd_;
    bool hadMouseTracking_ = false;
    DWORD style_ = 0;
    DWORD trackFlags_ = 0;
    QTimer hoverTimer_;
    QPoint lastMousePos_;
    UINT lastMouseFlags_ = 0;
    bool passOn_ = false;
    const QEvent* redelivered_ = nullptr;  // a message changed in PreTranslateMessage, handled
    // A window the wrapper stands for without taking its events: a dialog routes its own.
    bool attachedOnly_ = false;
};

}  // namespace platform
