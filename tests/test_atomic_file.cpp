// Replacing a file in a directory: exactly the bytes, whatever stood under the name (a link is
// replaced and never followed), and after a failure of any one call the old file whole, no
// temporary file, and nothing done after the failing call but cleaning up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "FaultyFileCalls.h"
#include "FileTree.h"
#include "Unprivileged.h"
#include "platform/posix/FileCalls.h"

namespace zintra::testing {
namespace {

const std::string kName = "page.html";
const std::string kNew = "<a href=new>the new one</a>";
const std::string kOld = "<a href=old>the old one, which is longer than the new one</a>";

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        top_ = QFile::encodeName(temp_.path()).toStdString();
        dir_ = top_ + "/dir";
        outside_ = top_ + "/outside";
        ASSERT_EQ(::mkdir(dir_.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(outside_.c_str(), 0755), 0);
    }

    // Replaces the name in dir through a descriptor of the directory, as the page writer does.
    int Replace(const std::string& bytes,
                platform::FileCalls& calls = platform::SystemFileCalls()) {
        const platform::DirectoryHandle directory(dir_.c_str());
        EXPECT_TRUE(directory.valid()) << std::strerror(directory.error());
        return platform::ReplaceFileAt(directory, kName, bytes, calls);
    }

    std::string top_;      // everything the test makes is under here
    std::string dir_;      // the directory whose entry is replaced
    std::string outside_;  // files that links point to

private:
    QTemporaryDir temp_;
};

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

TEST_F(ReplaceFile, TheNameHoldsExactlyTheBytesWhateverItWasBefore) {
    struct Case {
        const char* name;
        // What stands under the name beforehand, given the directory and the folder outside it.
        std::function<void(const std::string&, const std::string&)> before;
        std::string bytes;
        mode_t mode;  // of the new file, umask 022
        std::size_t chunk = static_cast<std::size_t>(-1);
    };
    const Case cases[] = {
        {"nothing", [](const std::string&, const std::string&) {}, kNew, 0644},
        {"an older, longer file",
         [](const std::string& dir, const std::string&) { WriteBytes(dir + "/" + kName, kOld); },
         kNew, 0644},
        // The owner's choice of who may read it stays; an execute or set-id bit does not.
        {"a private file",
         [](const std::string& dir, const std::string&) {
             WriteBytes(dir + "/" + kName, kOld);
             ::chmod((dir + "/" + kName).c_str(), 0600);
         },
         kNew, 0600},
        {"an executable set-id file",
         [](const std::string& dir, const std::string&) {
             WriteBytes(dir + "/" + kName, kOld);
             ::chmod((dir + "/" + kName).c_str(), 04755);
         },
         kNew, 0644},
        {"a link to a file outside",
         [](const std::string& dir, const std::string& outside) {
             WriteBytes(outside + "/target", kOld);
             ::symlink((outside + "/target").c_str(), (dir + "/" + kName).c_str());
         },
         kNew, 0644},
        {"a dangling link",
         [](const std::string& dir, const std::string& outside) {
             ::symlink((outside + "/missing").c_str(), (dir + "/" + kName).c_str());
         },
         kNew, 0644},
        {"a link to a directory outside",
         [](const std::string& dir, const std::string& outside) {
             ::symlink(outside.c_str(), (dir + "/" + kName).c_str());
         },
         kNew, 0644},
        {"nothing, and no bytes", [](const std::string&, const std::string&) {}, "", 0644},
        {"nothing, written one byte at a time", [](const std::string&, const std::string&) {}, kNew,
         0644, 1},
    };
    const mode_t mask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before(dir_, outside_);
        Tree expected = Snapshot(top_);
        expected["dir/" + kName] = "file: " + c.bytes;

        FaultyFileCalls calls(std::nullopt, c.chunk);
        EXPECT_EQ(Replace(c.bytes, calls), 0);

        // Only the entry changed: a link's target is as it was, nothing new appeared outside,
        // and no temporary file stayed behind.
        EXPECT_EQ(Snapshot(top_), expected);
        EXPECT_EQ(ModeOf(dir_ + "/" + kName), S_IFREG | c.mode);
        ::unlink((dir_ + "/" + kName).c_str());
        ::unlink((outside_ + "/target").c_str());
    }
    ::umask(mask);
}

TEST_F(ReplaceFile, AFailedCallLeavesTheOldFileWholeAndNoTemporaryFile) {
    struct Case {
        const char* name;
        FileFault fault;
        std::vector<FileCall> after;  // the calls made after the failing one
        std::size_t chunk = static_cast<std::size_t>(-1);
    };
    const Case cases[] = {
        {"the new file cannot be made", {FileCall::OpenAt, EACCES}, {}},
        {"the disk is full at once",
         {FileCall::Write, ENOSPC},
         {FileCall::Close, FileCall::UnlinkAt}},
        {"a size limit halfway",
         {FileCall::Write, EFBIG, 3},
         {FileCall::Close, FileCall::UnlinkAt},
         8},
        {"the flush to the disk", {FileCall::Fsync, EIO}, {FileCall::Close, FileCall::UnlinkAt}},
        // The descriptor is gone after a failed close; it is not closed a second time.
        {"the close", {FileCall::Close, EDQUOT}, {FileCall::UnlinkAt}},
        {"the rename", {FileCall::RenameAt, EBUSY}, {FileCall::UnlinkAt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(dir_ + "/" + kName, kOld));
        const Tree before = Snapshot(top_);

        FaultyFileCalls calls(c.fault, c.chunk);
        EXPECT_EQ(Replace(kNew, calls), c.fault.error);

        EXPECT_EQ(Snapshot(top_), before);
        // Nothing but cleaning up after the failing call: no rename of a part-written file.
        auto failed = calls.made.begin();
        for (int seen = 0; failed != calls.made.end(); ++failed) {
            if (*failed == c.fault.call && ++seen == c.fault.nth) {
                break;
            }
        }
        ASSERT_NE(failed, calls.made.end()) << "the failing call was never made";
        EXPECT_EQ(std::vector<FileCall>(failed + 1, calls.made.end()), c.after);
    }
}

TEST_F(ReplaceFile, InterruptedWritesAndTakenNamesAreTriedAgain) {
    struct Case {
        const char* name;
        FileFault fault;
        int result;
    };
    const Case cases[] = {
        {"a write interrupted by a signal", {FileCall::Write, EINTR}, 0},
        {"a temporary name another program took first", {FileCall::OpenAt, EEXIST}, 0},
        {"every temporary name taken", {FileCall::OpenAt, EEXIST, 1, true}, EEXIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(dir_ + "/" + kName, kOld));
        FaultyFileCalls calls(c.fault, 5);
        EXPECT_EQ(Replace(kNew, calls), c.result);
        EXPECT_EQ(ReadBytes(dir_ + "/" + kName), c.result == 0 ? kNew : kOld);
        EXPECT_EQ(List(dir_), Names{kName});
    }
}

// Only an entry of the directory itself: a name that leads elsewhere is refused before anything
// is made.
TEST_F(ReplaceFile, ANameThatIsAPathIsRefused) {
    ASSERT_EQ(::mkdir((dir_ + "/sub").c_str(), 0755), 0);
    const Tree before = Snapshot(top_);
    const platform::DirectoryHandle directory(dir_.c_str());
    for (const std::string name : {"", ".", "..", "sub/page.html", "../outside/page.html"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::ReplaceFileAt(directory, name, kNew), EINVAL);
    }
    EXPECT_EQ(Snapshot(top_), before);
}

// Writers that race each other (two presses in two windows, say) each replace the file whole:
// a reader sees one page or another, never a part, and no temporary file stays.
TEST_F(ReplaceFile, RacingWritersNeverShowAPart) {
    constexpr int kWriters = 4;
    constexpr int kRounds = 150;
    std::vector<std::string> pages;
    for (int w = 0; w < kWriters; ++w) {
        pages.push_back("<a href=" + std::string(static_cast<std::size_t>(20 + 500 * w), 'a' + w) +
                        ">page</a>");
    }
    ASSERT_TRUE(WriteBytes(dir_ + "/" + kName, pages[0]));
    std::atomic<int> running{kWriters};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                const platform::DirectoryHandle directory(dir_.c_str());
                if (platform::ReplaceFileAt(directory, kName, pages[w]) != 0) {
                    ++failures;
                }
            }
            --running;
        });
    }
    int reads = 0;
    std::vector<std::string> torn;
    while (running > 0) {
        const std::optional<std::string> seen = ReadBytes(dir_ + "/" + kName);
        ++reads;
        if (!seen || std::find(pages.begin(), pages.end(), *seen) == pages.end()) {
            torn.push_back(seen.value_or("(no file)"));
        }
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(reads, 0);
    EXPECT_TRUE(torn.empty()) << torn.size() << " of " << reads
                              << " reads saw a part: " << torn.front().substr(0, 80);
    EXPECT_EQ(List(dir_), Names{kName});
}

// Making and renaming entries needs write and search permission on the directory, not read
// permission: a drop-box directory (-wx) still gets its file.
TEST_F(ReplaceFile, ADirectoryThatCannotBeReadStillGetsItsFile) {
    ASSERT_EQ(::chmod(dir_.c_str(), 0300), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
    }
    const int fd = ::open(dir_.c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const bool replaced = RunUnprivileged([fd] {
        // Only the directory itself is reachable for the user; the test's own folder is not.
        if (::fchdir(fd) != 0 || ::open(".", O_RDONLY | O_DIRECTORY) >= 0) {
            return false;
        }
        const platform::DirectoryHandle directory(".");
        return directory.valid() && platform::ReplaceFileAt(directory, kName, kNew) == 0;
    });
    ::close(fd);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(ReadBytes(dir_ + "/" + kName), kNew);
    EXPECT_EQ(List(dir_), Names{kName});
}

// A file's read and write bits pass to the new file only when the file was the user's own: in a
// folder others may write to (a shared one, as root), a file another user planted must not make
// the user's new file writable by that user.
TEST_F(ReplaceFile, KeepsTheBitsOfTheUsersOwnFileOnly) {
    struct Case {
        const char* name;
        bool another;  // the old file belongs to another user
        mode_t before;
        mode_t after;  // umask 022
    };
    const Case cases[] = {
        {"own, open to all", false, 0666, 0666},
        {"own, private", false, 0600, 0600},
        {"another user's, open to all", true, 0666, 0644},
        {"another user's, private", true, 0600, 0644},
    };
    const mode_t mask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.another && ::geteuid() != 0) {
            continue;  // only root can give a file away; CI runs as root
        }
        const std::string path = dir_ + "/" + kName;
        ASSERT_TRUE(WriteBytes(path, kOld));
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        if (c.another) {
            ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        }

        EXPECT_EQ(Replace(kNew), 0);

        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode, S_IFREG | c.after);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(ReadBytes(path), kNew);
        ::unlink(path.c_str());
    }
    ::umask(mask);
    if (::geteuid() != 0) {
        GTEST_SKIP() << "another user's file needs root to set up";
    }
}

// The questions the page writer asks of the file system, answered in plain terms.
TEST_F(ReplaceFile, StatusOfFilesLinksAndRemovedDirectories) {
    const std::string file = dir_ + "/" + kName;
    ASSERT_TRUE(WriteBytes(file, kOld));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(kName.c_str(), (dir_ + "/link").c_str()), 0);
    platform::FileCalls& calls = platform::SystemFileCalls();
    const platform::DirectoryHandle directory(dir_.c_str());
    ASSERT_TRUE(directory.valid());

    platform::FileStatus viaStat;
    ASSERT_EQ(calls.Stat(dir_ + "/link", viaStat), 0);  // follows the link
    EXPECT_TRUE(viaStat.regular);
    EXPECT_EQ(viaStat.mode, 0640u);
    EXPECT_EQ(viaStat.owner, ::geteuid());
    EXPECT_EQ(viaStat.links, 1u);
    platform::FileStatus viaEntry;
    ASSERT_EQ(calls.FstatAt(directory.native(), kName, viaEntry), 0);
    EXPECT_EQ(viaEntry.inode, viaStat.inode);
    EXPECT_EQ(viaEntry.device, viaStat.device);
    platform::FileStatus link;
    ASSERT_EQ(calls.FstatAt(directory.native(), "link", link), 0);  // the link itself
    EXPECT_FALSE(link.regular);
    EXPECT_NE(link.inode, viaStat.inode);
    platform::FileStatus none;
    EXPECT_EQ(calls.FstatAt(directory.native(), "missing", none), ENOENT);
    EXPECT_EQ(calls.Stat(dir_ + "/missing", none), ENOENT);

    platform::FileStatus dir;
    ASSERT_EQ(calls.Fstat(directory.native(), dir), 0);
    EXPECT_TRUE(dir.directory);
    EXPECT_GE(dir.links, 2u);
    const std::string gone = top_ + "/gone";
    ASSERT_EQ(::mkdir(gone.c_str(), 0755), 0);
    const platform::DirectoryHandle removed(gone.c_str());
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    ASSERT_EQ(calls.Fstat(removed.native(), dir), 0);
    EXPECT_EQ(dir.links, 0u);
    EXPECT_EQ(calls.Fstat(-1, dir), EBADF);
}

// Runs the test's body in another working directory, and comes back.
class InDirectory {
public:
    explicit InDirectory(const std::string& path) {
        EXPECT_EQ(platform::CurrentDirectory(previous_), 0);
        EXPECT_EQ(::chdir(path.c_str()), 0) << path;
    }
    ~InDirectory() { EXPECT_EQ(::chdir(previous_.c_str()), 0); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::string previous_;
};

TEST_F(ReplaceFile, CurrentDirectoryGrowsItsBufferAndGivesTheReason) {
    // Longer than the first buffer, so that it has to grow.
    std::string deep = dir_;
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(120, static_cast<char>('a' + i));
        ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
    }
    const InDirectory in(deep);
    struct Case {
        const char* name;
        std::optional<FileFault> fault;
        int result;
    };
    const Case cases[] = {
        {"as it is", std::nullopt, 0},
        {"a buffer too small once more", FileFault{FileCall::Getcwd, ERANGE, 2}, 0},
        {"a buffer never large enough", FileFault{FileCall::Getcwd, ERANGE, 1, true}, ERANGE},
        {"no permission", FileFault{FileCall::Getcwd, EACCES}, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyFileCalls calls(c.fault);
        std::string path = "untouched";
        EXPECT_EQ(platform::CurrentDirectory(path, calls), c.result);
        EXPECT_EQ(path, c.result == 0 ? deep : "untouched");
    }
}

TEST_F(ReplaceFile, CurrentDirectoryOfARemovedDirectoryIsNotFound) {
    const std::string gone = top_ + "/gone";
    ASSERT_EQ(::mkdir(gone.c_str(), 0755), 0);
    const InDirectory in(gone);
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    std::string path;
    EXPECT_EQ(platform::CurrentDirectory(path), ENOENT);
}

TEST(ShellDirectory, IsThePwdWhenItIsAbsolute) {
    const char* old = std::getenv("PWD");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    struct Case {
        const char* pwd;  // nullptr: unset
        std::string shown;
    };
    const Case cases[] = {
        {"/srv/shared/folder", "/srv/shared/folder"},
        {"relative/folder", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pwd ? c.pwd : "(unset)");
        if (c.pwd) {
            ::setenv("PWD", c.pwd, 1);
        } else {
            ::unsetenv("PWD");
        }
        EXPECT_EQ(platform::ShellDirectory(), c.shown);
    }
    if (saved) {
        ::setenv("PWD", saved->c_str(), 1);
    } else {
        ::unsetenv("PWD");
    }
}

}  // namespace
}  // namespace zintra::testing
