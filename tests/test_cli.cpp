// The zintra executable run the way a script runs it: no display at all, a recording xdg-open
// first on PATH, and nothing to go by but the exit status, the two output streams, the working
// directory and the open requests.
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "FileTree.h"
#include "KoreanSession.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZINTRA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZINTRA_TEST_ASAN 1
#endif
#endif

namespace {

using zintra::testing::Tree;

const QString kGood =
    QStringLiteral("http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3");
const QByteArray kGoodPage =
    "<a href=http://media.example.com/vr/dir1/voice7.mp3>"
    "Please save it by clicked right mouse button.</a>";
const QByteArray kMsgEmpty = "빈칸입니다. 주소를 입력해주세요.";
const QByteArray kMsgNotLinkTag = "주소를 제대로 입력하지 않으셨습니다.";
const QByteArray kEarlierPage =
    "<a href=http://media.example.com/vr/earlier/voice.mp3>"
    "Please save it by clicked right mouse button.</a>";

// The system's reason for an errno as the program gives it in the tests' Korean session.
QByteArray Reason(int error) {
    return zintra::testing::SessionReason(error);
}

// ... and in an English one: the C library's own texts.
QByteArray EnglishReason(int error) {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return QByteArray(::strerror_l(error, c));
}

// An address with a line feed, a tab, an escape sequence, DEL, a space and a C1 control (CSI)
// in the part that becomes the recording's address.
const QString kControlsAddress = QStringLiteral(
    "http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fa\nb\tc\x1b[31md\x7f"
    "e f\u009b.mp3");

// The working directory has a Hangul name with a space, so that every path the program shows or
// hands on must survive as the file system spells it.
const QString kWorkName = QStringLiteral("작업 폴더");
const QByteArray kWorkNameEncoded = "%EC%9E%91%EC%97%85%20%ED%8F%B4%EB%8D%94";

enum class Scene {
    None,
    NoXdgOpen,      // nothing on PATH can open a page
    PageDirectory,  // click.html is a directory, so no page can be written
    OutputFull,     // standard output is a device that takes nothing
    OutputClosed,   // standard output is a pipe whose reader has gone
    OpenerFails,    // xdg-open runs but ends with status 1, as with no handler for the page
    SizeLimit,      // a file-size limit (ulimit -f) far below the page's size
};

struct CliCase {
    const char* name = "";
    QStringList args = {};
    int status = 0;
    QByteArray out = {};         // exact standard output, unless outHas is given
    QByteArrayList outHas = {};  // pieces standard output must hold
    QByteArray err = {};         // standard error; "@DIR@" stands for the working directory
    bool errIsPrefix = false;    // when the end of the message is the system's own wording
    std::optional<QByteArray> page = std::nullopt;  // click.html afterwards; none at all if empty
    bool opened = false;
    Scene scene = Scene::None;
    QString program = QStringLiteral("zintra");
    std::optional<QByteArray> argv0 = std::nullopt;  // the name the program is started under
    QString folder = {};  // a folder in the working directory to run in instead
    std::optional<QByteArray> earlier = std::nullopt;  // click.html before the run
    QStringList env = {};                              // NAME=VALUE, on top of the test's own
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

class CommandLine : public ::testing::TestWithParam<CliCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        const QDir root(root_.path());
        ASSERT_TRUE(root.mkdir(QStringLiteral("bin")));
        ASSERT_TRUE(root.mkdir(QStringLiteral("empty-bin")));
        ASSERT_TRUE(root.mkdir(kWorkName));
        work_ = root.filePath(kWorkName);
        openLog_ = root.filePath(QStringLiteral("open.log"));

        // The opener writes down what it was asked to open and chatters on both its streams,
        // none of which may reach the program's own. opener.mode makes it fail or stay running.
        const QByteArray rootName = QFile::encodeName(root_.path());
        QFile script(root.filePath(QStringLiteral("bin/xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '[%s]' \"$@\" >> '" + QFile::encodeName(openLog_) +
                     "'\nprintf '\\n' >> '" + QFile::encodeName(openLog_) +
                     "'\necho opener-chatter\necho opener-chatter >&2\n"
                     "case \"$(cat '" +
                     rootName +
                     "/opener.mode' 2>/dev/null)\" in\n"
                     "fail) exit 1 ;;\n"
                     "linger) echo $$ > '" +
                     rootName +
                     "/opener.pid'; exec sleep 60 ;;\n"
                     "esac\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void TearDown() override {
        // An opener left running on purpose goes with the test.
        QFile pid(QDir(root_.path()).filePath(QStringLiteral("opener.pid")));
        if (pid.open(QIODevice::ReadOnly)) {
            ::kill(pid.readAll().trimmed().toInt(), SIGKILL);
        }
    }

    void SetOpenerMode(const QByteArray& mode) {
        QFile file(QDir(root_.path()).filePath(QStringLiteral("opener.mode")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(mode);
    }

    // How one run is made.
    struct Launch {
        QString program;
        QStringList args;
        QString directory;
        QString path;                        // PATH
        QStringList env = {};                // NAME=VALUE
        std::function<void()> inChild = {};  // in the child, right before the program starts
        bool outputFull = false;
        QByteArray input = {};  // standard input, when not null; closed after it
    };

    // bash's exec -a starts a program under any name at all, the empty one included.
    static void StartUnderName(Launch& launch, const QByteArray& argv0) {
        launch.args =
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("name=$1; shift; exec -a \"$name\" \"$@\""),
                        QStringLiteral("bash"), QString::fromUtf8(argv0), launch.program} +
            launch.args;
        launch.program = QStandardPaths::findExecutable(QStringLiteral("bash"));
        ASSERT_FALSE(launch.program.isEmpty());
    }

    // The executable under the given name: a copy of it when the name differs.
    QString Executable(const QString& program) {
        QString exe = QStringLiteral(ZINTRA_EXE);
        if (program != QFileInfo(exe).completeBaseName()) {
            exe = QDir(root_.path()).filePath(program);
            EXPECT_TRUE(QFile::copy(QStringLiteral(ZINTRA_EXE), exe));
            QFile(exe).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        return exe;
    }

    // Runs it and waits until it and everything it started (the recording xdg-open included)
    // have ended, so that a missing open request is really missing and not merely late.
    Outcome Run(const Launch& launch) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"}) {
            env.remove(QString::fromLatin1(name));
        }
        // One language for the program and the system's reasons, unless a case asks for another.
        zintra::testing::UseKoreanSession(env);
        env.insert(QStringLiteral("PATH"), launch.path);
        for (const QString& pair : launch.env) {
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        }

        // Every process that inherits the write end holds the pipe open; end of file on the read
        // end means all of them are gone.
        int barrier[2];
        EXPECT_EQ(::pipe2(barrier, O_CLOEXEC), 0);
        EXPECT_EQ(::fcntl(barrier[1], F_SETFD, 0), 0);

        QProcess process;
        process.setProgram(launch.program);
        process.setArguments(launch.args);
        process.setWorkingDirectory(launch.directory);
        process.setProcessEnvironment(env);
        if (launch.outputFull) {
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        }
        if (launch.inChild) {
            process.setChildProcessModifier(launch.inChild);
        }
        process.start();
        if (!launch.input.isNull()) {
            process.write(launch.input);
            process.closeWriteChannel();
        }
        ::close(barrier[1]);
        EXPECT_TRUE(process.waitForFinished(-1)) << process.errorString().toStdString();
        char byte;
        while (::read(barrier[0], &byte, 1) > 0) {
        }
        ::close(barrier[0]);

        Outcome outcome;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        outcome.status = process.exitCode();
        outcome.out = process.readAllStandardOutput();
        outcome.err = process.readAllStandardError();
        return outcome;
    }

    QTemporaryDir root_;
    QString work_;
    QString openLog_;
};

TEST_P(CommandLine, StatusOutputPageAndOpenRequest) {
    const CliCase& c = GetParam();
    const QDir root(root_.path());
    QString path = root.filePath(QStringLiteral("bin")) + u':' + qEnvironmentVariable("PATH");
    if (c.scene == Scene::NoXdgOpen) {
        path = root.filePath(QStringLiteral("empty-bin"));
    }
    QString work = work_;
    if (!c.folder.isEmpty()) {
        ASSERT_TRUE(QDir(work_).mkdir(c.folder));
        work = QDir(work_).filePath(c.folder);
    }
    if (c.scene == Scene::PageDirectory) {
        ASSERT_TRUE(QDir(work).mkdir(QStringLiteral("click.html")));
    }
    if (c.scene == Scene::OpenerFails) {
        SetOpenerMode("fail");
    }
    if (c.earlier) {
        QFile earlier(QDir(work).filePath(QStringLiteral("click.html")));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write(*c.earlier);
    }

    Launch launch{.program = Executable(c.program),
                  .args = c.args,
                  .directory = work,
                  .path = path,
                  .env = c.env,
                  .outputFull = c.scene == Scene::OutputFull};
    if (c.argv0) {
        ASSERT_NO_FATAL_FAILURE(StartUnderName(launch, *c.argv0));
    }
    int closedPipe[2] = {-1, -1};
    if (c.scene == Scene::OutputClosed) {
        ASSERT_EQ(::pipe2(closedPipe, O_CLOEXEC), 0);
        ::close(closedPipe[0]);
        const int writeEnd = closedPipe[1];
        // The default action for SIGPIPE, whatever the test itself runs with: ignoring it is the
        // program's own doing.
        launch.inChild = [writeEnd] {
            ::dup2(writeEnd, STDOUT_FILENO);
            ::signal(SIGPIPE, SIG_DFL);
        };
    }
    if (c.scene == Scene::SizeLimit) {
        launch.inChild = [] {
            const rlimit limit{16, 16};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_DFL);
        };
    }

    const Outcome outcome = Run(launch);
    if (closedPipe[1] >= 0) {
        ::close(closedPipe[1]);
    }

    EXPECT_EQ(outcome.status, c.status);
    if (c.outHas.isEmpty()) {
        EXPECT_EQ(outcome.out, c.out);
    }
    for (const QByteArray& piece : c.outHas) {
        EXPECT_TRUE(outcome.out.contains(piece)) << piece.toStdString() << " not in\n"
                                                 << outcome.out.toStdString();
    }
    const QByteArray err = QByteArray(c.err).replace("@DIR@", work_.toUtf8());
    if (c.errIsPrefix) {
        EXPECT_TRUE(outcome.err.startsWith(err) && outcome.err.endsWith('\n') &&
                    outcome.err.count('\n') == 1)
            << outcome.err.toStdString();
    } else {
        EXPECT_EQ(outcome.err, err);
    }

    const QStringList left =
        QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (c.scene == Scene::PageDirectory) {
        EXPECT_EQ(left, QStringList{QStringLiteral("click.html")});
        EXPECT_TRUE(QFileInfo(QDir(work).filePath(QStringLiteral("click.html"))).isDir());
    } else if (c.page) {
        EXPECT_EQ(left, QStringList{QStringLiteral("click.html")});
        QFile page(QDir(work).filePath(QStringLiteral("click.html")));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_EQ(page.readAll(), *c.page);
    } else {
        EXPECT_EQ(left, QStringList{});
    }

    QFile log(openLog_);
    if (c.opened) {
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "no open request";
        EXPECT_EQ(log.readAll(), "[file://" + QFile::encodeName(root_.path()) + "/" +
                                     kWorkNameEncoded + "/click.html]\n");
    } else {
        EXPECT_FALSE(log.exists()) << "unexpected open request";
    }
}

const CliCase kCases[] = {
    {.name = "GoodAddress", .args = {kGood}, .status = 0, .page = kGoodPage, .opened = true},
    {.name = "NoOpen",
     .args = {QStringLiteral("--no-open"), kGood},
     .status = 0,
     .page = kGoodPage},
    {.name = "Print",
     .args = {QStringLiteral("--print"), kGood},
     .status = 0,
     .out = "http://media.example.com/vr/dir1/voice7.mp3\n"},
    {.name = "PrintHangul",
     .args = {QStringLiteral("--print"),
              QStringLiteral("http://voice.example.com/voicereple/voice_linktag?vr=vr%2F\uAC00 "
                             "\uB098.mp3")},
     .status = 0,
     .out = "http://media.example.com/vr/\xEA\xB0\x80%20\xEB\x82\x98.mp3\n"},
    // One line whatever the address holds, and nothing in it that a terminal obeys.
    {.name = "PrintControlCharacters",
     .args = {QStringLiteral("--print"), kControlsAddress},
     .status = 0,
     .out = "http://media.example.com/vr/a%0Ab%09c%1B[31md%7Fe%20f%C2%9B.mp3\n"},
    // The page keeps its own encoding, which a browser reads.
    {.name = "PageOfControlCharacters",
     .args = {QStringLiteral("--no-open"), kControlsAddress},
     .status = 0,
     .page = "<a href=http://media.example.com/vr/a%0Ab%09c\x1B[31md\x7F"
             "e%20f\xC2\x9B.mp3>Please save it by clicked right mouse button.</a>"},
    {.name = "HangulPage",
     .args = {QStringLiteral("--no-open"),
              QStringLiteral("http://voice.example.com/voicereple/voice_linktag?vr=vr%2F\uAC00 "
                             "\uB098.mp3")},
     .status = 0,
     .page = "<a href=http://media.example.com/vr/\xEA\xB0\x80%20\xEB\x82\x98.mp3>"
             "Please save it by clicked right mouse button.</a>"},
    {.name = "EmptyAddress",
     .args = {QString()},
     .status = 2,
     .err = "zintra: " + kMsgEmpty + "\n"},
    {.name = "MalformedAddress",
     .args = {QStringLiteral("HTTP://voice.example.com/voicereple/voice_linktag?vr=vr%2Fa.mp3")},
     .status = 2,
     .err = "zintra: " + kMsgNotLinkTag + "\n"},
    {.name = "PrintEmptyAddress",
     .args = {QStringLiteral("--print"), QString()},
     .status = 2,
     .err = "zintra: " + kMsgEmpty + "\n"},
    {.name = "PrintMalformedAddress",
     .args = {QStringLiteral("--print"), QStringLiteral(" ") + kGood},
     .status = 2,
     .err = "zintra: " + kMsgNotLinkTag + "\n"},
    // Standard output that takes nothing is a failure the script hears of, whatever was asked.
    {.name = "PrintToFullOutput",
     .args = {QStringLiteral("--print"), kGood},
     .status = 74,
     .err = "zintra: 표준 출력에 쓰지 못했습니다. 이유: " + Reason(ENOSPC) + "\n",
     .scene = Scene::OutputFull},
    {.name = "PrintToClosedPipe",
     .args = {QStringLiteral("--print"), kGood},
     .status = 74,
     .err = "zintra: 표준 출력에 쓰지 못했습니다. 이유: " + Reason(EPIPE) + "\n",
     .scene = Scene::OutputClosed},
    {.name = "HelpToFullOutput",
     .args = {QStringLiteral("--help")},
     .status = 74,
     .err = "zintra: 표준 출력에 쓰지 못했습니다. 이유: " + Reason(ENOSPC) + "\n",
     .scene = Scene::OutputFull},
    {.name = "VersionToFullOutput",
     .args = {QStringLiteral("--version")},
     .status = 74,
     .err = "zintra: 표준 출력에 쓰지 못했습니다. 이유: " + Reason(ENOSPC) + "\n",
     .scene = Scene::OutputFull},
    {.name = "VersionToClosedPipe",
     .args = {QStringLiteral("--version")},
     .status = 74,
     .err = "zintra: 표준 출력에 쓰지 못했습니다. 이유: " + Reason(EPIPE) + "\n",
     .scene = Scene::OutputClosed},
    // The language is the session's: English where it asks for English, or for none the program
    // has, or in the plain C locale.
    {.name = "PageNotWrittenInEnglish",
     .args = {kGood},
     .status = 3,
     .err = "zintra: Couldn't save the link page. Path: @DIR@/click.html Reason: " +
            EnglishReason(EISDIR) + "\n",
     .scene = Scene::PageDirectory,
     .env = {QStringLiteral("LANGUAGE=en")}},
    {.name = "EmptyAddressInFrench",
     .args = {QString()},
     .status = 2,
     .err = "zintra: The box is empty. Please enter an address.\n",
     .env = {QStringLiteral("LANGUAGE=fr")}},
    {.name = "MalformedAddressInTheCLocale",
     .args = {QStringLiteral("nonsense")},
     .status = 2,
     .err = "zintra: That isn't the address of a voice-reply link-tag page.\n",
     .env = {QStringLiteral("LC_ALL=C")}},
    // The system's reason in the user's language, where the system has it.
    {.name = "PageNotWrittenInKorean",
     .args = {kGood},
     .status = 3,
     .err = "zintra: 링크 페이지를 저장하지 못했습니다. 경로: @DIR@/click.html 이유: "
            "디렉터리입니다\n",
     .scene = Scene::PageDirectory},
    // A line break or an escape sequence in a folder's name is shown, not obeyed.
    {.name = "FolderNameWithControlCharacters",
     .args = {kGood},
     .status = 3,
     .err = "zintra: 링크 페이지를 저장하지 못했습니다. 경로: @DIR@/빨강\\x1B[31m\\x0A줄/"
            "click.html 이유: " +
            Reason(EISDIR) + "\n",
     .scene = Scene::PageDirectory,
     .folder = QStringLiteral("빨강\x1b[31m\n줄")},
    // A file-size limit fails the write with its reason; it does not kill the program.
    {.name = "FileSizeLimit",
     .args = {kGood},
     .status = 3,
     .err = "zintra: 링크 페이지를 저장하지 못했습니다. 경로: @DIR@/click.html 이유: " +
            Reason(EFBIG) + "\n",
     .page = kEarlierPage,
     .scene = Scene::SizeLimit,
     .earlier = kEarlierPage},
    {.name = "PageNotOpened",
     .args = {kGood},
     .status = 4,
     .err = "zintra: 링크 페이지를 열지 못했습니다. 브라우저에서 직접 열어주세요. 경로: "
            "@DIR@/click.html\n",
     .page = kGoodPage,
     .scene = Scene::NoXdgOpen},
    {.name = "OpenerFails",
     .args = {kGood},
     .status = 4,
     .err = "zintra: 링크 페이지를 열지 못했습니다. 브라우저에서 직접 열어주세요. 경로: "
            "@DIR@/click.html\n",
     .page = kGoodPage,
     .opened = true,
     .scene = Scene::OpenerFails},
    {.name = "Version",
     .args = {QStringLiteral("--version")},
     .status = 0,
     .out = "zintra 1.0.0.1\n"},
    {.name = "Help",
     .args = {QStringLiteral("--help")},
     .status = 0,
     .outHas = {"Usage: zintra [options] [ADDRESS]\n",
                "--no-open",
                "--print",
                "-V, --version",
                "-h, --help",
                "-v, --verbose",
                "-q, --quiet",
                "-P, --output-dir <DIR>",
                "-i, --input-file <FILE>",
                "-j, --jobs <N>",
                "(default: 2).",
                "(default: 5).",
                "(default: 1).",
                "\n  1   the window could not be opened",
                "\n  5 ",
                "\n  66 ",
                "\n  2 ",
                "\n  3 ",
                "\n  4 ",
                "\n  64 ",
                "\n  74 "},
     .env = {QStringLiteral("LANGUAGE=en")}},
    {.name = "HelpUnderAnotherName",
     .args = {QStringLiteral("--help")},
     .status = 0,
     .outHas = {"Usage: other [options] [ADDRESS]\n"},
     .program = QStringLiteral("other"),
     .env = {QStringLiteral("LANGUAGE=en")}},
    {.name = "UnknownOption",
     .args = {QStringLiteral("--bogus"), kGood},
     .status = 64,
     .err = "zintra: Unknown option 'bogus'; see --help.\n",
     .env = {QStringLiteral("LANGUAGE=en")}},
    {.name = "ToolkitOptionWithAnAddress",
     .args = {QStringLiteral("-style"), QStringLiteral("fusion"), kGood},
     .status = 64,
     .err = "zintra: Unknown option 'style'; see --help.\n",
     .env = {QStringLiteral("LANGUAGE=en")}},
    {.name = "TwoAddresses",
     .args = {kGood, kGood},
     .status = 64,
     .err = "zintra: Only one ADDRESS is taken at a time; see --help.\n",
     .env = {QStringLiteral("LANGUAGE=en")}},
    {.name = "OptionWithoutAddress",
     .args = {QStringLiteral("--no-open")},
     .status = 64,
     .err = "zintra: An ADDRESS is needed; see --help.\n",
     .env = {QStringLiteral("LANGUAGE=en")}},
    {.name = "OtherNameInMessages",
     .args = {QString()},
     .status = 2,
     .err = "other: " + kMsgEmpty + "\n",
     .program = QStringLiteral("other")},
    {.name = "OtherNameInVersion",
     .args = {QStringLiteral("--version")},
     .status = 0,
     .out = "other 1.0.0.1\n",
     .program = QStringLiteral("other")},
    // A name that gives no name at all: the program calls itself by its own.
    {.name = "EmptyNameInVersion",
     .args = {QStringLiteral("--version")},
     .status = 0,
     .out = "zintra 1.0.0.1\n",
     .argv0 = ""},
    {.name = "EmptyNameInMessages",
     .args = {QString()},
     .status = 2,
     .err = "zintra: " + kMsgEmpty + "\n",
     .argv0 = ""},
    {.name = "RootFolderAsName",
     .args = {QString()},
     .status = 2,
     .err = "zintra: " + kMsgEmpty + "\n",
     .argv0 = "/"},
    {.name = "NameWithAnEscapeSequence",
     .args = {QString()},
     .status = 2,
     .err = "red\\x1B[31m: " + kMsgEmpty + "\n",
     .argv0 = "red\x1b[31m"},
    {.name = "UnknownOptionWithAnEscapeSequence",
     .args = {QStringLiteral("--bo\x1b[2Jgus"), kGood},
     .status = 64,
     .err = "zintra: Unknown option 'bo\\x1B[2Jgus'; see --help.\n",
     .env = {QStringLiteral("LANGUAGE=en")}},
    {.name = "ShortVersion",
     .args = {QStringLiteral("-V")},
     .status = 0,
     .out = "zintra 1.0.0.1\n"},
    {.name = "HelpInKorean",
     .args = {QStringLiteral("-h")},
     .status = 0,
     .outHas = {"사용법: zintra [옵션] [ADDRESS]\n", "옵션:\n", "(기본값: 2)", "-V, --version",
                "버전을 보여 줍니다.\n", "종료 상태:\n  0   완료: "}},
    {.name = "UnknownOptionInKorean",
     .args = {QStringLiteral("--bogus"), kGood},
     .status = 64,
     .err = "zintra: 알 수 없는 옵션 'bogus' (--help 참고)\n"},
    {.name = "UnknownLetterInABundle",
     .args = {QStringLiteral("-Vx")},
     .status = 64,
     .err = "zintra: Unknown option 'x'; see --help.\n",
     .env = {QStringLiteral("LANGUAGE=en")}},
    {.name = "BundledLetters",
     .args = {QStringLiteral("-Vh")},
     .status = 0,
     .outHas = {"사용법: zintra [옵션] [ADDRESS]\n"}},
    {.name = "DoubleDashMakesAnOptionAnAddress",
     .args = {QStringLiteral("--"), QStringLiteral("-V")},
     .status = 2,
     .err = "zintra: " + kMsgNotLinkTag + "\n"},
    {.name = "MissingValueInEnglish",
     .args = {QStringLiteral("--completion")},
     .status = 64,
     .err = "zintra: Missing value after '--completion'; see --help.\n",
     .env = {QStringLiteral("LANGUAGE=en")}},
    {.name = "CompletionForAnUnknownShell",
     .args = {QStringLiteral("--completion=fish")},
     .status = 64,
     .err = "zintra: --completion 옵션에는 bash나 zsh를 주세요 (--help 참고)\n"},
    {.name = "OneAddressInKorean",
     .args = {kGood, kGood},
     .status = 64,
     .err = "zintra: ADDRESS는 한 번에 하나만 받습니다 (--help 참고)\n"},
};

// `out=$(zintra ADDRESS)` in a script: an opener that stays with the browser neither shares the
// program's output nor holds the command up beyond the few seconds the program gives it.
TEST_F(CommandLine, AnOpenerThatStaysRunningHoldsNothingUp) {
    SetOpenerMode("linger");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    zintra::testing::UseKoreanSession(env);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("PATH"), QDir(root_.path()).filePath(QStringLiteral("bin")) + u':' +
                                           qEnvironmentVariable("PATH"));
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(work_);
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("out=$(\"$0\" \"$1\" 2>&1); printf '%s|%s' \"$?\" \"$out\""),
                 QStringLiteral(ZINTRA_EXE), kGood});
    // The opener sleeps for a minute; the command must be back long before.
    ASSERT_TRUE(shell.waitForFinished(30000)) << "the command waited for the opener";
    EXPECT_EQ(shell.readAllStandardOutput(), "0|");
    QFile pid(QDir(root_.path()).filePath(QStringLiteral("opener.pid")));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    EXPECT_EQ(::kill(pid.readAll().trimmed().toInt(), 0), 0) << "the opener was not left running";
    QFile page(QDir(work_).filePath(QStringLiteral("click.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), kGoodPage);
}

// Without /proc (a private mount namespace, some containers) the page still lands in a working
// directory whose name is not UTF-8, nothing else changes, and the opener gets the page's address
// byte for byte.
TEST_F(CommandLine, APageInAFolderNotNamedInUtf8WithoutProc) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a mount namespace of its own needs root (unshare -m)";
    }
#ifdef ZINTRA_TEST_ASAN
    // Its runtime reads its options from /proc and checks for leaks through it at exit; the
    // ordinary build runs this test.
    GTEST_SKIP() << "a program built with AddressSanitizer cannot run without /proc";
#endif
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        GTEST_SKIP() << "unshare (util-linux) is not installed";
    }
    const std::string top = QFile::encodeName(root_.path()).toStdString();
    const std::string work = QFile::encodeName(work_).toStdString();
    const std::string folder = "dir\xff";
    ASSERT_EQ(::mkdir((work + "/" + folder).c_str(), 0755), 0);
    // QTemporaryDir removes by names decoded as text, which misses this one.
    const std::shared_ptr<void> removeFolder(nullptr, [path = work + "/" + folder](void*) {
        ::unlink((path + "/click.html").c_str());
        ::rmdir(path.c_str());
    });
    ASSERT_TRUE(zintra::testing::WriteBytes(work + "/" + folder + "/click.html",
                                            kEarlierPage.toStdString()));
    ASSERT_TRUE(zintra::testing::WriteBytes(work + "/other.html", "<p>not the page</p>"));
    Tree expected = zintra::testing::Snapshot(top);
    const std::string page = kWorkName.toStdString() + "/" + folder + "/click.html";
    expected[page] = "file: " + kGoodPage.toStdString();
    expected["open.log"] =
        "file: [file://" + top + "/" + kWorkNameEncoded.toStdString() + "/dir%FF/click.html]\n";

    // /proc goes for this namespace only, and the program starts only once it is really gone.
    const QString script = QStringLiteral(
        "umount -l /proc 2>&1 || exit 125\n"
        "if [ -e /proc/self ]; then echo '/proc is still there'; exit 125; fi\n"
        "cd \"$(printf 'dir\\377')\" || exit 126\n"
        "exec \"$0\" \"$@\"\n");
    const Outcome outcome =
        Run(Launch{.program = unshare,
                   .args = {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                            QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                            script, QStringLiteral(ZINTRA_EXE), kGood},
                   .directory = work_,
                   .path = QDir(root_.path()).filePath(QStringLiteral("bin")) + u':' +
                           qEnvironmentVariable("PATH")});
    if (outcome.status == 125 || (outcome.status == 1 && outcome.err.startsWith("unshare:"))) {
        GTEST_SKIP() << "no mount namespace without /proc here: "
                     << (outcome.out + outcome.err).toStdString();
    }
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(zintra::testing::Snapshot(top), expected);
}

// What a terminal would obey: ESC (a screen clear), a line feed and the right-to-left override,
// in the program's name, an address, a folder and a file name.
const QByteArray kHostile = "\x1b[2J\n\xE2\x80\xAE";
const QByteArray kHostileShown = "\\x1B[2J\\x0A\\u202E";
const QByteArray kHostileName = "na" + kHostile + "me";
const QByteArray kHostileNameShown = "na" + kHostileShown + "me: ";

// Whatever a run writes: no byte a terminal obeys, every line of standard error one whole
// message that starts with the program's name, and the escaped forms where the text had them.
::testing::AssertionResult OnlyHarmlessBytes(const QByteArray& bytes, bool messages) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if ((b < 0x20 && b != '\n') || b == 0x7F || (b == 0xC2 && next >= 0x80 && next <= 0x9F) ||
            bytes.mid(i, 3) == "\xE2\x80\xAE") {
            return ::testing::AssertionFailure() << "byte " << i << " (" << int{b} << ") of\n"
                                                 << bytes.toStdString();
        }
    }
    if (messages) {
        for (const QByteArray& line : bytes.split('\n')) {
            if (!line.isEmpty() && !line.startsWith(kHostileNameShown)) {
                return ::testing::AssertionFailure()
                       << "a line that is no message of its own: " << line.toStdString();
            }
        }
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) {
            return ::testing::AssertionFailure() << "no line end: " << bytes.toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(CommandLine, NothingATerminalObeysReachesItInAnyMode) {
    // The working folder, and a file where --output wants a folder, both named with it.
    const QString folderName = QString::fromUtf8("f" + kHostile + "d");
    const QString fileName = QString::fromUtf8("file" + kHostile + ".mp3");
    ASSERT_TRUE(QDir(work_).mkdir(folderName));
    const QString work = QDir(work_).filePath(folderName);
    {
        QFile file(QDir(work).filePath(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The conversion keeps what stands before "mp3".
    const QString voice =
        QStringLiteral("http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7");
    const QString hostileAddress = voice + QString::fromUtf8(kHostile) + QStringLiteral(".mp3");
    const QString badAddress = QString::fromUtf8("bad" + kHostile);
    const QByteArray hostileMedia = "http://media.example.com/vr/dir1/voice7%1B[2J%0A%E2%80%AE.mp3";
    // What a line of standard input can hold: ESC, the override and a C1 control (CSI).
    const QByteArray inLine = "\x1b[2J\xE2\x80\xAE\xC2\x9B";
    const QByteArray inLineShown = "\\x1B[2J\\u202E\\u009B";
    const QByteArray inLineMedia =
        "http://media.example.com/vr/dir1/voice7%1B[2J%E2%80%AE%C2%9B.mp3";
    const QByteArray folderShown = QFile::encodeName(work_) + "/f" + kHostileShown + "d";

    struct Case {
        const char* name;
        QStringList args;
        int status;
        QByteArrayList errHas;
        QByteArray out = {};
        QByteArray input = {};
        Scene scene = Scene::None;
    };
    const Case cases[] = {
        {"Address",
         {kGood},
         3,
         {"링크 페이지를 저장하지 못했습니다. 경로: " + folderShown + "/click.html 이유: "},
         {},
         {},
         Scene::PageDirectory},
        {"NoOpen",
         {QStringLiteral("--no-open"), kGood},
         3,
         {"경로: " + folderShown + "/click.html"},
         {},
         {},
         Scene::PageDirectory},
        {"AddressNotOpened",
         {kGood},
         4,
         {"링크 페이지를 열지 못했습니다. 브라우저에서 직접 열어주세요. 경로: " + folderShown +
          "/click.html\n"},
         {},
         {},
         Scene::NoXdgOpen},
        {"PrintBadAddress", {QStringLiteral("--print"), badAddress}, 2, {kMsgNotLinkTag}},
        {"PrintAddress", {QStringLiteral("--print"), hostileAddress}, 0, {}, hostileMedia + "\n"},
        {"PrintToFullOutput",
         {QStringLiteral("--print"), kGood},
         74,
         {"표준 출력에 쓰지 못했습니다. 이유: " + Reason(ENOSPC) + "\n"},
         {},
         {},
         Scene::OutputFull},
        // Lines that hold all but the line feed: a line end splits them.
        {"PrintStandardInput",
         {QStringLiteral("--print"), QStringLiteral("-")},
         2,
         {"표준 입력 1번째 줄: " + kMsgNotLinkTag, "표준 입력 4번째 줄: " + kMsgNotLinkTag},
         "\n" + inLineMedia + "\n\n",
         "bad" + inLine + "\n" + voice.toUtf8() + inLine + ".mp3\r\n# " + inLine + "\n" + inLine +
             "x\n"},
        {"SaveBadAddress",
         {QStringLiteral("--save"), badAddress},
         2,
         {kHostileNameShown + "bad" + kHostileShown + ": " + kMsgNotLinkTag + "\n",
          "저장 0, 건너뜀 0, 실패 0, 잘못된 주소 1\n"}},
        {"SaveBadAddressFromStandardInput",
         {QStringLiteral("--save"), QStringLiteral("-")},
         2,
         {"표준 입력 2번째 줄: bad" + inLineShown + ": " + kMsgNotLinkTag + "\n"},
         {},
         "# " + inLine + "\nbad" + inLine + "\n"},
        // The folder cannot be made where a file of that name stands.
        {"SaveIntoAFolderThatCannotBeMade",
         {QStringLiteral("--save"), QStringLiteral("--output"), fileName + QStringLiteral("/x"),
          badAddress},
         2,
         {"폴더를 만들지 못했습니다: file" + kHostileShown + ".mp3/x (" + Reason(ENOTDIR) + ")\n"}},
        {"SaveJobs",
         {QStringLiteral("--save"), QStringLiteral("--jobs"), QStringLiteral("9"), kGood},
         64,
         {"--jobs 옵션에는 1부터 8까지의 수를 주세요 (--help 참고)\n"}},
        {"OutputWithoutSave",
         {QStringLiteral("--output"), fileName, kGood},
         64,
         {"--output-dir 옵션은 --save와 함께 써야 합니다 (--help 참고)\n"}},
        {"UnknownOption",
         {QString::fromUtf8("--bo" + kHostile + "gus"), kGood},
         64,
         {"알 수 없는 옵션 'bo" + kHostileShown + "gus' (--help 참고)\n"}},
        {"UnexpectedValue",
         {QString::fromUtf8("--force=" + kHostile), kGood},
         64,
         {"'--force' 옵션은 값을 받지 않습니다 (--help 참고)\n"}},
        {"MissingValue",
         {QStringLiteral("--save"), QString::fromUtf8("-output")},
         64,
         {"'-output' 뒤에 값이 없습니다 (--help 참고)\n"}},
        {"TwoAddresses", {badAddress, badAddress}, 64, {"ADDRESS는 한 번에 하나만"}},
    };
    const QDir root(root_.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(work).rmdir(QStringLiteral("click.html"));
        QFile::remove(QDir(work).filePath(QStringLiteral("click.html")));
        if (c.scene == Scene::PageDirectory) {
            ASSERT_TRUE(QDir(work).mkdir(QStringLiteral("click.html")));
        }
        Launch launch{.program = QStringLiteral(ZINTRA_EXE),
                      .args = c.args,
                      .directory = work,
                      .path = c.scene == Scene::NoXdgOpen
                                  ? root.filePath(QStringLiteral("empty-bin"))
                                  : root.filePath(QStringLiteral("bin")) + u':' +
                                        qEnvironmentVariable("PATH"),
                      .outputFull = c.scene == Scene::OutputFull,
                      .input = c.input};
        ASSERT_NO_FATAL_FAILURE(StartUnderName(launch, kHostileName));
        const Outcome outcome = Run(launch);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(OnlyHarmlessBytes(outcome.err, true));
        EXPECT_TRUE(OnlyHarmlessBytes(outcome.out, false));
        EXPECT_EQ(outcome.err.isEmpty(), c.errHas.isEmpty()) << outcome.err.toStdString();
        if (c.scene != Scene::OutputFull) {
            EXPECT_EQ(outcome.out, c.out);
        }
        for (const QByteArray& piece : c.errHas) {
            EXPECT_TRUE(outcome.err.contains(piece)) << piece.toStdString() << " not in\n"
                                                     << outcome.err.toStdString();
        }
    }
    // Nothing was saved, and --output made no folder anywhere.
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{fileName});
}

// --print - answers each line before the next is read: a script that writes one address into a
// pipe and waits for its answer gets it, a bad line's empty answer included.
TEST_F(CommandLine, PrintFromStandardInputAnswersEachLineBeforeTheNext) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    zintra::testing::UseKoreanSession(env);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work_);
    process.start(QStringLiteral(ZINTRA_EXE), {QStringLiteral("--print"), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForStarted());

    // Waits (at most long enough to call it stuck) for the answer to the line just written.
    const auto answer = [&process]() -> QByteArray {
        QByteArray line;
        while (!line.endsWith('\n')) {
            if (process.bytesAvailable() == 0 && !process.waitForReadyRead(30000)) {
                ADD_FAILURE() << "no answer before the next line; so far: " << line.toStdString();
                return line;
            }
            line += process.read(1);
        }
        return line;
    };
    const struct {
        QByteArray in;
        QByteArray out;
        QByteArray err = {};
    } lines[] = {
        {"# first a comment\n" + kGood.toUtf8() + "\n",
         "http://media.example.com/vr/dir1/voice7.mp3\n"},
        {"nonsense\r\n", "\n", "zintra: 표준 입력 3번째 줄: " + kMsgNotLinkTag + "\n"},
        {QStringLiteral("http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fb.mp3\n")
             .toUtf8(),
         "http://media.example.com/vr/b.mp3\n"},
    };
    for (const auto& line : lines) {
        process.write(line.in);
        ASSERT_TRUE(process.waitForBytesWritten(30000));
        EXPECT_EQ(answer(), line.out);
        if (!line.err.isEmpty()) {
            process.setReadChannel(QProcess::StandardError);
            EXPECT_EQ(answer(), line.err);
            process.setReadChannel(QProcess::StandardOutput);
        }
    }
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_EQ(process.readAllStandardOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
