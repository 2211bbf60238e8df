// The page file on Windows, through the Download command as the program runs it: its exact bytes
// in the working directory, and for each fault a Windows user meets (a read-only page, a folder
// named click.html, a page held open by another program, a full disk) the message with the page's
// full path as the user knows it ('\' between the names) and the system's own words, the earlier
// page whole and no temporary file left. Every test runs in a fresh temporary working directory.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/AddressConversion.h"
#include "link/LinkPageFile.h"
#include "link/Utf8.h"
#include "platform/AtomicFile.h"
#include "platform/ShellOpen.h"

#include "FakeDownloadSeams.h"
#include "FaultyWin32FileCalls.h"
#include "TextUnits.h"
#include "Win32FileTree.h"

namespace zintra {
namespace {

using namespace testing;
using Events = std::vector<std::string>;

const Text kPrefix = u"http://voice.example.com/voicereple/voice_linktag?vr=vr";
const std::string kTail = ">Please save it by clicked right mouse button.</a>";
const std::string kEarlierPage = "<a href=http://media.example.com/vr/earlier/voice.mp3" + kTail;
const std::string kNewPage = "<a href=http://media.example.com/vr/new/voice.mp3" + kTail;
const Text kNewPiece = u"%2Fnew%2Fvoice.mp3";

std::wstring WorkingDirectory() {
    std::wstring path(32768, L'\0');
    path.resize(::GetCurrentDirectoryW(static_cast<::DWORD>(path.size()), path.data()));
    return path;
}

// Opens nothing, but notes what the page held, and where it was, when the open request was made.
class PageReadingOpener final : public LinkPageOpener {
public:
    explicit PageReadingOpener(Journal& j) : journal_(j) {}
    bool OpenLinkPage() override {
        journal_.events.push_back("open");
        pageAtOpen = ReadBytesW("click.html");
        pathAtOpen = LinkPagePath();
        return true;
    }
    std::optional<std::string> pageAtOpen;
    std::string pathAtOpen;

private:
    Journal& journal_;
};

class LinkPageWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = WorkingDirectory();
        root_ = MakeScratchFolder("zintra-link-page");
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        ASSERT_TRUE(::SetCurrentDirectoryW(previous_.c_str()));
        RemoveTreeW(root_);
    }

    // Makes the folder `name` under the root and works in it; gives its path as the system says.
    std::string WorkIn(const std::string& name) {
        const std::string path = root_ + "\\" + name;
        EXPECT_TRUE(::CreateDirectoryW(W(path).c_str(), nullptr));
        EXPECT_TRUE(::SetCurrentDirectoryW(W(path).c_str()));
        return platform::win32::WstringToUtf8(WorkingDirectory());
    }

    std::string root_;
    std::wstring previous_;
};

TEST_F(LinkPageWin32, HoldsExactlyTheUtf8OfTheLinkTextWhereTheUserIs) {
    struct Case {
        const char* name;
        const char* folder;
        Text piece;  // after the link-tag prefix
        std::string media;
    };
    const Case cases[] = {
        {"ascii", "work", u"%2Fdir1%2Fvoice7.mp3", "http://media.example.com/vr/dir1/voice7.mp3"},
        {"hangul", "\xED\x95\x9C\xEA\xB8\x80 \xED\x8F\xB4\xEB\x8D\x94", u"%2Fdir%2F\uAC00.mp3",
         "http://media.example.com/vr/dir/\xEA\xB0\x80.mp3"},
        {"lone surrogate", "a b%", Units({u'%', u'2', u'F', 0xDC01, u'.', u'm', u'p', u'3'}),
         "http://media.example.com/vr/\xEF\xBF\xBD.mp3"},
        {"pair", "pair", u"%2F\U0001F600.mp3", "http://media.example.com/vr/\xF0\x9F\x98\x80.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string work = WorkIn(c.folder);
        Journal j;
        FakeUi ui(j, kPrefix + c.piece);
        LinkPageFileWriter writer;
        PageReadingOpener opener(j);
        EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageOpened);
        EXPECT_EQ(j.events, (Events{"read", "open", "clear"}));
        EXPECT_TRUE(j.messages.empty());

        const std::string expected = "<a href=" + c.media + kTail;
        EXPECT_EQ(opener.pageAtOpen, expected);
        EXPECT_EQ(opener.pathAtOpen, work + "\\click.html");
        EXPECT_EQ(ReadBytesW(root_ + "\\" + c.folder + "\\click.html"), expected);
        EXPECT_EQ(ListW(work), std::vector<std::string>{"click.html"});
        // The name the user knows: the folder's own, whatever its characters.
        EXPECT_EQ(writer.PagePath(), Utf8ToWide(work + "\\click.html"));
    }
}

// Holds a file open as another program would, for the time of a scope.
class HeldOpen {
public:
    HeldOpen(const std::string& path, ::DWORD share)
        : handle_(::CreateFileW(W(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    ::HANDLE handle_;
};

Text Reason(::DWORD error) {
    return platform::win32::SystemMessage(error);
}

TEST_F(LinkPageWin32, AFaultGivesThePagesFullPathAndTheSystemsReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;           // in the working directory
        std::optional<::DWORD> heldWithSharing;  // click.html held open meanwhile, sharing this
        std::optional<Win32Fault> fault;         // made by the calls the writer is given
        std::vector<::DWORD> reasons;            // any of these (Windows and Wine differ in some)
    };
    const auto earlierPage = [] { ASSERT_TRUE(WriteBytesW("click.html", kEarlierPage)); };
    const Case cases[] = {
        {"a read-only page",
         [] {
             ASSERT_TRUE(WriteBytesW("click.html", kEarlierPage));
             ASSERT_TRUE(::SetFileAttributesW(L"click.html", FILE_ATTRIBUTE_READONLY));
         },
         std::nullopt,
         std::nullopt,
         {ERROR_ACCESS_DENIED}},
        {"a folder named click.html",
         [] {
             ASSERT_TRUE(::CreateDirectoryW(L"click.html", nullptr));
             ASSERT_TRUE(WriteBytesW("click.html\\index.html", kEarlierPage));
         },
         std::nullopt,
         std::nullopt,
         {ERROR_ACCESS_DENIED}},
        {"a page held open without delete sharing",
         earlierPage,
         FILE_SHARE_READ | FILE_SHARE_WRITE,
         std::nullopt,
         {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}},
        {"a full disk",
         earlierPage,
         std::nullopt,
         Win32Fault{Win32Call::WriteFile, ERROR_DISK_FULL},
         {ERROR_DISK_FULL}},
        {"a flush that fails",
         earlierPage,
         std::nullopt,
         Win32Fault{Win32Call::FlushFileBuffers, ERROR_HANDLE_DISK_FULL},
         {ERROR_HANDLE_DISK_FULL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(::SetCurrentDirectoryW(W(root_).c_str()));
        RemoveTreeW(root_ + "\\work");
        const std::string work = WorkIn("work");
        c.arrange();
        ASSERT_FALSE(HasFatalFailure());
        const auto before = SnapshotW(root_);

        std::optional<FaultyWin32FileCalls> faulty;
        if (c.fault) {
            faulty.emplace(*c.fault);
        }
        LinkPageFileWriter writer(faulty ? static_cast<platform::FileCalls&>(*faulty)
                                         : platform::SystemFileCalls());
        std::optional<HeldOpen> held;
        if (c.heldWithSharing) {
            held.emplace("click.html", *c.heldWithSharing);
            ASSERT_TRUE(held->valid());
        }
        Journal j;
        FakeUi ui(j, kPrefix + kNewPiece);
        PageReadingOpener opener(j);
        EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageNotWritten);
        held.reset();

        // The message, then the emptied box; no open request in between.
        EXPECT_EQ(j.events, (Events{"read", "message", "clear"}));
        ASSERT_EQ(j.messages.size(), 1u);
        const Text path = Utf8ToWide(work + "\\click.html");
        bool matched = false;
        for (const ::DWORD reason : c.reasons) {
            matched = matched || j.messages[0] == u"링크 페이지를 저장하지 못했습니다.\n경로: " +
                                                      path + u"\n이유: " + Reason(reason);
        }
        EXPECT_TRUE(matched) << WideToUtf8(j.messages[0]);
        EXPECT_NE(path.find(u'\\'), Text::npos);
        EXPECT_EQ(path.find(u'/'), Text::npos);
        // The earlier page whole, everything else as it was, no temporary file.
        EXPECT_EQ(SnapshotW(root_), before);
    }
}

// The shell's "open" is asked on the page's full path and its answer checked: a document that is
// not there is "not opened". (Opening a real page would start a browser; the real-window tests do
// that with a recording one.)
TEST_F(LinkPageWin32, TheShellsRefusalIsNotOpened) {
    for (const char* folder : {"work", "\xED\x95\x9C\xEA\xB8\x80"}) {
        SCOPED_TRACE(folder);
        const std::string work = WorkIn(folder);
        EXPECT_FALSE(platform::ShellOpenDocument(work + "\\no-such-page.html"));
        EXPECT_FALSE(platform::ShellOpenDocument(work + "\\no-such-folder\\click.html"));
    }
}

}  // namespace
}  // namespace zintra
