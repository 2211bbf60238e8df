#include "platform/ConsoleApp.h"

#include <QCoreApplication>

namespace platform {

// No QGuiApplication: the command line must work where there is no display.
struct CConsoleApp::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QCoreApplication app;
};

CConsoleApp::CConsoleApp(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {}

CConsoleApp::~CConsoleApp() = default;

std::string AppNameFromExecutable(std::string_view path, std::string_view fallback) {
    std::string_view name = path.substr(path.rfind('/') + 1);  // npos + 1 is 0: no folder
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return std::string(name.empty() ? fallback : name);
}

}  // namespace platform
