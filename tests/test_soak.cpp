// Thousands of presses in one process, as a long session at the window gives them: good, empty
// and malformed addresses in turn, through the Download command with the real page writer in a
// folder of its own. Every good press leaves exactly its page, nothing else is left behind, and
// no descriptor leaks (the sanitizer build reports any leaked memory when the program ends).
#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include "FakeDownloadSeams.h"
#include "link/LinkPageFile.h"

namespace zintra {
namespace {

using testing::FakeOpener;
using testing::FakeUi;
using testing::Journal;

int OpenDescriptors() {
    int count = 0;
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr) {
        return -1;
    }
    while (const dirent* entry = ::readdir(fds)) {
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    ::closedir(fds);
    return count - 1;  // the directory stream's own
}

std::vector<std::string> Listing(const QString& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        names.push_back(name.toStdString());
    }
    return names;
}

std::string Page(const QString& folder) {
    std::ifstream in(QDir(folder).filePath(QStringLiteral("click.html")).toStdString(),
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Soak, TenThousandPressesLeaveExactPagesAndNothingElse) {
    // In memory where the system has a tmpfs for it: the session is about what the presses leave
    // behind, not about how fast a disk syncs.
    QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/zintra-soak-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/zintra-soak-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString home = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));

    LinkPageFileWriter writer;
    int descriptorsAfterFirst = -1;
    int pagesWrong = 0;
    int outcomesWrong = 0;
    for (int press = 0; press < 10000; ++press) {
        Journal journal;
        FakeOpener opener(journal);
        const std::string n = std::to_string(press);
        Text address;
        DownloadOutcome expected = DownloadOutcome::PageOpened;
        switch (press % 3) {
            case 0:
                address = u"http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fd" +
                          Text(n.begin(), n.end()) + u"%2Fv.mp3";
                break;
            case 1:
                expected = DownloadOutcome::Empty;
                break;
            default:
                address = u"http://voice.example.com/voicereple/voice_linktag?vr=x" +
                          Text(n.begin(), n.end());
                expected = DownloadOutcome::NotLinkTag;
                break;
        }
        FakeUi ui(journal, address);
        outcomesWrong += OnBnClickedDownload(ui, writer, opener) != expected ? 1 : 0;
        if (press % 3 == 0) {
            const std::string want = "<a href=http://media.example.com/vr/d" + n +
                                     "/v.mp3>Please save it by clicked right mouse button.</a>";
            pagesWrong += Page(folder.path()) != want ? 1 : 0;
        }
        if (press == 0) {
            descriptorsAfterFirst = OpenDescriptors();
        }
    }
    EXPECT_EQ(outcomesWrong, 0);
    EXPECT_EQ(pagesWrong, 0);
    EXPECT_EQ(OpenDescriptors(), descriptorsAfterFirst);
    EXPECT_EQ(Listing(folder.path()), std::vector<std::string>{"click.html"});
    EXPECT_EQ(Page(folder.path()),
              "<a href=http://media.example.com/vr/d9999/v.mp3>"
              "Please save it by clicked right mouse button.</a>");
    ASSERT_TRUE(QDir::setCurrent(home));
}

}  // namespace
}  // namespace zintra
