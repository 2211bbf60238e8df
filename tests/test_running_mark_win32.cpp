// The mark a running zintra leaves for its installer and uninstaller: both named mutexes exist
// from the call on, whoever looks for them, and not before.
#include <gtest/gtest.h>

#include <string>

#include "platform/RunningMark.h"

#include <windows.h>

namespace zintra::testing {
namespace {

// What the installer does: opens the name for waiting alone. A mutex that exists but may not be
// opened is there all the same.
bool Exists(const std::wstring& name) {
    ::HANDLE opened = ::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (opened != nullptr) {
        ::CloseHandle(opened);
        return true;
    }
    return ::GetLastError() == ERROR_ACCESS_DENIED;
}

TEST(RunningMark, BothNamesExistFromTheCallOn) {
    // A name of this run's own: other programs of the prefix may be running zintra meanwhile.
    const std::string name = "zintra-test-" + std::to_string(::GetCurrentProcessId());
    const std::wstring wide(name.begin(), name.end());
    struct Case {
        const wchar_t* scope;
    };
    const Case cases[] = {{L"Local\\"}, {L"Global\\"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(Exists(c.scope + wide + L"-running")) << c.scope;
    }
    platform::MarkRunning(name);
    for (const Case& c : cases) {
        EXPECT_TRUE(Exists(c.scope + wide + L"-running")) << c.scope;
        // Not a mark of another name.
        EXPECT_FALSE(Exists(c.scope + wide)) << c.scope;
    }
    // Marked again (a second copy in the same session) it is the same mark, still there.
    platform::MarkRunning(name);
    for (const Case& c : cases) {
        EXPECT_TRUE(Exists(c.scope + wide + L"-running")) << c.scope;
    }
}

}  // namespace
}  // namespace zintra::testing
