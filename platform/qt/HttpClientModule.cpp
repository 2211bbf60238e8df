// Loads the HTTP module at the first transfer (see platform/HttpClient.h).
#include <QCoreApplication>
#include <QLibrary>

#include "platform/HttpClient.h"

namespace platform {

namespace {

using MakeFunction = HttpClient* (*)();
constexpr char kMakeSymbol[] = "zintra_make_http_client";
constexpr char kModuleName[] = "libzintra_fetch.so";

struct Module {
    MakeFunction make = nullptr;
    std::string error;  // why there is none
};

// The module lies in the program's private folder beside the folder of the program, installed
// (bin/) or built (app/, tests/, bench/ of the build tree) alike; only that one place is tried, so
// that no other copy can be picked up from the library path. Loaded once, and never unloaded:
// clients and their code live as long as the program.
const Module& LoadModule() {
    static const Module module = [] {
        Module loaded;
        QLibrary library(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../" ZINTRA_MODULE_DIR "/") + QLatin1String(kModuleName));
        if (!library.load()) {
            loaded.error = library.errorString().toStdString();
            return loaded;
        }
        loaded.make = reinterpret_cast<MakeFunction>(library.resolve(kMakeSymbol));
        if (loaded.make == nullptr) {
            loaded.error = library.errorString().toStdString();
        }
        return loaded;
    }();
    return module;
}

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient(std::string& error) {
    const Module& module = LoadModule();
    if (module.make == nullptr) {
        error = module.error;
        return nullptr;
    }
    return std::unique_ptr<HttpClient>(module.make());
}

}  // namespace platform
