// The page file on a real file system: its exact bytes, its replacement whatever click.html was
// (a link is replaced, never followed), the faults that stop even root with their true reasons,
// and working directories whose names are not plain ASCII; where the path shown in messages comes
// from, and that a written page costs no look for it. Every test runs in a fresh temporary
// working directory, and checks the whole of it afterwards. No toolkit: the page is plain C++.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeDownloadSeams.h"
#include "FaultyFileCalls.h"
#include "FileTree.h"
#include "KoreanTexts.h"
#include "TextUnits.h"
#include "Unprivileged.h"
#include "link/AddressConversion.h"
#include "link/LinkPageFile.h"
#include "link/Utf8.h"
#include "platform/FileUrl.h"

namespace zintra {
namespace {

using namespace testing;
using Events = std::vector<std::string>;

const Text kPrefix = u"http://voice.example.com/voicereple/voice_linktag?vr=vr";
const std::string kTail = ">Please save it by clicked right mouse button.</a>";
const Text kNotWrittenHeadline = u"링크 페이지를 저장하지 못했습니다.";

// Empties the directory open as fd, at any depth and whatever the names.
void RemoveContents(int fd) {
    std::vector<std::string> names;
    if (DIR* dir = ::fdopendir(::dup(fd))) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    for (const std::string& name : names) {
        const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (sub >= 0) {
            RemoveContents(sub);
            ::close(sub);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
}

// Opens nothing, but notes what the page held at the moment the open request was made.
class PageReadingOpener final : public LinkPageOpener {
public:
    explicit PageReadingOpener(Journal& j) : journal_(j) {}
    bool OpenLinkPage() override {
        journal_.events.push_back("open");
        pageAtOpen = ReadBytes("click.html");
        urlAtOpen = platform::FileUrl(LinkPagePath());
        return true;
    }
    std::optional<std::string> pageAtOpen;
    std::string urlAtOpen;

private:
    Journal& journal_;
};

class LinkPage : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = CurrentDirectoryBytes();
        ASSERT_FALSE(previous_.empty());
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                              "/zintra-link-page-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        // As the system names it, so that what getcwd gives can be compared with it.
        char real[PATH_MAX];
        ASSERT_NE(::realpath(pattern.c_str(), real), nullptr);
        root_ = real;
        ASSERT_EQ(::chdir(root_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(previous_.c_str()), 0);
        // By the bytes: names that are not UTF-8 and paths past the system's limit included.
        const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        RemoveContents(fd);
        ::close(fd);
        EXPECT_EQ(::rmdir(root_.c_str()), 0);
    }

    std::string root_;      // the fresh working directory
    std::string previous_;  // where the test program was started
};

TEST_F(LinkPage, HoldsExactlyTheUtf8OfTheLinkText) {
    struct Case {
        const char* name;
        Text piece;  // after the link-tag prefix
        std::string media;
    };
    const Case cases[] = {
        {"ascii", u"%2Fdir1%2Fvoice7.mp3", "http://media.example.com/vr/dir1/voice7.mp3"},
        {"hangul", u"%2Fdir%2F\uAC00.mp3", "http://media.example.com/vr/dir/\xEA\xB0\x80.mp3"},
        {"lone surrogate", Units({u'%', u'2', u'F', 0xDC01, u'.', u'm', u'p', u'3'}),
         "http://media.example.com/vr/\xEF\xBF\xBD.mp3"},
        {"pair", u"%2F\U0001F600.mp3", "http://media.example.com/vr/\xF0\x9F\x98\x80.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        FakeUi ui(j, kPrefix + c.piece);
        LinkPageFileWriter writer;
        PageReadingOpener opener(j);
        EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageOpened);
        EXPECT_EQ(j.events, (Events{"read", "open", "clear"}));
        EXPECT_TRUE(j.messages.empty());
        EXPECT_TRUE(ui.address().empty());

        const std::string expected = "<a href=" + c.media + kTail;
        // The page is whole and closed by the time the desktop is asked to open it.
        EXPECT_EQ(opener.pageAtOpen, expected);
        EXPECT_EQ(ReadBytes(root_ + "/click.html"), expected);
        EXPECT_EQ(List(root_), Names{"click.html"});
    }
}

Text Shown(const std::string& pathBytes) {
    return Utf8ToWide(pathBytes);
}

Text Reason(int error) {
    return Utf8ToWide(std::strerror(error));
}

// Sets an environment variable for the time of a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

// The path in messages is the one the user knows: the shell's name for the directory (through a
// link, say) as long as it names this very directory, else the system's.
TEST_F(LinkPage, WriterNamesThePageAsTheUserKnowsIt) {
    ASSERT_EQ(::mkdir("real", 0755), 0);
    ASSERT_EQ(::symlink("real", "alias"), 0);
    ASSERT_EQ(::chdir("real"), 0);
    struct Case {
        const char* name;
        std::optional<std::string> pwd;
        std::string shown;
    };
    const Case cases[] = {
        {"no PWD", std::nullopt, root_ + "/real/click.html"},
        {"PWD through a link", root_ + "/alias", root_ + "/alias/click.html"},
        {"PWD of another directory", root_, root_ + "/real/click.html"},
        {"PWD that is not absolute", "alias", root_ + "/real/click.html"},
        {"PWD that names nothing", root_ + "/none", root_ + "/real/click.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv pwd("PWD", c.pwd);
        LinkPageFileWriter writer;
        const PageWriteResult result = writer.WriteLinkPage(u"<a href=x>y</a>");
        EXPECT_TRUE(result.written);
        EXPECT_TRUE(result.where.path.empty());  // asked for only when a message needs it
        EXPECT_TRUE(result.reason.empty());
        EXPECT_EQ(writer.PagePath(), Shown(c.shown));
        EXPECT_EQ(ReadBytes(root_ + "/real/click.html"), "<a href=x>y</a>");
        EXPECT_EQ(List(root_ + "/real"), Names{"click.html"});
    }
}

TEST_F(LinkPage, ReplacesWhateverClickHtmlHeld) {
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"a longer page",
         [] {
             Journal j;
             FakeUi ui(j, kPrefix + u"%2Fa%2Fvery%2Flong%2Fdirectory%2Fname%2Fvoice7.mp3");
             LinkPageFileWriter writer;
             FakeOpener opener(j);
             ASSERT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageOpened);
         }},
        {"a file of another kind",
         [] { ASSERT_TRUE(WriteBytes("click.html", std::string(70000, 'x'))); }},
        {"an empty file", [] { ASSERT_TRUE(WriteBytes("click.html", "")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        ASSERT_TRUE(Exists("click.html"));
        Journal j;
        FakeUi ui(j, kPrefix + u"%2Fb.mp3");
        LinkPageFileWriter writer;
        FakeOpener opener(j);
        EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageOpened);
        EXPECT_EQ(ReadBytes(root_ + "/click.html"),
                  "<a href=http://media.example.com/vr/b.mp3" + kTail);
        EXPECT_EQ(List(root_), Names{"click.html"});
        ::unlink("click.html");
    }
}

// A small file system of its own, mounted for one test and gone afterwards.
class Tmpfs {
public:
    explicit Tmpfs(std::string path) : path_(std::move(path)) {}
    ~Tmpfs() {
        if (mounted_) {
            ::umount2(path_.c_str(), MNT_DETACH);
        }
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    // Empty when mounted; otherwise why it could not be.
    std::string Mount(const char* options) {
        if (::geteuid() != 0) {
            return "mounting a tmpfs needs root";
        }
        if (::mkdir(path_.c_str(), 0755) != 0) {
            return std::string("mkdir: ") + std::strerror(errno);
        }
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options) != 0) {
            return std::string("mount -t tmpfs: ") + std::strerror(errno);
        }
        mounted_ = true;
        return {};
    }
    std::string MakeReadOnly() {
        if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return std::string("mount -o remount,ro: ") + std::strerror(errno);
        }
        return {};
    }

private:
    std::string path_;
    bool mounted_ = false;
};

constexpr off_t kBlock = 4096;

// Fills the file system that holds path until nothing more fits, then gives back room blocks.
void Fill(const std::string& path, off_t room = 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(kBlock, 'f');
    off_t size = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) {
        size += n;
    }
    ASSERT_EQ(::ftruncate(fd, size - room * kBlock), 0);
    ::close(fd);
    if (room > 0) {
        return;
    }
    std::FILE* probe = std::fopen((path + ".probe").c_str(), "wb");
    ASSERT_NE(probe, nullptr);
    const bool fits = std::fputc('p', probe) != EOF && std::fflush(probe) == 0;
    EXPECT_FALSE(fits) << "the file system still has room";
    std::fclose(probe);
    ::unlink((path + ".probe").c_str());
}

// Sets or clears the immutable attribute, which stops even root from replacing the file.
std::string SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        return std::string("open: ") + std::strerror(errno);
    }
    int flags = 0;
    std::string error;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        error = std::string("reading the file's attributes: ") + std::strerror(errno);
    } else {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) {
            error = std::string("setting the immutable attribute: ") + std::strerror(errno);
        }
    }
    ::close(fd);
    return error;
}

const std::string kEarlierPage = "<a href=http://media.example.com/vr/earlier/voice.mp3" + kTail;
const std::string kNewPage = "<a href=http://media.example.com/vr/new/voice.mp3" + kTail;

// What one case sets up, and what it expects of the press.
struct Scene {
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() {
        for (auto step = undo.rbegin(); step != undo.rend(); ++step) {
            (*step)();
        }
    }

    std::string page;  // where the press writes click.html, from the test's folder
    Text piece = u"%2Fnew%2Fvoice.mp3";  // of the address, after the link-tag prefix
    std::string newPage = kNewPage;      // what that address makes
    bool written = true;
    Text shownPath;                   // how a message names the page
    int reason = 0;                   // the errno whose text a message gives
    std::vector<std::string> absent;  // paths that must not exist afterwards
    std::function<void()> lastStep;   // after the writer has seen the directory, before the press
    std::unique_ptr<FaultyFileCalls> calls;
    std::unique_ptr<Tmpfs> tmpfs;
    std::string skip;                         // why this case cannot be set up here
    std::vector<std::function<void()>> undo;  // when the case ends, however it ends
};

struct PressCase {
    const char* name;
    // Called in the fresh working directory (its path is given); leaves the working directory
    // where the press runs.
    std::function<void(const std::string& root, Scene&)> arrange;
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

// A folder "work" with an earlier page, and a folder "outside" with files of its own.
void WorkAndOutside(const std::string& root, Scene& scene, bool earlierPage = true) {
    ASSERT_EQ(::mkdir("work", 0755), 0);
    ASSERT_EQ(::mkdir("outside", 0755), 0);
    ASSERT_TRUE(WriteBytes("outside/other.html", "<p>someone else's page</p>"));
    if (earlierPage) {
        ASSERT_TRUE(WriteBytes("work/click.html", kEarlierPage));
    }
    ASSERT_EQ(::chdir("work"), 0);
    scene.page = "work/click.html";
    scene.shownPath = Shown(root + "/work/click.html");
}

// click.html in the working directory is a link to target.
void LinkedPage(const std::string& root, Scene& scene, const std::string& target) {
    WorkAndOutside(root, scene, false);
    ASSERT_EQ(::symlink(target.c_str(), "click.html"), 0) << std::strerror(errno);
}

// A file system of its own as the working directory, with an earlier page on it.
void SmallFileSystem(const std::string& root, Scene& scene) {
    scene.tmpfs = std::make_unique<Tmpfs>(root + "/small");
    scene.skip = scene.tmpfs->Mount("size=64k,mode=0755");
    if (!scene.skip.empty()) {
        return;
    }
    ASSERT_EQ(::chdir("small"), 0);
    ASSERT_TRUE(WriteBytes("click.html", kEarlierPage));
    scene.page = "small/click.html";
    scene.shownPath = Shown(root + "/small/click.html");
}

void Fails(Scene& scene, int reason) {
    scene.written = false;
    scene.reason = reason;
}

const PressCase kPresses[] = {
    // Whatever click.html is, the press replaces that entry with the page, and nothing outside
    // the working directory is created or changed.
    {"LinkToAFileOutside",
     [](const std::string& root, Scene& scene) {
         LinkedPage(root, scene, root + "/outside/other.html");
     }},
    {"RelativeLinkToAFileOutside",
     [](const std::string& root, Scene& scene) {
         LinkedPage(root, scene, "../outside/other.html");
     }},
    // Resolved anywhere but in the working directory, this names a file at the top of the
    // file system.
    {"RelativeLinkThreeFoldersUp",
     [](const std::string& root, Scene& scene) {
         const std::string name = "zintra-test-" + std::to_string(::getpid()) + ".html";
         ASSERT_EQ(::mkdir("a", 0755), 0);
         ASSERT_EQ(::mkdir("a/b", 0755), 0);
         ASSERT_EQ(::mkdir("a/b/c", 0755), 0);
         ASSERT_EQ(::chdir("a/b/c"), 0);
         ASSERT_EQ(::symlink(("../../../" + name).c_str(), "click.html"), 0);
         scene.page = "a/b/c/click.html";
         scene.absent = {root + "/" + name, "/" + name};
     }},
    {"DanglingLink",
     [](const std::string& root, Scene& scene) {
         LinkedPage(root, scene, root + "/outside/missing.html");
         scene.absent = {root + "/outside/missing.html"};
     }},
    {"LinkToADirectory",
     [](const std::string& root, Scene& scene) {
         LinkedPage(root, scene, "../outside/folder");
         ASSERT_EQ(::mkdir("../outside/folder", 0755), 0);
         ASSERT_TRUE(WriteBytes("../outside/folder/index.html", "<p>a folder's own page</p>"));
     }},
    {"LinkLoop",
     [](const std::string& root, Scene& scene) {
         LinkedPage(root, scene, "loop.html");
         ASSERT_EQ(::symlink("click.html", "loop.html"), 0);
     }},
    // Another user plants a link to a file only root may touch, in a folder everyone may write
    // to; root presses Download there.
    {"AnotherUsersLinkInAStickyFolder",
     [](const std::string&, Scene& scene) {
         if (::geteuid() != 0) {
             scene.skip = "pressing as root needs root";
             return;
         }
         ASSERT_EQ(::mkdir("private", 0700), 0);
         ASSERT_TRUE(WriteBytes("private/secret", "root only"));
         ASSERT_EQ(::chmod("private/secret", 0600), 0);
         ASSERT_EQ(::mkdir("shared", 0755), 0);
         ASSERT_EQ(::chmod("shared", 01777), 0);
         const int shared = ::open("shared", O_PATH | O_DIRECTORY);
         ASSERT_GE(shared, 0);
         const bool planted = RunUnprivileged(
             [shared] { return ::symlinkat("../private/secret", shared, "click.html") == 0; });
         ::close(shared);
         ASSERT_TRUE(planted);
         struct stat link {};
         ASSERT_EQ(::lstat("shared/click.html", &link), 0);
         ASSERT_TRUE(S_ISLNK(link.st_mode));
         ASSERT_EQ(link.st_uid, kNobody);
         ASSERT_EQ(::chdir("shared"), 0);
         scene.page = "shared/click.html";
     }},

    // Faults that stop even root: the message gives the system's reason and the page's true
    // path, the earlier page stays whole, no temporary file stays, and nothing is opened.
    {"PageIsADirectory",
     [](const std::string& root, Scene& scene) {
         WorkAndOutside(root, scene, false);
         ASSERT_EQ(::mkdir("click.html", 0755), 0);
         Fails(scene, EISDIR);
     }},
    {"WorkingDirectoryRemoved",
     [](const std::string& root, Scene& scene) {
         ASSERT_EQ(::mkdir("gone", 0755), 0);
         ASSERT_EQ(::chdir("gone"), 0);
         scene.lastStep = [root] { ASSERT_EQ(::rmdir((root + "/gone").c_str()), 0); };
         scene.shownPath = Shown(root + "/gone/click.html") + korean::kDirectoryRemoved;
         Fails(scene, ENOENT);
     }},
    // Removed before the program could note it: the shell's name for it is all there is.
    {"WorkingDirectoryRemovedBeforeStart",
     [](const std::string& root, Scene& scene) {
         ASSERT_EQ(::mkdir("gone", 0755), 0);
         ASSERT_EQ(::chdir("gone"), 0);
         ASSERT_EQ(::rmdir((root + "/gone").c_str()), 0);
         auto pwd = std::make_shared<ScopedEnv>("PWD", root + "/gone");
         scene.undo.push_back([pwd]() mutable { pwd.reset(); });
         scene.shownPath = Shown(root + "/gone/click.html") + korean::kDirectoryRemoved;
         Fails(scene, ENOENT);
     }},
    {"FileSystemFull",
     [](const std::string& root, Scene& scene) {
         SmallFileSystem(root, scene);
         if (scene.skip.empty()) {
             Fill(root + "/small/filler");
         }
         Fails(scene, ENOSPC);
     }},
    // Room for the first block of a long page, and no more.
    {"FileSystemFillsDuringTheWrite",
     [](const std::string& root, Scene& scene) {
         SmallFileSystem(root, scene);
         if (scene.skip.empty()) {
             Fill(root + "/small/filler", 1);
         }
         const std::string name(2 * kBlock, 'n');
         scene.piece = u"%2F" + Text(name.begin(), name.end()) + u".mp3";
         scene.newPage = "<a href=http://media.example.com/vr/" + name + ".mp3" + kTail;
         Fails(scene, ENOSPC);
     }},
    {"FileSizeLimit",
     [](const std::string& root, Scene& scene) {
         WorkAndOutside(root, scene);
         // As the program does: the limit fails the write instead of killing the process.
         struct sigaction ignore {
         }, previous{};
         ignore.sa_handler = SIG_IGN;
         ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
         rlimit limit{};
         ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
         scene.undo.push_back([previous, limit] {
             ::setrlimit(RLIMIT_FSIZE, &limit);
             ::sigaction(SIGXFSZ, &previous, nullptr);
         });
         const rlimit small{16, limit.rlim_max};
         ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
         Fails(scene, EFBIG);
     }},
    {"ReadOnlyFileSystem",
     [](const std::string& root, Scene& scene) {
         SmallFileSystem(root, scene);
         if (scene.skip.empty()) {
             scene.skip = scene.tmpfs->MakeReadOnly();
         }
         Fails(scene, EROFS);
     }},
    {"ImmutablePage",
     [](const std::string& root, Scene& scene) {
         SmallFileSystem(root, scene);
         if (scene.skip.empty()) {
             scene.skip = SetImmutable("click.html", true);
         }
         if (scene.skip.empty()) {
             scene.undo.push_back([root] { SetImmutable(root + "/small/click.html", false); });
         }
         Fails(scene, EPERM);
     }},
    // Faults no file system here makes on demand, made by the calls the writer is given.
    {"FlushToDiskFails",
     [](const std::string& root, Scene& scene) {
         WorkAndOutside(root, scene);
         scene.calls = std::make_unique<FaultyFileCalls>(FileFault{FileCall::Fsync, EIO});
         Fails(scene, EIO);
     }},
    {"CloseFails",
     [](const std::string& root, Scene& scene) {
         WorkAndOutside(root, scene);
         scene.calls = std::make_unique<FaultyFileCalls>(FileFault{FileCall::Close, EDQUOT});
         Fails(scene, EDQUOT);
     }},
    {"RenameFails",
     [](const std::string& root, Scene& scene) {
         WorkAndOutside(root, scene);
         scene.calls = std::make_unique<FaultyFileCalls>(FileFault{FileCall::RenameAt, EBUSY});
         Fails(scene, EBUSY);
     }},
};

class Press : public LinkPage, public ::testing::WithParamInterface<PressCase> {};

TEST_P(Press, PageEarlierPageFilesAroundAndOpenRequest) {
    Scene scene;
    const bool rootPageBefore = Exists("/click.html");
    const bool startPageBefore = Exists(previous_ + "/click.html");
    GetParam().arrange(root_, scene);
    if (!scene.skip.empty()) {
        ASSERT_EQ(::chdir(root_.c_str()), 0);
        GTEST_SKIP() << scene.skip;
    }
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    LinkPageFileWriter writer(scene.calls ? *scene.calls : platform::SystemFileCalls());
    if (scene.lastStep) {
        scene.lastStep();
    }
    Tree expected = Snapshot(root_);
    if (scene.written) {
        expected[scene.page] = "file: " + scene.newPage;
    }

    Journal j;
    FakeUi ui(j, kPrefix + scene.piece);
    PageReadingOpener opener(j);
    const DownloadOutcome outcome = OnBnClickedDownload(ui, writer, opener);

    EXPECT_TRUE(ui.address().empty());
    if (scene.written) {
        EXPECT_EQ(outcome, DownloadOutcome::PageOpened);
        EXPECT_EQ(j.events, (Events{"read", "open", "clear"}));
        EXPECT_TRUE(j.messages.empty());
        EXPECT_EQ(opener.pageAtOpen, scene.newPage);
    } else {
        // The message, then the emptied box; no open request in between.
        EXPECT_EQ(outcome, DownloadOutcome::PageNotWritten);
        EXPECT_EQ(j.events, (Events{"read", "message", "clear"}));
        ASSERT_EQ(j.messages.size(), 1u);
        EXPECT_EQ(j.messages[0], kNotWrittenHeadline + u"\n경로: " + scene.shownPath + u"\n이유: " +
                                     Reason(scene.reason))
            << WideToUtf8(j.messages[0]);
    }
    // The page where it belongs, or the earlier page whole; link targets and everything else as
    // they were; no temporary file.
    EXPECT_EQ(Snapshot(root_), expected);
    for (const std::string& path : scene.absent) {
        EXPECT_FALSE(Exists(path)) << path;
    }
    EXPECT_EQ(Exists("/click.html"), rootPageBefore);
    EXPECT_EQ(Exists(previous_ + "/click.html"), startPageBefore);

    ASSERT_EQ(::chdir(root_.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Presses, Press, ::testing::ValuesIn(kPresses),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LinkPage, DirectoryNamesReachThePageAndTheUrlByteForByte) {
    struct Case {
        const char* name;
        std::vector<std::string> directories;  // raw names, each inside the one before
        std::string encoded;                   // how the page's address spells the whole path
    };
    const std::string longName(200, 'l');
    // Deeper than the system's limit for a path handed to it whole (4096 bytes).
    const std::string deepName(200, 'd');
    const std::vector<std::string> deep(25, deepName);
    std::string deepEncoded = deepName;
    for (std::size_t i = 1; i < deep.size(); ++i) {
        deepEncoded += "/" + deepName;
    }
    const Case cases[] = {
        {"not UTF-8", {"dir\xff"}, "dir%FF"},
        {"Hangul", {"\xED\x95\x9C\xEA\xB8\x80"}, "%ED%95%9C%EA%B8%80"},
        {"space and percent", {"a b%"}, "a%20b%25"},
        {"longer than 259 bytes", {longName, longName}, longName + "/" + longName},
        {"longer than the path limit", deep, deepEncoded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chdir(root_.c_str()), 0);
        for (const std::string& name : c.directories) {
            ASSERT_EQ(::mkdir(name.c_str(), 0755), 0) << std::strerror(errno);
            ASSERT_EQ(::chdir(name.c_str()), 0);
        }

        Journal j;
        FakeUi ui(j, kPrefix + u"%2Fd.mp3");
        LinkPageFileWriter writer;
        PageReadingOpener opener(j);
        EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageOpened);
        EXPECT_TRUE(j.messages.empty());

        // Read back through the directory itself: the whole path may be too long to name.
        EXPECT_EQ(ReadBytes("click.html"), "<a href=http://media.example.com/vr/d.mp3" + kTail);
        EXPECT_EQ(List("."), Names{"click.html"});
        EXPECT_EQ(opener.urlAtOpen, "file://" + root_ + "/" + c.encoded + "/click.html");
        EXPECT_TRUE(opener.urlAtOpen.starts_with("file:///"));
    }
}

// A written page costs no look for where the folder is: the path for messages is worked out only
// when a message needs it.
TEST_F(LinkPage, AWrittenPageLooksUpNoPath) {
    ASSERT_EQ(::mkdir("work", 0755), 0);
    ASSERT_EQ(::chdir("work"), 0);
    FaultyFileCalls calls;
    LinkPageFileWriter writer(calls);
    calls.made.clear();
    Journal j;
    FakeUi ui(j, kPrefix + u"%2Fdir1%2Fvoice7.mp3");
    FakeOpener opener(j);
    EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageOpened);
    for (const FileCall lookup : {FileCall::Fstat, FileCall::Stat, FileCall::Getcwd}) {
        EXPECT_EQ(std::count(calls.made.begin(), calls.made.end(), lookup), 0)
            << static_cast<int>(lookup);
    }
    EXPECT_EQ(std::count(calls.made.begin(), calls.made.end(), FileCall::RenameAt), 1);
    EXPECT_EQ(List("."), Names{"click.html"});
}

// Does what it is told to the folder, then says the desktop could not open the page.
class FailingOpener final : public LinkPageOpener {
public:
    explicit FailingOpener(std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {}
    bool OpenLinkPage() override {
        meanwhile_();
        return false;
    }

private:
    std::function<void()> meanwhile_;
};

// The page was written but could not be opened: the message names it as the folder is by then.
TEST_F(LinkPage, APageNotOpenedIsNamedAsTheFolderIsThen) {
    struct Case {
        const char* name;
        std::function<void(const std::string& work)> meanwhile;
        Text removed;  // after the path
    };
    const Case cases[] = {
        {"the folder as it was", [](const std::string&) {}, u""},
        {"the folder removed meanwhile",
         [](const std::string& work) {
             ASSERT_EQ(::unlink((work + "/click.html").c_str()), 0);
             ASSERT_EQ(::rmdir(work.c_str()), 0);
         },
         korean::kDirectoryRemoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string work = root_ + "/work";
        ASSERT_EQ(::chdir(root_.c_str()), 0);
        ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
        ASSERT_EQ(::chdir(work.c_str()), 0);
        const ScopedEnv pwd("PWD", std::nullopt);
        LinkPageFileWriter writer;
        Journal j;
        FakeUi ui(j, kPrefix + u"%2Fa.mp3");
        FailingOpener opener([&] { c.meanwhile(work); });
        EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageNotOpened);
        ASSERT_EQ(j.messages.size(), 1u);
        EXPECT_EQ(j.messages[0], PageNotOpenedMessage(Shown(work + "/click.html") + c.removed))
            << WideToUtf8(j.messages[0]);
        ASSERT_EQ(::chdir(root_.c_str()), 0);
        ::unlink((work + "/click.html").c_str());
        ::rmdir(work.c_str());
    }
}

TEST(FileUrl, EncodesEveryByteButUnreservedOnesAndSlashes) {
    struct Case {
        std::string path;
        std::string url;
    };
    const Case cases[] = {
        {"/home/user/click.html", "file:///home/user/click.html"},
        {"/a-b_c.d~e/Z9", "file:///a-b_c.d~e/Z9"},
        {"/a b%/#?&=+:@!", "file:///a%20b%25/%23%3F%26%3D%2B%3A%40%21"},
        {"/\xED\x95\x9C/\xff\x01\x7f", "file:///%ED%95%9C/%FF%01%7F"},
        {std::string("/nul\0x", 6), "file:///nul%00x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FileUrl(c.path), c.url);
    }
}

}  // namespace
}  // namespace zintra
