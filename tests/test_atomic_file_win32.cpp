// Replacing a file on Windows: exactly the bytes; the faults Windows users meet (a read-only page,
// a folder of that name, a page another program holds open without delete sharing, a full disk)
// and a failure of any one call each leave the old file whole, no temporary file, and the system's
// own error code; links replaced, never followed, where the system can make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

#include "FaultyWin32FileCalls.h"
#include "Win32FileTree.h"

#include <winioctl.h>

namespace zintra::testing {
namespace {

using Names = std::vector<std::string>;

const std::string kName = "page.html";
const std::string kNew = "<a href=new>the new one</a>";
const std::string kOld = "<a href=old>the old one, which is longer than the new one</a>";

class ReplaceFileWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        top_ = MakeScratchFolder("zintra-atomic");
        ASSERT_FALSE(top_.empty());
        dir_ = top_ + "\\dir";
        outside_ = top_ + "\\outside";
        ASSERT_TRUE(::CreateDirectoryW(W(dir_).c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW(W(outside_).c_str(), nullptr));
    }
    void TearDown() override { RemoveTreeW(top_); }

    // Replaces the name in dir through a handle of the directory, as the page writer does.
    int Replace(const std::string& bytes, platform::FileCalls& calls = platform::SystemFileCalls(),
                const std::string& name = kName) {
        const platform::DirectoryHandle directory(dir_.c_str());
        EXPECT_TRUE(directory.valid()) << platform::SystemErrorText(directory.error());
        return platform::ReplaceFileAt(directory, name, bytes, calls);
    }
    std::string Page() const { return dir_ + "\\" + kName; }

    std::string top_;      // everything the test makes is under here
    std::string dir_;      // the directory whose entry is replaced
    std::string outside_;  // files that links point to
};

TEST_F(ReplaceFileWin32, HoldsExactlyTheBytes) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::string bytes;
    };
    const Case cases[] = {
        {"no earlier file", std::nullopt, kNew},
        {"a longer earlier file", kOld, kNew},
        {"an empty page over a file", kOld, ""},
        {"UTF-8 as it is, no BOM, no line break", std::nullopt, "\xEA\xB0\x80<a>\xEF\xBF\xBD"},
        {"more than one write's worth", "x", std::string(3 * 65536 + 7, 'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) {
            ASSERT_TRUE(WriteBytesW(Page(), *c.before));
        }
        EXPECT_EQ(Replace(c.bytes), 0);
        EXPECT_EQ(ReadBytesW(Page()), c.bytes);
        EXPECT_EQ(ListW(dir_), Names{kName});
        const ::DWORD attributes = AttributesOf(Page());
        EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY |
                                FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN),
                  0u);
        ::DeleteFileW(W(Page()).c_str());
    }
}

// Holds a file open as another program would, for the time of a scope.
class HeldOpen {
public:
    HeldOpen(const std::string& path, ::DWORD share)
        : handle_(::CreateFileW(W(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (valid()) {
            ::CloseHandle(handle_);
        }
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    ::HANDLE handle_;
};

// What the user meets: the earlier page whole, no temporary file, and the system's reason.
TEST_F(ReplaceFileWin32, FaultsOfTheFileSystemLeaveTheOldPageWhole) {
    struct Case {
        const char* name;
        std::function<void(const std::string& page)> arrange;
        std::optional<::DWORD> heldWithSharing;  // the page held open meanwhile, sharing this
        std::vector<::DWORD> reasons;            // any of these (Windows and Wine differ in some)
    };
    const auto earlierPage = [](const std::string& page) { ASSERT_TRUE(WriteBytesW(page, kOld)); };
    const Case cases[] = {
        {"a read-only page",
         [](const std::string& page) {
             ASSERT_TRUE(WriteBytesW(page, kOld));
             ASSERT_TRUE(::SetFileAttributesW(W(page).c_str(), FILE_ATTRIBUTE_READONLY));
         },
         std::nullopt,
         {ERROR_ACCESS_DENIED}},
        {"a folder of that name, with a file in it",
         [](const std::string& page) {
             ASSERT_TRUE(::CreateDirectoryW(W(page).c_str(), nullptr));
             ASSERT_TRUE(WriteBytesW(page + "\\index.html", kOld));
         },
         std::nullopt,
         {ERROR_ACCESS_DENIED}},
        {"a page held open without delete sharing",
         earlierPage,
         FILE_SHARE_READ | FILE_SHARE_WRITE,
         {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}},
        {"a page held open without any sharing",
         earlierPage,
         0,
         {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(Page());
        ASSERT_FALSE(HasFatalFailure());
        const auto before = SnapshotW(top_);
        std::optional<HeldOpen> held;
        if (c.heldWithSharing) {
            held.emplace(Page(), *c.heldWithSharing);
            ASSERT_TRUE(held->valid());
        }
        const int error = Replace(kNew);
        EXPECT_NE(std::find(c.reasons.begin(), c.reasons.end(), static_cast<::DWORD>(error)),
                  c.reasons.end())
            << error << ": " << platform::SystemErrorText(error);
        EXPECT_FALSE(platform::SystemErrorText(error).empty());
        held.reset();
        EXPECT_EQ(SnapshotW(top_), before);
        RemoveTreeW(dir_);
        ASSERT_TRUE(::CreateDirectoryW(W(dir_).c_str(), nullptr));
    }
}

// Faults no file system here makes on demand, made by the calls the writer is given: after the
// failing call, nothing but cleaning up.
TEST_F(ReplaceFileWin32, AFailureOfAnyCallLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        Win32Fault fault;
        std::vector<Win32Call> after;
    };
    const Case cases[] = {
        {"the folder's path", {Win32Call::GetFinalPathNameByHandleW, ERROR_PATH_NOT_FOUND}, {}},
        {"the new file cannot be made", {Win32Call::CreateFileW, ERROR_ACCESS_DENIED}, {}},
        {"the disk is full",
         {Win32Call::WriteFile, ERROR_DISK_FULL},
         {Win32Call::CloseHandle, Win32Call::DeleteFileW}},
        {"the flush to the disk",
         {Win32Call::FlushFileBuffers, ERROR_DISK_FULL},
         {Win32Call::CloseHandle, Win32Call::DeleteFileW}},
        {"showing the page",
         {Win32Call::SetFileInformationByHandle, ERROR_ACCESS_DENIED},
         {Win32Call::CloseHandle, Win32Call::DeleteFileW}},
        {"the close", {Win32Call::CloseHandle, ERROR_HANDLE_DISK_FULL}, {Win32Call::DeleteFileW}},
        {"the rename", {Win32Call::MoveFileExW, ERROR_SHARING_VIOLATION}, {Win32Call::DeleteFileW}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytesW(Page(), kOld));
        const auto before = SnapshotW(top_);
        FaultyWin32FileCalls calls(c.fault);
        EXPECT_EQ(Replace(kNew, calls), static_cast<int>(c.fault.error));
        EXPECT_EQ(SnapshotW(top_), before);
        const auto failed = std::find(calls.made.begin(), calls.made.end(), c.fault.call);
        ASSERT_NE(failed, calls.made.end()) << "the failing call was never made";
        EXPECT_EQ(std::vector<Win32Call>(failed + 1, calls.made.end()), c.after);
    }
}

// The temporary is hidden from the moment it is made (a leading dot hides nothing on Windows), and
// shown again before it takes the page's name, which a rename would otherwise keep hidden.
TEST_F(ReplaceFileWin32, TheTemporaryIsHiddenAndThePageIsNot) {
    class Watching final : public platform::FileCalls {
    public:
        ::HANDLE CreateFileW(const wchar_t* path, ::DWORD access, ::DWORD share,
                             ::DWORD disposition, ::DWORD flags) override {
            if (disposition == CREATE_NEW) {
                createdWith = flags;
            }
            return FileCalls::CreateFileW(path, access, share, disposition, flags);
        }
        ::BOOL SetFileInformationByHandle(::HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                                          ::DWORD size) override {
            if (kind == FileBasicInfo) {
                shownWith = static_cast<const FILE_BASIC_INFO*>(info)->FileAttributes;
                shownBeforeTheRename = !renamed;
            }
            return FileCalls::SetFileInformationByHandle(file, kind, info, size);
        }
        ::BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, ::DWORD flags) override {
            renamed = true;
            return FileCalls::MoveFileExW(from, to, flags);
        }
        ::DWORD createdWith = 0;
        std::optional<::DWORD> shownWith;
        bool shownBeforeTheRename = false;
        bool renamed = false;
    };
    Watching calls;
    ASSERT_EQ(Replace(kNew, calls), 0);
    EXPECT_NE(calls.createdWith & FILE_ATTRIBUTE_HIDDEN, 0u);
    ASSERT_TRUE(calls.shownWith.has_value()) << "the temporary was never shown";
    EXPECT_EQ(*calls.shownWith & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_TRUE(calls.shownBeforeTheRename);
    EXPECT_EQ(AttributesOf(Page()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(ReadBytesW(Page()), kNew);
}

// A temporary name that another program took first is not fatal; when every one is taken, the
// call gives up with the system's reason.
TEST_F(ReplaceFileWin32, TakenTemporaryNames) {
    struct Case {
        const char* name;
        Win32Fault fault;
        int result;
    };
    const Case cases[] = {
        {"one taken", {Win32Call::CreateFileW, ERROR_FILE_EXISTS}, 0},
        {"every one taken",
         {Win32Call::CreateFileW, ERROR_FILE_EXISTS, 1, true},
         ERROR_FILE_EXISTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytesW(Page(), kOld));
        FaultyWin32FileCalls calls(c.fault);
        EXPECT_EQ(Replace(kNew, calls), c.result);
        EXPECT_EQ(ReadBytesW(Page()), c.result == 0 ? kNew : kOld);
        EXPECT_EQ(ListW(dir_), Names{kName});
    }
}

TEST_F(ReplaceFileWin32, RefusesNamesThatAreNotOneEntryOfTheFolder) {
    ASSERT_TRUE(::CreateDirectoryW(W(dir_ + "\\sub").c_str(), nullptr));
    ASSERT_TRUE(WriteBytesW(Page(), kOld));
    const auto before = SnapshotW(top_);
    for (const std::string name : {"", ".", "..", "sub\\page.html", "sub/page.html",
                                   "..\\outside\\page.html", "page.html:stream", "C:page.html"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Replace(kNew, platform::SystemFileCalls(), name), ERROR_INVALID_NAME);
    }
    EXPECT_EQ(SnapshotW(top_), before);
}

// Makes `path` (an empty folder) a junction to the folder `target` (a full path), as mklink /J
// does. Gives false where the file system has no junctions.
bool MakeJunction(const std::string& path, const std::string& target) {
    if (!::CreateDirectoryW(W(path).c_str(), nullptr)) {
        return false;
    }
    const std::wstring substitute = L"\\??\\" + W(target);
    const std::wstring print = W(target);
    // REPARSE_DATA_BUFFER's mount point form: tag, data length, reserved, then the two names'
    // offsets and lengths, then both names with their terminators.
    const std::size_t names = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    std::vector<unsigned char> buffer(16 + names);
    const auto put = [&](std::size_t at, auto value) {
        std::memcpy(buffer.data() + at, &value, sizeof value);
    };
    put(0, static_cast<::DWORD>(IO_REPARSE_TAG_MOUNT_POINT));
    put(4, static_cast<::WORD>(8 + names));
    put(8, static_cast<::WORD>(0));
    put(10, static_cast<::WORD>(substitute.size() * sizeof(wchar_t)));
    put(12, static_cast<::WORD>((substitute.size() + 1) * sizeof(wchar_t)));
    put(14, static_cast<::WORD>(print.size() * sizeof(wchar_t)));
    std::memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
                (print.size() + 1) * sizeof(wchar_t));
    const ::HANDLE folder =
        ::CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ::DWORD returned = 0;
    const bool made =
        folder != INVALID_HANDLE_VALUE &&
        ::DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, buffer.data(),
                          static_cast<::DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    if (folder != INVALID_HANDLE_VALUE) {
        ::CloseHandle(folder);
    }
    if (!made) {
        ::RemoveDirectoryW(W(path).c_str());
    }
    return made && IsLink(AttributesOf(path));
}

// The kinds of link Windows has, where the system here lets a program make them (Wine 8's
// CreateSymbolicLinkW says yes and makes nothing, and it has no junctions;
// planted_links_win32.sh plants POSIX links from the host's side instead).
TEST_F(ReplaceFileWin32, LinksAreReplacedNotFollowed) {
    struct Case {
        const char* name;
        std::string target;  // from the directory; a full path for a junction
        ::DWORD flags;
        bool junction = false;
    };
    ASSERT_TRUE(WriteBytesW(outside_ + "\\other.html", kOld));
    ASSERT_TRUE(::CreateDirectoryW(W(outside_ + "\\folder").c_str(), nullptr));
    ASSERT_TRUE(WriteBytesW(outside_ + "\\folder\\index.html", kOld));
    const Case cases[] = {
        {"a link to a file", "..\\outside\\other.html", 0},
        {"a link to nothing", "..\\outside\\missing.html", 0},
        {"a link to a folder", "..\\outside\\folder", SYMBOLIC_LINK_FLAG_DIRECTORY},
        {"a junction", outside_ + "\\folder", 0, true},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool created =
            c.junction
                ? MakeJunction(Page(), c.target)
                : ::CreateSymbolicLinkW(W(Page()).c_str(), W(c.target).c_str(),
                                        c.flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
                      IsLink(AttributesOf(Page()));
        if (!created) {
            continue;
        }
        ++made;
        auto expected = SnapshotW(top_);
        expected["dir\\" + kName] = "file: " + kNew;
        EXPECT_EQ(Replace(kNew), 0);
        EXPECT_EQ(SnapshotW(top_), expected);
        EXPECT_FALSE(IsLink(AttributesOf(Page())));
        ::DeleteFileW(W(Page()).c_str());
    }
    if (made == 0) {
        GTEST_SKIP() << "this system makes no symbolic links for a program";
    }
}

TEST(FileLayerWin32, TheWorkingDirectoryAndTheStatusOfThings) {
    std::string cwd;
    ASSERT_EQ(platform::CurrentDirectory(cwd), 0);
    wchar_t buffer[32768];
    const ::DWORD length = ::GetCurrentDirectoryW(32768, buffer);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(cwd, platform::win32::WstringToUtf8(std::wstring(buffer, length)));
    EXPECT_EQ(platform::ShellDirectory(), "");
    EXPECT_EQ(platform::kPathSeparator, '\\');

    FaultyWin32FileCalls failing(Win32Fault{Win32Call::GetCurrentDirectoryW, ERROR_ACCESS_DENIED});
    std::string none = "unchanged";
    EXPECT_EQ(platform::CurrentDirectory(none, failing), ERROR_ACCESS_DENIED);
    EXPECT_EQ(none, "unchanged");

    const platform::DirectoryHandle here(".");
    ASSERT_TRUE(here.valid());
    platform::FileStatus viaHandle;
    ASSERT_EQ(platform::StatusOf(here, viaHandle), 0);
    EXPECT_TRUE(viaHandle.directory);
    EXPECT_FALSE(viaHandle.regular);
    platform::FileStatus viaPath;
    ASSERT_EQ(platform::StatusOfPath(cwd, viaPath), 0);
    EXPECT_EQ(viaPath.device, viaHandle.device);
    EXPECT_EQ(viaPath.inode, viaHandle.inode);

    const platform::DirectoryHandle missing("no such folder here");
    EXPECT_FALSE(missing.valid());
    EXPECT_EQ(missing.error(), ERROR_FILE_NOT_FOUND);
    platform::FileStatus nothing;
    EXPECT_EQ(platform::StatusOfPath(cwd + "\\no such file here", nothing), ERROR_FILE_NOT_FOUND);
}

// The system's own words, as FormatMessageW gives them in the user's language, without the line
// break it ends them with.
TEST(FileLayerWin32, SystemErrorTextIsTheSystemsMessage) {
    for (const ::DWORD error : {ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_SHARING_VIOLATION}) {
        SCOPED_TRACE(error);
        wchar_t* buffer = nullptr;
        const ::DWORD length =
            ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        ASSERT_GT(length, 0u);
        std::wstring expected(buffer, length);
        ::LocalFree(buffer);
        const std::string text = platform::SystemErrorText(static_cast<int>(error));
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(platform::win32::WstringToUtf8(expected).rfind(text, 0), 0u) << text;
        EXPECT_NE(text.back(), '\n');
    }
}

}  // namespace
}  // namespace zintra::testing
