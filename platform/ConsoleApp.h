// The application object of a run without a window: what the system's event loop, child
// processes and transfers need, made where there may be no display at all.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class CConsoleApp {
public:
    // argc and argv as main() got them; they must outlive the object.
    CConsoleApp(int& argc, char** argv);
    ~CConsoleApp();
    CConsoleApp(const CConsoleApp&) = delete;
    CConsoleApp& operator=(const CConsoleApp&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The program's name from the path it was started under (argv[0]): the file name without its
// extension, or fallback when that leaves nothing (an empty name, a path ending in a folder).
std::string AppNameFromExecutable(std::string_view path, std::string_view fallback);

}  // namespace platform
