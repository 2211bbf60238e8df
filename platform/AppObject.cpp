// The program's one application object, which AfxGetApp finds from anywhere.
#include "platform/App.h"

#include <utility>

namespace platform {

namespace {
CWinApp* theApp = nullptr;
}  // namespace

CWinApp::CWinApp(CString fallbackName) : fallbackName_(std::move(fallbackName)) {
    theApp = this;
}
CWinApp::~CWinApp() {
    if (theApp == this) {
        theApp = nullptr;
    }
}

CWinApp* AfxGetApp() {
    return theApp;
}

}  // namespace platform
