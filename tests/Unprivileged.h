// Runs a piece of a test as an unprivileged user, the way a user other than the one running the
// tests (CI runs as root) would do it.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace zintra::testing {

inline constexpr uid_t kNobody = 65534;

// Runs fn in a child process; as root the child first becomes the user nobody (uid and gid
// 65534, no other groups), otherwise it stays the user it is. True when fn gave true.
inline bool RunUnprivileged(const std::function<bool()>& fn) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0)) {
            ::_exit(2);
        }
        ::_exit(fn() ? 0 : 1);
    }
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    return got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zintra::testing
