// The page file on a real file system: its exact bytes, its replacement, the faults that stop
// even root, and working directories whose names are not plain ASCII. Every test runs in a fresh
// temporary working directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "FakeDownloadSeams.h"
#include "TextUnits.h"
#include "link/AddressConversion.h"
#include "link/LinkPageFile.h"

namespace zintra {
namespace {

using testing::FakeOpener;
using testing::FakeUi;
using testing::Journal;
using testing::Units;
using Events = std::vector<std::string>;
using Names = std::vector<std::string>;

const Text kPrefix = u"http://voice.example.com/voicereple/voice_linktag?vr=vr";
const std::string kTail = ">Please save it by clicked right mouse button.</a>";
const Text kNotWrittenHeadline = u"링크 페이지를 저장하지 못했습니다.";

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Every entry, hidden ones included, so that a left-over temporary file shows.
Names List(const std::string& directory) {
    Names names;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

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
        urlAtOpen = LinkPageUrl();
        return true;
    }
    std::optional<std::string> pageAtOpen;
    QUrl urlAtOpen;

private:
    Journal& journal_;
};

class LinkPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = CurrentDirectoryBytes().toStdString();
        ASSERT_FALSE(previous_.empty());
        root_ = QFile::encodeName(dir_.path()).toStdString();
        ASSERT_EQ(::chdir(root_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(previous_.c_str()), 0);
        // QTemporaryDir removes by names decoded as text, which misses names that are not
        // UTF-8 and paths past the system's limit; clear those out by the bytes first.
        const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        RemoveContents(fd);
        ::close(fd);
    }

    std::string root_;      // the fresh working directory
    std::string previous_;  // where the test program was started

private:
    QTemporaryDir dir_;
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

TEST_F(LinkPage, WriterReportsThePagePath) {
    LinkPageFileWriter writer;
    const PageWriteResult result = writer.WriteLinkPage(u"<a href=x>y</a>");
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.path,
              QFile::decodeName(QByteArray::fromStdString(root_ + "/click.html")).toStdU16String());
    EXPECT_TRUE(result.reason.empty());
    EXPECT_EQ(ReadBytes(root_ + "/click.html"), "<a href=x>y</a>");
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
        {"a file of another kind", [] { WriteBytes("click.html", std::string(70000, 'x')); }},
        {"an empty file", [] { WriteBytes("click.html", ""); }},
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

private:
    std::string path_;
    bool mounted_ = false;
};

// Fills the file system that holds path until nothing more fits.
void Fill(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), file) == block.size()) {
    }
    std::fclose(file);
    std::FILE* probe = std::fopen((path + ".probe").c_str(), "wb");
    ASSERT_NE(probe, nullptr);
    const bool room = std::fputc('p', probe) != EOF && std::fflush(probe) == 0;
    EXPECT_FALSE(room) << "the file system still has room";
    std::fclose(probe);
    ::unlink((path + ".probe").c_str());
}

struct Scene {
    std::string watched;  // the directory whose entries must stay as they were
    Text shownPath;       // the page's path as the message must name it
    std::optional<std::string> earlierPage;
    std::unique_ptr<Tmpfs> tmpfs;
    std::string skip;  // why this fault cannot be made here
};

struct FaultCase {
    const char* name;
    // Called in the fresh working directory; leaves the working directory where the press runs.
    std::function<void(const std::string& root, Scene&)> arrange;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

Text Shown(const std::string& pathBytes) {
    return QFile::decodeName(QByteArray::fromStdString(pathBytes)).toStdU16String();
}

void WriteEarlierPage(Scene& scene) {
    Journal j;
    FakeUi ui(j, kPrefix + u"%2Fearlier%2Fvoice.mp3");
    LinkPageFileWriter writer;
    FakeOpener opener(j);
    ASSERT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageOpened);
    scene.earlierPage = ReadBytes("click.html");
    ASSERT_TRUE(scene.earlierPage.has_value());
}

const FaultCase kFaults[] = {
    {"PageIsADirectory",
     [](const std::string& root, Scene& scene) {
         ASSERT_EQ(::mkdir("click.html", 0755), 0);
         scene.watched = root;
         scene.shownPath = Shown(root + "/click.html");
     }},
    {"WorkingDirectoryRemoved",
     [](const std::string& root, Scene& scene) {
         ASSERT_EQ(::mkdir("gone", 0755), 0);
         ASSERT_EQ(::chdir("gone"), 0);
         ASSERT_EQ(::rmdir((root + "/gone").c_str()), 0);
         scene.watched = root;
         // The directory has no name any more; the message can only name the page itself.
         scene.shownPath = u"click.html";
     }},
    {"FileSystemFull",
     [](const std::string& root, Scene& scene) {
         const std::string mountPoint = root + "/small";
         scene.tmpfs = std::make_unique<Tmpfs>(mountPoint);
         scene.skip = scene.tmpfs->Mount("size=64k,mode=0755");
         if (!scene.skip.empty()) {
             return;
         }
         ASSERT_EQ(::chdir(mountPoint.c_str()), 0);
         WriteEarlierPage(scene);
         Fill(mountPoint + "/filler");
         scene.watched = mountPoint;
         scene.shownPath = Shown(mountPoint + "/click.html");
     }},
};

class LinkPageFault : public LinkPage, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LinkPageFault, MessageNamesThePathAndNothingElseChanges) {
    Scene scene;
    const bool rootPageBefore = Exists("/click.html");
    const bool startPageBefore = Exists(previous_ + "/click.html");
    GetParam().arrange(root_, scene);
    if (!scene.skip.empty()) {
        ASSERT_EQ(::chdir(root_.c_str()), 0);
        GTEST_SKIP() << scene.skip;
    }
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const Names entriesBefore = List(scene.watched);

    Journal j;
    FakeUi ui(j, kPrefix + u"%2Fnew%2Fvoice.mp3");
    LinkPageFileWriter writer;
    FakeOpener opener(j);
    EXPECT_EQ(OnBnClickedDownload(ui, writer, opener), DownloadOutcome::PageNotWritten);

    // The message, then the emptied box; no open request in between.
    EXPECT_EQ(j.events, (Events{"read", "message", "clear"}));
    EXPECT_TRUE(ui.address().empty());
    ASSERT_EQ(j.messages.size(), 1u);
    const Text head = kNotWrittenHeadline + u"\n경로: " + scene.shownPath + u"\n이유: ";
    EXPECT_EQ(j.messages[0].substr(0, head.size()), head)
        << QString::fromStdU16String(j.messages[0]).toStdString();
    EXPECT_GT(j.messages[0].size(), head.size()) << "the reason is missing";

    // No temporary file left behind, the earlier page whole.
    EXPECT_EQ(List(scene.watched), entriesBefore);
    if (scene.earlierPage) {
        EXPECT_EQ(ReadBytes(scene.watched + "/click.html"), scene.earlierPage);
    }
    // Nothing landed anywhere else instead.
    EXPECT_EQ(Exists("/click.html"), rootPageBefore);
    EXPECT_EQ(Exists(previous_ + "/click.html"), startPageBefore);

    ASSERT_EQ(::chdir(root_.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, LinkPageFault, ::testing::ValuesIn(kFaults),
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
        EXPECT_EQ(opener.urlAtOpen.toEncoded().toStdString(),
                  "file://" + root_ + "/" + c.encoded + "/click.html");
        EXPECT_TRUE(opener.urlAtOpen.isLocalFile());
    }
}

}  // namespace
}  // namespace zintra
