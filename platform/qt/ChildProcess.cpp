#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/syscall.h>
#endif

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

extern char** environ;

namespace platform {

namespace {

// Waits for the child to end, or for the time to run out.
class ChildWatch {
public:
    explicit ChildWatch(pid_t pid) : pid_(pid) {
#if defined(__linux__) && defined(SYS_pidfd_open)
        // Through syscall(): not every C library declares the wrapper, and a kernel without it
        // leaves the descriptor at -1, which the waits allow for.
        pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
    }
    ~ChildWatch() {
        if (pidfd_ >= 0) {
            ::close(pidfd_);
        }
    }
    ChildWatch(const ChildWatch&) = delete;
    ChildWatch& operator=(const ChildWatch&) = delete;

    // True when the child has ended and been reaped.
    bool Reap(ChildOutcome& outcome) {
        int status = 0;
        pid_t got;
        do {
            got = ::waitpid(pid_, &status, WNOHANG);
        } while (got < 0 && errno == EINTR);
        if (got != pid_) {
            return false;
        }
        if (WIFEXITED(status)) {
            outcome.kind = ChildOutcome::Exited;
            outcome.exitCode = WEXITSTATUS(status);
        } else {
            outcome.kind = ChildOutcome::Killed;
        }
        return true;
    }

    void Wait(std::chrono::milliseconds patience) {
        QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr && QThread::currentThread() == app->thread()) {
            WaitInEventLoop(patience);
        } else {
            WaitBlocking(patience);
        }
    }

    // Once the wait is over the child is left to run, and reaped when it ends.
    void LeaveRunning() {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;  // this process ends soon; the system reaps the child then
        }
        const pid_t pid = pid_;
        if (pidfd_ >= 0) {
            auto* notifier = new QSocketNotifier(pidfd_, QSocketNotifier::Read, app);
            const int fd = std::exchange(pidfd_, -1);
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pid, fd] {
                ::waitpid(pid, nullptr, WNOHANG);
                notifier->setEnabled(false);
                ::close(fd);
                notifier->deleteLater();
            });
            return;
        }
        auto* timer = new QTimer(app);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, pid] {
            if (::waitpid(pid, nullptr, WNOHANG) != 0) {
                timer->deleteLater();
            }
        });
        timer->start(1000);
    }

private:
    void WaitInEventLoop(std::chrono::milliseconds patience) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(patience);
        std::unique_ptr<QSocketNotifier> notifier;
        QTimer poll;
        if (pidfd_ >= 0) {
            notifier = std::make_unique<QSocketNotifier>(pidfd_, QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        } else {
            // Without a descriptor for the child, look now and then.
            QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
                if (Ended()) {
                    loop.quit();
                }
            });
            poll.start(10);
        }
        if (!Ended()) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }

    void WaitBlocking(std::chrono::milliseconds patience) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (!Ended()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return;
            }
            if (pidfd_ >= 0) {
                pollfd p{pidfd_, POLLIN, 0};
                ::poll(&p, 1, static_cast<int>(left.count()));
            } else {
                ::usleep(10000);
            }
        }
    }

    bool Ended() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }

    pid_t pid_;
    int pidfd_ = -1;
};

}  // namespace

ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds patience) {
    std::vector<std::string> args;
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Signals this program ignores or blocks for itself are not the helper's business.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int started = ::posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);

    ChildOutcome outcome;
    if (started != 0) {
        outcome.error = started;
        return outcome;
    }
    ChildWatch watch(pid);
    watch.Wait(patience);
    if (!watch.Reap(outcome)) {
        outcome.kind = ChildOutcome::StillRunning;
        watch.LeaveRunning();
    }
    return outcome;
}

}  // namespace platform
