// One press of Download with a good address, in one process, as the window does it: the address
// read from the box, converted, the page written in place of click.html, and the page handed to
// the opener (here a stand-in that writes down that it was asked). The floor is what the page
// promises, done bare: the same bytes written to a temporary file in the same folder, flushed to
// the disk, renamed over click.html, and the folder flushed (so that a crash never leaves an
// empty or half page). On a real disk the flushes are most of what a press costs, so the press is
// measured on the disk under the working folder and on a memory file system (/dev/shm), where a
// flush is free.
//   bench_press [--quick] [FOLDER...]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "BenchTiming.h"
#include "link/AddressConversion.h"
#include "link/LinkPageFile.h"
#include "link/Utf8.h"
#include "ui/ZintraDlg.h"

namespace {

class RecordingOpener final : public zintra::LinkPageOpener {
public:
    bool OpenLinkPage() override {
        ++asked;
        return true;
    }
    long asked = 0;
};

const char16_t kAddress[] =
    u"http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3";

// The same bytes as the press writes, replaced durably and nothing more: a temporary file flushed
// to the disk, renamed over the page, and the folder flushed.
bool ReplaceDurably(const std::string& bytes) {
    const int fd = ::open(".click.html.floor", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(".click.html.floor", "click.html") != 0) {
        return false;
    }
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    const bool flushed = ::fsync(folder) == 0;
    return ::close(folder) == 0 && flushed;
}

std::string ReadPage() {
    std::string bytes;
    if (std::FILE* f = std::fopen("click.html", "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
            bytes.append(buffer, n);
        }
        std::fclose(f);
    }
    return bytes;
}

// Runs the press and its floor in a scratch folder under `parent`; false when something went
// wrong, with the reason on standard error. The aim holds on a disk; in memory, where a flush is
// free, the ratio shows the press's own work (the box, the link, the dialog) and has none.
bool MeasureIn(const QString& parent, const char* name, const char* aim, bool quick) {
    QTemporaryDir scratch(QDir(parent).filePath(QStringLiteral("zintra-bench-press-XXXXXX")));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "bench_press: no scratch folder under %s\n", qPrintable(parent));
        return false;
    }
    const QString before = QDir::currentPath();
    QDir::setCurrent(scratch.path());

    zintra::CzintraDlg dlg;
    dlg.Create();
    zintra::LinkPageFileWriter writer;  // notes the working folder, as the window's own does
    RecordingOpener opener;
    dlg.SetLinkPageSeams(&writer, &opener);
    const platform::CString address = kAddress;

    const auto press = [&] {
        dlg.AddressBox()->SetWindowText(address);  // the press empties the box
        dlg.OnBnClickedDownload();
    };
    press();
    const std::string page = ReadPage();
    const std::string expected = zintra::WideToUtf8(zintra::LinkTextForAddress(kAddress));
    bool ok = page == expected && opener.asked == 1;
    if (!ok) {
        std::fprintf(stderr, "bench_press: the press in %s did not write the page it should\n",
                     qPrintable(scratch.path()));
    }
    bool floorOk = true;
    const auto durable = [&] { floorOk = ReplaceDurably(expected) && floorOk; };

    const int rounds = quick ? 3 : 31;
    const int calls = quick ? 20 : 200;
    const bench::Pair times = bench::TakeTurns(press, durable, rounds, calls);
    if (!floorOk || ReadPage() != expected) {
        std::fprintf(stderr, "bench_press: the durable replace in %s failed\n",
                     qPrintable(scratch.path()));
        ok = false;
    }
    ok = ok && opener.asked == 1 + (rounds + 1) * calls;
    if (ok) {
        bench::Print(std::string("press, ") + name, times.measure, times.floor, "us", aim);
    }
    QDir::setCurrent(before);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> folders;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else {
            folders.emplace_back(argv[i]);
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    bool ok = true;
    if (folders.empty()) {
        ok = MeasureIn(QDir::currentPath(), "disk (the working folder's)", "1.3", quick) && ok;
        if (QDir(QStringLiteral("/dev/shm")).exists()) {
            ok = MeasureIn(QStringLiteral("/dev/shm"), "memory (/dev/shm)", "none", quick) && ok;
        }
    }
    for (const std::string& folder : folders) {
        ok = MeasureIn(QString::fromStdString(folder), folder.c_str(), "1.3", quick) && ok;
    }
    return ok ? 0 : 1;
}
