#include "platform/ConsoleApp.h"

namespace platform {

// A run without a window needs nothing set up on Windows: the system's calls work as they are.
struct CConsoleApp::Impl {};

CConsoleApp::CConsoleApp(int& /*argc*/, char** /*argv*/) : impl_(std::make_unique<Impl>()) {}

CConsoleApp::~CConsoleApp() = default;

std::string AppNameFromExecutable(std::string_view path, std::string_view fallback) {
    // Either separator: the system takes both, and a program started from a POSIX-style shell
    // may be named with forward slashes.
    std::string_view name = path.substr(path.find_last_of("/\\") + 1);  // npos + 1 is 0
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return std::string(name.empty() ? fallback : name);
}

}  // namespace platform
