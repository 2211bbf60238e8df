#include "platform/EventLoop.h"

#include <QEventLoop>
#include <QTimer>

namespace platform {

struct EventLoop::Impl {
    QEventLoop loop;
};

EventLoop::EventLoop() : impl_(std::make_unique<Impl>()) {}
EventLoop::~EventLoop() = default;

void EventLoop::Run() {
    impl_->loop.exec();
}

void EventLoop::Quit() {
    impl_->loop.quit();
}

struct Timer::Impl {
    QTimer timer;
};

Timer::Timer(std::function<void()> onTimeout) : impl_(std::make_unique<Impl>()) {
    QObject::connect(&impl_->timer, &QTimer::timeout,
                     [callback = std::move(onTimeout)] { callback(); });
}

Timer::~Timer() = default;

void Timer::Start(std::chrono::milliseconds interval, bool repeat) {
    impl_->timer.setSingleShot(!repeat);
    impl_->timer.start(interval);
}

void Timer::Stop() {
    impl_->timer.stop();
}

bool Timer::IsActive() const {
    return impl_->timer.isActive();
}

}  // namespace platform
