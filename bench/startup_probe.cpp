// Watches programs start on an X display from outside, all the same way: from the moment the
// process is spawned to the end of its window's first paint, which is the first change to the
// screen that covers a whole window of the given size (the X server's DAMAGE extension reports
// every change), and the peak resident memory (VmHWM) one second after that paint.
//
//   startup_probe WxH LAUNCHES -- NAME PROGRAM [ARGS...] -- NAME[@AIM[/MEMORY-AIM]] PROGRAM ...
//
// The first program is the one measured, the others are its floors. The programs take turns,
// each round in a rotated order, so that drift in the machine's speed falls on all alike. Prints
// one line per floor for the start-up and one for the memory:
//   NAME: measure X, floor Y, ratio R (aim A)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    std::string name;
    std::string aim;        // of the start-up
    std::string memoryAim;  // of the peak memory; the start-up's unless the label gives one
    std::vector<std::string> argv;
    std::vector<double> paintMs;
    std::vector<double> hwmMb;
};

struct Screen {
    xcb_connection_t* connection = nullptr;
    uint8_t damageEvent = 0;
};

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Waits up to `timeout` for a change to the screen at least width × height; true when one came.
bool WaitForPaint(Screen& screen, int width, int height, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(screen.connection)) {
            const bool damage = (event->response_type & 0x7f) == screen.damageEvent;
            const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            const bool whole =
                damage && notify->area.width >= width && notify->area.height >= height;
            std::free(event);
            if (whole) {
                return true;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd p{xcb_get_file_descriptor(screen.connection), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
}

// Reads and drops what the screen reports until it has been quiet for `quiet`.
void Drain(Screen& screen, std::chrono::milliseconds quiet) {
    for (;;) {
        bool any = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(screen.connection)) {
            any = true;
            std::free(event);
        }
        if (!any) {
            pollfd p{xcb_get_file_descriptor(screen.connection), POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(quiet.count())) == 0) {
                return;
            }
        }
    }
}

std::optional<double> PeakResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kb = 0;
            fields >> kb;
            return kb / 1024.0;
        }
    }
    return std::nullopt;
}

bool Launch(Screen& screen, Program& program, int width, int height) {
    std::vector<char*> argv;
    for (std::string& arg : program.argv) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    Drain(screen, std::chrono::milliseconds(300));
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = ::posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        std::fprintf(stderr, "startup_probe: cannot run %s\n", argv[0]);
        return false;
    }
    const bool painted = WaitForPaint(screen, width, height, std::chrono::seconds(30));
    const auto paintedAt = Clock::now();
    if (painted) {
        program.paintMs.push_back(
            std::chrono::duration<double, std::milli>(paintedAt - start).count());
        ::usleep(1000 * 1000);
        if (const auto hwm = PeakResidentMb(pid)) {
            program.hwmMb.push_back(*hwm);
        }
    } else {
        std::fprintf(stderr, "startup_probe: %s painted no window of %dx%d\n", program.name.c_str(),
                     width, height);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return painted;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0;
    int height = 0;
    if (argc < 4 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr,
                     "usage: startup_probe WxH LAUNCHES -- NAME PROGRAM [ARGS...] -- ...\n");
        return 64;
    }
    const int launches = std::atoi(argv[2]);
    std::vector<Program> programs;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--") {
            programs.emplace_back();
            continue;
        }
        if (programs.empty()) {
            return 64;
        }
        Program& p = programs.back();
        if (p.name.empty()) {
            const std::string label = argv[i];
            p.name = label.substr(0, label.find('@'));
            p.aim =
                label.find('@') == std::string::npos ? "report" : label.substr(label.find('@') + 1);
            p.memoryAim = p.aim;
            if (const std::size_t slash = p.aim.find('/'); slash != std::string::npos) {
                p.memoryAim = p.aim.substr(slash + 1);
                p.aim.resize(slash);
            }
        } else {
            p.argv.emplace_back(argv[i]);
        }
    }
    if (programs.size() < 2 || launches < 1) {
        std::fprintf(stderr, "startup_probe: a program and at least one floor are needed\n");
        return 64;
    }

    Screen screen;
    screen.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(screen.connection)) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage =
        xcb_get_extension_data(screen.connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        std::fprintf(stderr, "startup_probe: the X server has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(
        screen.connection, xcb_damage_query_version(screen.connection, 1, 1), nullptr));
    screen.damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(screen.connection)).data->root;
    xcb_damage_create(screen.connection, xcb_generate_id(screen.connection), root,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(screen.connection);

    for (int round = 0; round < launches; ++round) {
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program& program = programs[(k + static_cast<std::size_t>(round)) % programs.size()];
            if (!Launch(screen, program, width, height)) {
                return 1;
            }
        }
    }

    const Program& measured = programs.front();
    for (std::size_t i = 1; i < programs.size(); ++i) {
        const Program& floor = programs[i];
        const double m = Median(measured.paintMs);
        const double f = Median(floor.paintMs);
        std::printf(
            "startup to first paint vs %s: measure %.1f ms, floor %.1f ms, ratio %.2f (aim %s)\n",
            floor.name.c_str(), m, f, m / f, floor.aim.c_str());
    }
    for (std::size_t i = 1; i < programs.size(); ++i) {
        const Program& floor = programs[i];
        const double m = Median(measured.hwmMb);
        const double f = Median(floor.hwmMb);
        std::printf(
            "peak memory 1 s after first paint vs %s: measure %.1f MB, floor %.1f MB, ratio %.2f "
            "(aim %s)\n",
            floor.name.c_str(), m, f, m / f, floor.memoryAim.c_str());
    }
    xcb_disconnect(screen.connection);
    return 0;
}
