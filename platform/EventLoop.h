// Waiting for things to happen without a window: an event loop that runs until it is told to
// quit, and timers that call back from it. Transfers and their progress lines run on it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class EventLoop {
public:
    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Handles events until Quit.
    void Run();
    void Quit();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Calls back from whatever event loop runs (the window's too) once, or every interval; nothing is
// called once it is stopped or gone.
class Timer {
public:
    explicit Timer(std::function<void()> onTimeout);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Starts it anew: a timer already running begins its interval again.
    void Start(std::chrono::milliseconds interval, bool repeat = false);
    void Stop();
    bool IsActive() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
