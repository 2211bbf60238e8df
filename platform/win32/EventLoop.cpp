// The event loop and timers over the thread's message queue. Timers are WM_TIMER messages of a
// message-only window of the thread's own, so that every loop that dispatches the thread's
// messages runs them: this loop, and the modal loops of dialogs, message boxes and the progress
// window alike (a thread message would be lost in those). Each start of a timer takes an id never
// used before, so that a WM_TIMER still queued for a stopped or destroyed timer finds no one.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/EventLoop.h"

#include "platform/win32/WindowsApi.h"

namespace platform {

namespace {

struct TimerState {
    std::shared_ptr<std::function<void()>> callback;
    UINT_PTR id = 0;  // 0 while stopped
    bool repeat = false;
};

// A timer of 0 ms that fires once comes as this message, at the next turn of the loop, where
// WM_TIMER would wait for the system's shortest interval.
constexpr ::UINT kFireSoon = WM_APP + 1;

// The thread's timers by id, and the window their messages come to.
struct TimerWindow {
    ::HWND window = nullptr;
    std::unordered_map<UINT_PTR, TimerState*> timers;
    UINT_PTR lastId = 0;

    ~TimerWindow() {
        if (window != nullptr) {
            ::DestroyWindow(window);
        }
    }
};

thread_local TimerWindow t_timers;

void Fire(UINT_PTR id) {
    const auto found = t_timers.timers.find(id);
    if (found == t_timers.timers.end()) {
        return;  // stopped or gone since the message was queued
    }
    TimerState& timer = *found->second;
    // The callback may destroy its timer: it runs from a reference of its own.
    const std::shared_ptr<std::function<void()>> callback = timer.callback;
    if (!timer.repeat) {
        t_timers.timers.erase(found);
        if (t_timers.window != nullptr) {
            ::KillTimer(t_timers.window, id);
        }
        timer.id = 0;
    }
    (*callback)();
}

::LRESULT CALLBACK TimerProc(::HWND window, ::UINT message, ::WPARAM wParam, ::LPARAM lParam) {
    if (message == WM_TIMER || message == kFireSoon) {
        Fire(static_cast<UINT_PTR>(wParam));
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

::HWND TimerWindowHandle() {
    if (t_timers.window == nullptr) {
        static const wchar_t kClass[] = L"zintra.timers";
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = TimerProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClass;
        ::RegisterClassExW(&windowClass);  // fails harmlessly when another thread did it
        t_timers.window = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                            windowClass.hInstance, nullptr);
    }
    return t_timers.window;
}

}  // namespace

struct Timer::Impl : TimerState {};

struct EventLoop::Impl {
    bool running = false;
    bool quit = false;
};

EventLoop::EventLoop() : impl_(std::make_unique<Impl>()) {}
EventLoop::~EventLoop() = default;

void EventLoop::Run() {
    Impl& loop = *impl_;
    const bool wasRunning = loop.running;
    loop.running = true;
    loop.quit = false;
    // Quit comes from a callback, that is from inside a dispatch of this loop or of a loop nested
    // in it: the flag is looked at after each dispatch.
    while (!loop.quit) {
        MSG message;
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT belongs to the outermost loop: handed on.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0) {
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    loop.running = wasRunning;
    loop.quit = false;
}

void EventLoop::Quit() {
    if (impl_->running) {
        impl_->quit = true;
        // Wakes the loop should Quit come from outside a dispatch of it.
        if (::HWND window = TimerWindowHandle()) {
            ::PostMessageW(window, WM_NULL, 0, 0);
        }
    }
}

Timer::Timer(std::function<void()> onTimeout) : impl_(std::make_unique<Impl>()) {
    impl_->callback = std::make_shared<std::function<void()>>(std::move(onTimeout));
}

Timer::~Timer() {
    Stop();
}

void Timer::Start(std::chrono::milliseconds interval, bool repeat) {
    Stop();
    ::HWND window = TimerWindowHandle();
    if (window == nullptr) {
        return;
    }
    const UINT_PTR id = ++t_timers.lastId;
    impl_->repeat = repeat;
    const auto count = interval.count();
    if (count <= 0 && !repeat) {
        if (!::PostMessageW(window, kFireSoon, id, 0)) {
            return;
        }
    } else {
        const ::UINT elapse = count < USER_TIMER_MINIMUM   ? USER_TIMER_MINIMUM
                              : count > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM
                                                           : static_cast<::UINT>(count);
        if (::SetTimer(window, id, elapse, nullptr) == 0) {
            return;
        }
    }
    impl_->id = id;
    t_timers.timers[id] = impl_.get();
}

void Timer::Stop() {
    if (impl_->id == 0) {
        return;
    }
    t_timers.timers.erase(impl_->id);
    if (t_timers.window != nullptr) {
        ::KillTimer(t_timers.window, impl_->id);
    }
    impl_->id = 0;
}

bool Timer::IsActive() const {
    return impl_->id != 0;
}

}  // namespace platform
