// zintra --save run as a user or a script runs it, against a media server of the tests' own that
// misbehaves on request: the files on disk, nothing written outside the folder, the requests the
// server saw, the exit status and the messages.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <vector>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "KoreanSession.h"
#include "SaveFixture.h"
#include "Unprivileged.h"

namespace zintra {
namespace {

using testing::HoldsPattern;
using testing::RecordingServer;

// The program under test: this tree's loopback build, or another build of the same program named
// by the test's environment (the Windows build under Wine, through a wrapper that starts it):
// ZINTRA_SAVE_TEST_PROGRAM, and ZINTRA_SAVE_TEST_PORT, the port of the media host built into it.
struct Subject {
    QString program;
    int port = 0;
    bool windows = false;  // another system's build, whose kept data are not extended attributes
};

const Subject& TheSubject() {
    static const Subject subject = [] {
        Subject s{QStringLiteral(ZINTRA_LOOPBACK_EXE), ZINTRA_LOOPBACK_PORT, false};
        const QString other = qEnvironmentVariable("ZINTRA_SAVE_TEST_PROGRAM");
        if (!other.isEmpty()) {
            s.program = other;
            s.port = qEnvironmentVariableIntValue("ZINTRA_SAVE_TEST_PORT");
            s.windows = true;
        }
        return s;
    }();
    return subject;
}

const QString kPrefix = QStringLiteral("http://voice.example.com/voicereple/voice_linktag?vr=vr");
const QString kOutName = QStringLiteral("받은 파일");

QString Address(const QString& piece) {
    return kPrefix + piece;
}

QJsonObject Rule(qint64 size, const QStringList& steps = {}) {
    QJsonObject rule{{QStringLiteral("size"), size}};
    if (!steps.isEmpty()) {
        rule.insert(QStringLiteral("steps"), QJsonArray::fromStringList(steps));
    }
    return rule;
}

QJsonObject Steps(const QStringList& steps) {
    return QJsonObject{{QStringLiteral("steps"), QJsonArray::fromStringList(steps)}};
}

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

struct SavedFile {
    QString name;
    qint64 patternSize = -1;  // the server's made-up recording of this size, or
    QByteArray bytes = {};    // exactly these bytes
};

// The program under test, its server, a working directory and the folder it saves into, all
// in one scratch directory: after a run, nothing may be in it but these.
class Save : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        const QDir root(root_.path());
        ASSERT_TRUE(root.mkdir(QStringLiteral("work")));
        work_ = root.filePath(QStringLiteral("work"));
        out_ = root.filePath(kOutName);
        server_.emplace(root.filePath(QStringLiteral("server")), TheSubject().port);
        ASSERT_TRUE(server_->IsRunning()) << server_->Error().toStdString();
    }

    QProcessEnvironment Environment(const QStringList& extra = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "http_proxy", "https_proxy",
              "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy"}) {
            env.remove(QString::fromLatin1(name));
        }
        testing::UseKoreanSession(env);
        for (const QString& setting : extra) {
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        }
        return env;
    }

    Outcome Run(const QStringList& args, const QByteArray& input = {}, const QStringList& env = {},
                const QString& program = {}) {
        QProcess process;
        process.setProgram(program.isEmpty() ? TheSubject().program : program);
        QStringList arguments;
        for (const QString& a : args) {
            arguments << QString(a).replace(QStringLiteral("@OUT@"), out_);
        }
        process.setArguments(arguments);
        process.setWorkingDirectory(work_);
        process.setProcessEnvironment(Environment(env));
        process.start();
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(50000)) << "the program did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    // Runs SCRIPT (sh) in a mount namespace of its own, with a new file system mounted on the
    // output folder first (MOUNT: mount's type and options, e.g. "-t tmpfs -o size=64k"), so
    // that what the program writes there never reaches the real folder. The script finds the
    // folder in $OUT and the program in $EXE; ARGS follow it as "$@". A status of 99 means no
    // such file system can be mounted here. Not for the Windows build.
    Outcome RunOnOwnFileSystem(const QString& mount, const QString& script,
                               const QStringList& args = {}, const QStringList& env = {}) {
        if (!QFileInfo(out_).isDir()) {
            EXPECT_TRUE(QDir().mkdir(out_));
        }
        QStringList unshare{QStringLiteral("unshare"), QStringLiteral("--mount")};
        if (::geteuid() != 0) {
            unshare << QStringLiteral("--map-root-user");
        }
        QProcess process;
        process.setProgram(unshare[0]);
        process.setArguments(
            unshare.mid(1) +
            QStringList{
                QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("mount %1 zintra-test \"$OUT\" || exit 99\n").arg(mount) + script,
                QStringLiteral("sh")} +
            QStringList(args).replaceInStrings(QStringLiteral("@OUT@"), out_));
        QProcessEnvironment environment = Environment(env);
        environment.insert(QStringLiteral("OUT"), out_);
        environment.insert(QStringLiteral("EXE"), QStringLiteral(ZINTRA_LOOPBACK_EXE));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(work_);
        process.start();
        EXPECT_TRUE(process.waitForFinished(50000)) << "the script did not end";
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    // Every file in the output folder, and nothing anywhere else but what the test made. A
    // file without content given is a folder.
    void ExpectFiles(const std::vector<SavedFile>& files) {
        QStringList expected;
        for (const SavedFile& f : files) {
            expected << f.name;
            const QString path = QDir(out_).filePath(f.name);
            if (f.patternSize >= 0) {
                EXPECT_TRUE(HoldsPattern(path, f.patternSize))
                    << f.name.toStdString() << " is not the recording (" << QFileInfo(path).size()
                    << " bytes)";
            } else if (!f.bytes.isNull()) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
                EXPECT_EQ(file.readAll(), f.bytes) << f.name.toStdString();
            }
        }
        expected.sort();
        QStringList present;
        if (QFileInfo(out_).isDir()) {
            present = QDir(out_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                           QDir::NoDotAndDotDot);
        }
        present.sort();
        EXPECT_EQ(present, expected);
        EXPECT_EQ(QDir(work_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << "something was written in the working directory";
        QStringList top =
            QDir(root_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        top.removeAll(kOutName);
        top.sort();
        EXPECT_EQ(top, (QStringList{QStringLiteral("server"), QStringLiteral("work")}))
            << "something was written beside the output folder";
    }

    QTemporaryDir root_;
    QString work_;
    QString out_;
    std::optional<RecordingServer> server_;
};

struct TransferCase {
    const char* name;
    QJsonObject rules;
    QStringList args;
    int status;
    std::vector<SavedFile> files;
    QByteArrayList errHas = {};
    // The Range header of each request, in order, as patterns (empty: none); unchecked when not
    // given.
    std::optional<QStringList> ranges = std::nullopt;
    // A pattern that the Range header of some request matches. After a dropped connection, how
    // much reached the program and whether Qt sent the request once more by itself before the
    // program's own retry are the network's to say; that the retry asks for the rest is not.
    QString someRange = {};
    QStringList env = {};
    // What an earlier run kept with its part file is planted by the test as extended attributes.
    bool plantsKeptData = false;
    std::function<void(const QString& out)> before = nullptr;
    QString under = {};  // the files are in this folder below the output folder
    // The If-Range header that every request with a Range carries (those without carry none);
    // unchecked when not given.
    std::optional<QString> ifRange = std::nullopt;
    // What the case plants (a link, say) is the Linux file system's.
    bool linuxOnly = false;
};

void PrintTo(const TransferCase& c, std::ostream* os) {
    *os << c.name;
}

const QString kGood = Address(QStringLiteral("%2Fgood%2Fvoice7.mp3"));
constexpr qint64 kSize = 300000;

QJsonObject GoodRule() {
    return {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize)}};
}

QJsonObject With(QJsonObject rules, const QString& path, const QJsonObject& rule) {
    rules.insert(path, rule);
    return rules;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Retries come quickly here; their number and their order are what is checked.
void SetAttribute(const QString& path, const char* name, const QByteArray& value) {
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), name, value.constData(),
                         static_cast<size_t>(value.size()), 0),
              0)
        << name;
}

QByteArray Attribute(const QString& path, const char* name) {
    char value[4096];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n < 0 ? QByteArray() : QByteArray(value, n);
}

const QStringList kSaveToOut = {QStringLiteral("--save"), QStringLiteral("--retry-pause"),
                                QStringLiteral("0.02"), QStringLiteral("--output"),
                                QStringLiteral("@OUT@")};

QStringList SaveArgs(const QStringList& more) {
    return kSaveToOut + more;
}

const TransferCase kTransfers[] = {
    {.name = "GoodTransfer",
     .rules = GoodRule(),
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .errHas = {"voice7.mp3", "저장 1, 건너뜀 0, 실패 0"},
     .ranges = QStringList{QString()}},
    {.name = "DroppedHalfWayResumesWithRange",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"drop:half", "ok"})}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .someRange = QStringLiteral(R"(bytes=[1-9]\d*-)")},
    {.name = "ServerThatIgnoresRangeStartsAgain",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"drop:half", "ignore-range"})}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .someRange = QStringLiteral(R"(bytes=[1-9]\d*-)")},
    {.name = "NotFoundIsNotRetried",
     .rules = GoodRule(),
     .args = SaveArgs({Address(QStringLiteral("%2Fgone%2Fx.mp3"))}),
     .status = 5,
     .files = {},
     .errHas = {"%2Fgone%2Fx.mp3", "HTTP 404", "저장 0, 건너뜀 0, 실패 1"},
     .ranges = QStringList{QString()}},
    {.name = "ServerErrorThenSuccess",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"status:500", "ok"})}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .ranges = QStringList{QString(), QString()}},
    {.name = "ServerErrorEveryTimeGivesUpAfterFiveRetries",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"status:503"})}},
     .args = SaveArgs({kGood}),
     .status = 5,
     .files = {},
     .errHas = {"HTTP 503", "5번 다시"},
     .ranges = QStringList(6, QString())},
    {.name = "StalledServerTimesOutAndResumes",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"stall:1000", "ok"})}},
     .args = SaveArgs({QStringLiteral("--timeout"), QStringLiteral("0.7"), kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .ranges = QStringList{QString(), QStringLiteral(R"(bytes=[1-9]\d*-)")}},
    {.name = "SilentServerTimesOut",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"stall-headers"})}},
     .args = SaveArgs({QStringLiteral("--timeout"), QStringLiteral("0.3"), kGood}),
     .status = 5,
     .files = {},
     .errHas = {"시간 초과"},
     .ranges = QStringList(6, QString())},
    {.name = "WrongContentLengthLeavesNoFile",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"length:+1000"})}},
     .args = SaveArgs({kGood}),
     .status = 5,
     .files = {},
     .errHas = {"301000", "서버가 알린 길이가 서로 다릅니다"}},
    {.name = "RedirectIsFollowedAndTheNameStaysTheUsers",
     .rules = With(GoodRule(), QStringLiteral("/vr/moved/mine.mp3"),
                   Steps({QStringLiteral("redirect:/vr/good/voice7.mp3")})),
     .args = SaveArgs({Address(QStringLiteral("%2Fmoved%2Fmine.mp3"))}),
     .status = 0,
     .files = {{QStringLiteral("mine.mp3"), kSize}},
     .ranges = QStringList{QString(), QString()}},
    {.name = "FiveRedirectsAreFollowed",
     .rules =
         [] {
             QJsonObject rules = GoodRule();
             for (int i = 1; i <= 5; ++i) {
                 rules.insert(QStringLiteral("/vr/chain/%1.mp3").arg(i),
                              Steps({i < 5 ? QStringLiteral("redirect:/vr/chain/%1.mp3").arg(i + 1)
                                           : QStringLiteral("redirect:/vr/good/voice7.mp3")}));
             }
             return rules;
         }(),
     .args = SaveArgs({Address(QStringLiteral("%2Fchain%2F1.mp3"))}),
     .status = 0,
     .files = {{QStringLiteral("1.mp3"), kSize}},
     .ranges = QStringList(6, QString())},
    {.name = "RedirectLoopIsStoppedAndNotRetried",
     .rules = With(GoodRule(), QStringLiteral("/vr/loop/a.mp3"),
                   Steps({QStringLiteral("redirect:a.mp3")})),
     .args = SaveArgs({Address(QStringLiteral("%2Floop%2Fa.mp3"))}),
     .status = 5,
     .files = {},
     .errHas = {"5번"},
     .ranges = QStringList(6, QString())},
    {.name = "RedirectToAFileIsRefused",
     .rules = With(GoodRule(), QStringLiteral("/vr/local/a.mp3"),
                   Steps({QStringLiteral("redirect:file:///etc/passwd")})),
     .args = SaveArgs({Address(QStringLiteral("%2Flocal%2Fa.mp3"))}),
     .status = 5,
     .files = {},
     .errHas = {"file:///etc/passwd"},
     .ranges = QStringList{QString()}},
    // A file put there by hand, in a folder that keeps where files came from: the user's own.
    // (Wine's drives keep nothing of the kind: there its origin is unknown, and the recording
    // gets a name of its own.)
    {.name = "ExistingFileIsSkipped",
     .rules = GoodRule(),
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), -1, QByteArray("kept")}},
     .errHas = {"건너뜁니다", "저장 0, 건너뜀 1, 실패 0"},
     .ranges = QStringList{},
     .before = [](const QString& out) { WriteFile(out + "/voice7.mp3", "kept"); },
     .linuxOnly = true},
    {.name = "ForceReplacesTheFileWhole",
     .rules = GoodRule(),
     .args = SaveArgs({QStringLiteral("--force"), kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .ranges = QStringList{QString()},
     .before =
         [](const QString& out) {
             WriteFile(out + "/voice7.mp3", QByteArray(kSize * 2, 'x'));
             // A partial file of another recording is no start for the replacement.
             WriteFile(out + "/voice7.mp3.part", QByteArray(1000, 'y'));
         }},
    {.name = "PartialFileOfAnEarlierRunIsResumed",
     .rules = GoodRule(),
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .ranges = QStringList{QStringLiteral("bytes=100000-")},
     .before =
         [](const QString& out) {
             WriteFile(out + "/voice7.mp3.part", testing::PatternBytes(0, 100000));
         }},
    {.name = "WholePartialFileOfAnEarlierRunGetsItsName",
     .rules = GoodRule(),
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .ranges = QStringList{QStringLiteral("bytes=300000-")},
     .before =
         [](const QString& out) {
             WriteFile(out + "/voice7.mp3.part", testing::PatternBytes(0, kSize));
         }},
    {.name = "SameNameTwiceIsSavedOnce",
     .rules = GoodRule(),
     .args = SaveArgs({QStringLiteral("--jobs"), QStringLiteral("2"), kGood, kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .errHas = {"저장 1, 건너뜀 1, 실패 0"},
     .ranges = QStringList{QString()}},
    {.name = "ChunkedRecordingIsSaved",
     // Without a length, the end of the body is confirmed by asking for what follows it.
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"chunked"})}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .ranges = QStringList{QString(), QStringLiteral("bytes=300000-")}},
    {.name = "BrokenChunksAreAFailedTry",
     // Qt reports the cut either as an error or, when the closed connection is seen first, as
     // the body's end (and may then send the request once more by itself): either way the rest
     // is asked for.
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"chunked-broken", "ok"})}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .someRange = QStringLiteral(R"(bytes=[1-9]\d*-)")},
    {.name = "InterimAnswerIsPassedOver",
     // Qt takes an interim answer for the whole one: the connection goes and the request is
     // made again, so that the answer behind it is never read as the answer to another.
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"interim", "ok"})}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .ranges = QStringList{QString(), QString()}},
    {.name = "WebPageIsNoRecording",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"html"})}},
     .args = SaveArgs({kGood}),
     .status = 5,
     .files = {},
     .errHas = {"text/html"},
     .ranges = QStringList{QString()}},
    {.name = "EmptyBodyIsNoRecording",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"empty"})}},
     .args = SaveArgs({kGood}),
     .status = 5,
     .files = {},
     .errHas = {"빈 파일"},
     .ranges = QStringList{QString()}},
    {.name = "ErrorBodyTricklingWithoutEndIsCutShort",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"trickle:404"})}},
     .args = SaveArgs({kGood}),
     .status = 5,
     .files = {},
     .errHas = {"HTTP 404"},
     .ranges = QStringList{QString()}},
    {.name = "AnnouncedLengthBeyondMaxSize",
     .rules = GoodRule(),
     .args = SaveArgs({QStringLiteral("--max-size"), QStringLiteral("100K"), kGood}),
     .status = 5,
     .files = {},
     .errHas = {"너무 큽니다"},
     .ranges = QStringList{QString()}},
    {.name = "BodyBeyondMaxSizeAsItComes",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"chunked"})}},
     .args = SaveArgs({QStringLiteral("--max-size"), QStringLiteral("102400"), kGood}),
     .status = 5,
     .files = {},
     .errHas = {"너무 큽니다"},
     .ranges = QStringList{QString()}},
    {.name = "ValidatorIsSentOnResume",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"),
                QJsonObject{{QStringLiteral("size"), kSize},
                            {QStringLiteral("etag"), QStringLiteral("\"v1\"")},
                            {QStringLiteral("steps"), QJsonArray{"drop:half", "ok"}}}}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .someRange = QStringLiteral(R"(bytes=[1-9]\d*-)"),
     .ifRange = QStringLiteral("\"v1\"")},
    {.name = "ValidatorKeptByAnEarlierRunIsSent",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"),
                QJsonObject{{QStringLiteral("size"), kSize},
                            {QStringLiteral("etag"), QStringLiteral("\"v1\"")}}}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .ranges = QStringList{QStringLiteral("bytes=100000-")},
     .plantsKeptData = true,
     .before =
         [](const QString& out) {
             WriteFile(out + "/voice7.mp3.part", testing::PatternBytes(0, 100000));
             SetAttribute(out + "/voice7.mp3.part", "user.zintra.validator", "\"v1\"");
         },
     .ifRange = QStringLiteral("\"v1\"")},
    {.name = "ChangedRecordingComesWholeNeverMixed",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"),
                QJsonObject{{QStringLiteral("size"), kSize},
                            {QStringLiteral("etag"), QStringLiteral("\"v2\"")}}}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .ranges = QStringList{QStringLiteral("bytes=100000-")},
     .plantsKeptData = true,
     .before =
         [](const QString& out) {
             WriteFile(out + "/voice7.mp3.part", QByteArray(100000, 'y'));
             SetAttribute(out + "/voice7.mp3.part", "user.zintra.validator", "\"v1\"");
         },
     .ifRange = QStringLiteral("\"v1\"")},
    {.name = "ResumeWhoseTotalDiffersStartsFromZero",
     .rules = GoodRule(),
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .ranges = QStringList{QStringLiteral("bytes=100000-"), QString()},
     .plantsKeptData = true,
     .before =
         [](const QString& out) {
             WriteFile(out + "/voice7.mp3.part", QByteArray(100000, 'y'));
             SetAttribute(out + "/voice7.mp3.part", "user.zintra.total", "500000");
         }},
    {.name = "OutputFolderIsMade",
     .rules = GoodRule(),
     .args = {QStringLiteral("--save"), QStringLiteral("--output"), QStringLiteral("@OUT@/a/b"),
              kGood},
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     .under = QStringLiteral("a/b")},
};

class SaveTransfer : public Save, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(SaveTransfer, FilesRequestsStatusAndMessages) {
    const TransferCase& c = GetParam();
    if ((c.plantsKeptData || c.linuxOnly) && TheSubject().windows) {
        GTEST_SKIP() << "the Windows build keeps its data elsewhere (test_part_file_win32)";
    }
    server_->SetRules(c.rules);
    if (c.before) {
        c.before(out_);
    }

    const Outcome outcome = Run(c.args, {}, c.env);

    EXPECT_EQ(outcome.status, c.status) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, QByteArray());
    for (const QByteArray& piece : c.errHas) {
        EXPECT_TRUE(outcome.err.contains(piece)) << "'" << piece.toStdString() << "' not in:\n"
                                                 << outcome.err.toStdString();
    }
    if (c.under.isEmpty()) {
        ExpectFiles(c.files);
    } else {
        ExpectFiles({{c.under.section(u'/', 0, 0)}});
        for (const SavedFile& f : c.files) {
            EXPECT_TRUE(HoldsPattern(QDir(out_ + u'/' + c.under).filePath(f.name), f.patternSize));
        }
    }
    QStringList ranges;
    for (const QJsonObject& request : server_->Requests()) {
        ranges << request.value(QStringLiteral("range")).toString();
    }
    if (!c.someRange.isEmpty()) {
        EXPECT_TRUE(ranges.indexOf(
                        QRegularExpression(QRegularExpression::anchoredPattern(c.someRange))) >= 0)
            << ranges.join(u',').toStdString();
    }
    if (c.ifRange) {
        for (const QJsonObject& request : server_->Requests()) {
            const bool ranged = !request.value(QStringLiteral("range")).toString().isEmpty();
            EXPECT_EQ(request.value(QStringLiteral("if_range")).toString(),
                      ranged ? *c.ifRange : QString())
                << request.value(QStringLiteral("range")).toString().toStdString();
        }
    }
    if (c.ranges) {
        ASSERT_EQ(ranges.size(), c.ranges->size()) << ranges.join(u',').toStdString();
        for (qsizetype i = 0; i < ranges.size(); ++i) {
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(c.ranges->at(i)));
            EXPECT_TRUE(pattern.match(ranges[i]).hasMatch())
                << i << ": " << ranges[i].toStdString() << " is not "
                << c.ranges->at(i).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveTransfer, ::testing::ValuesIn(kTransfers),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- What a transfer trusts of the server's answers, how names are given, and the disk shared
// by transfers at once: never a file saved as whole that is not the recording, whole, of one
// version.

QJsonObject Versions(const QJsonArray& versions, const QStringList& steps) {
    return {{QStringLiteral("size"), kSize},
            {QStringLiteral("versions"), versions},
            {QStringLiteral("if_range"), QStringLiteral("ignore")},
            {QStringLiteral("steps"), QJsonArray::fromStringList(steps)}};
}

const QByteArray kOtherVersion(kSize, 'B');  // "fill": 66

const TransferCase kPolicyTransfers[] = {
    // The body ends cleanly at half with no length; asked for what follows, the server sends
    // the whole again, without a length: that is the recording, held against one more.
    {.name = "LengthlessHalfThenWholeAgainIsSavedWhole",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"close:half", "close"})}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), kSize}},
     // Qt may send a request once more by itself when a connection closes after a body.
     .someRange = QStringLiteral("bytes=150000-")},
    // The server ignores If-Range and sends a piece of another version: never joined.
    {.name = "PieceOfAnotherLastModifiedIsNeverJoined",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"),
                Versions(
                    {QJsonObject{{"last_modified", "Tue, 01 Jul 2025 10:00:00 GMT"}},
                     QJsonObject{{"last_modified", "Wed, 02 Jul 2025 10:00:00 GMT"}, {"fill", 66}}},
                    {"drop:half@0", "ok@1"})}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), -1, kOtherVersion}},
     .someRange = QStringLiteral(R"(bytes=[1-9]\d*-)")},
    {.name = "PieceWithoutTheETagIsNeverJoined",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"),
                Versions({QJsonObject{{"etag", "\"v1\""}}, QJsonObject{{"fill", 66}}},
                         {"drop:half@0", "ok@1"})}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), -1, kOtherVersion}},
     .someRange = QStringLiteral(R"(bytes=[1-9]\d*-)")},
    {.name = "PieceUnderAWeakETagIsNeverJoined",
     .rules = {{QStringLiteral("/vr/good/voice7.mp3"),
                Versions({QJsonObject{{"etag", "W/\"v1\""}},
                          QJsonObject{{"etag", "W/\"v1\""}, {"fill", 66}}},
                         {"drop:half@0", "ok@1"})}},
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3"), -1, kOtherVersion}},
     .someRange = QStringLiteral(R"(bytes=[1-9]\d*-)")},
};

INSTANTIATE_TEST_SUITE_P(PolicyCases, SaveTransfer, ::testing::ValuesIn(kPolicyTransfers),
                         [](const auto& param) { return std::string(param.param.name); });

// A validator kept with a part that would break the request's headers is never sent: no request
// carries what it would have added, and what is saved is the recording, whole.
TEST_F(Save, KeptValidatorWithALineBreakIsNeverSent) {
    if (TheSubject().windows) {
        GTEST_SKIP() << "the Windows build keeps its data elsewhere (test_part_file_win32)";
    }
    server_->SetRules({{QStringLiteral("/vr/good/voice7.mp3"),
                        QJsonObject{{QStringLiteral("size"), kSize},
                                    {QStringLiteral("etag"), QStringLiteral("\"v1\"")}}}});
    const QString part = out_ + "/voice7.mp3.part";
    WriteFile(part, testing::PatternBytes(0, 100000));
    SetAttribute(part, "user.zintra.validator", "\"v1\"\r\nX-Injected: yes");
    const Outcome outcome = Run(SaveArgs({kGood}));
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    // One request, for the whole recording: the part is no start to build on.
    ASSERT_EQ(server_->Requests().size(), 1);
    const QJsonObject request = server_->Requests()[0];
    EXPECT_TRUE(request.value(QStringLiteral("injected")).isNull());
    EXPECT_TRUE(request.value(QStringLiteral("range")).toString().isEmpty());
    EXPECT_TRUE(request.value(QStringLiteral("if_range")).toString().isEmpty());
    ExpectFiles({{QStringLiteral("voice7.mp3"), kSize}});
}

// One address given twice is one recording: when its name belongs to another recording, both
// go to the one numbered name, fetched once.
TEST_F(Save, SameAddressTwiceGetsOneNumberedName) {
    if (TheSubject().windows) {
        GTEST_SKIP() << "the Windows build keeps where a file came from elsewhere";
    }
    server_->SetRules({{QStringLiteral("/vr/a/x.mp3"), Rule(1000)}});
    const QString a = Address(QStringLiteral("%2Fa%2Fx.mp3"));
    WriteFile(out_ + "/x.mp3", "other");
    SetAttribute(out_ + "/x.mp3", "user.xdg.origin.url", "http://elsewhere.example.com/x.mp3");
    for (const char* jobs : {"1", "2"}) {
        const Outcome outcome = Run(SaveArgs({QStringLiteral("--jobs"), jobs, a, a}));
        EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(jobs == std::string("1") ? "저장 1, 건너뜀 1, 실패 0"
                                                                  : "저장 0, 건너뜀 2, 실패 0"))
            << outcome.err.toStdString();
        ExpectFiles({{QStringLiteral("x.mp3"), -1, QByteArray("other")},
                     {QStringLiteral("x (2).mp3"), 1000}});
    }
    EXPECT_EQ(server_->Requests().size(), 1);
}

// Names that differ in letter case only are one file where the file system says so (Windows):
// the second address gets a numbered name there, at once or one after the other, and a rerun
// finds both saved.
TEST_F(Save, NamesThatDifferInCaseOnly) {
    server_->SetRules({{QStringLiteral("/vr/A/Voice.mp3"), Rule(1000)},
                       {QStringLiteral("/vr/B/voice.mp3"), Rule(2000)}});
    const QString a = Address(QStringLiteral("%2FA%2FVoice.mp3"));
    const QString b = Address(QStringLiteral("%2FB%2Fvoice.mp3"));
    const QString second =
        TheSubject().windows ? QStringLiteral("voice (2).mp3") : QStringLiteral("voice.mp3");
    for (const char* jobs : {"1", "2"}) {
        QDir(out_).removeRecursively();
        const Outcome outcome = Run(SaveArgs({QStringLiteral("--jobs"), jobs, a, b}));
        EXPECT_EQ(outcome.status, 0) << jobs << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains("저장 2, 건너뜀 0, 실패 0")) << outcome.err.toStdString();
        ExpectFiles({{QStringLiteral("Voice.mp3"), 1000}, {second, 2000}});
        const Outcome again = Run(SaveArgs({QStringLiteral("--jobs"), jobs, a, b}));
        if (TheSubject().windows) {
            // Wine's drives keep no origins: what stands there cannot be known to be either
            // recording, so both are saved again beside it, and nothing there is replaced.
            EXPECT_TRUE(again.err.contains("저장 2, 건너뜀 0, 실패 0")) << again.err.toStdString();
            ExpectFiles({{QStringLiteral("Voice.mp3"), 1000},
                         {second, 2000},
                         {QStringLiteral("Voice (3).mp3"), 1000},
                         {QStringLiteral("voice (4).mp3"), 2000}});
        } else {
            EXPECT_TRUE(again.err.contains("저장 0, 건너뜀 2, 실패 0")) << again.err.toStdString();
        }
    }
    EXPECT_EQ(server_->Requests().size(), TheSubject().windows ? 8 : 4);
}

// Two recordings that fit the disk one at a time but not both: the second is refused at once
// rather than both filling the disk and failing, and the next run still saves what fits.
TEST_F(Save, TransfersAtOnceShareTheDisk) {
    constexpr qint64 kBig = 1500000;
    server_->SetRules({{QStringLiteral("/vr/disk/a.mp3"), Rule(kBig, {"slow:3000000"})},
                       {QStringLiteral("/vr/disk/b.mp3"), Rule(kBig, {"slow:3000000"})},
                       {QStringLiteral("/vr/disk/c.mp3"), Rule(100000)}});
    // Two runs on one 2 MB file system, then what is on it.
    const Outcome outcome = RunOnOwnFileSystem(
        QStringLiteral("-t tmpfs -o size=2m"),
        QStringLiteral("\"$EXE\" \"$@\" \"$A\" \"$B\"; echo \"first $?\" >&2\n"
                       "\"$EXE\" --jobs 1 \"$@\" \"$A\" \"$B\" \"$C\"; echo \"second $?\" >&2\n"
                       "cd \"$OUT\" && for f in * .*; do [ -f \"$f\" ] && echo \"$f $(wc -c < "
                       "\"$f\")\"; done\n"
                       "exit 0\n"),
        SaveArgs({QStringLiteral("--jobs"), QStringLiteral("2")}),
        {QStringLiteral("A=") + Address(QStringLiteral("%2Fdisk%2Fa.mp3")),
         QStringLiteral("B=") + Address(QStringLiteral("%2Fdisk%2Fb.mp3")),
         QStringLiteral("C=") + Address(QStringLiteral("%2Fdisk%2Fc.mp3"))});
    const QByteArray& err = outcome.err;
    if (outcome.status == 99) {
        GTEST_SKIP() << "no small file system can be mounted here: " << err.toStdString();
    }
    EXPECT_TRUE(err.contains("zintra: 저장 1, 건너뜀 0, 실패 1\nfirst 5\n")) << err.toStdString();
    EXPECT_TRUE(err.contains("zintra: 저장 1, 건너뜀 1, 실패 1\nsecond 5\n")) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("디스크가 가득 찼습니다").toUtf8()))
        << err.toStdString();
    QList<QByteArray> left = outcome.out.trimmed().split('\n');
    std::sort(left.begin(), left.end());
    // Which of the two came first is the network's to say.
    ASSERT_EQ(left.size(), 2) << err.toStdString();
    EXPECT_TRUE(left[0] == "a.mp3 1500000" || left[0] == "b.mp3 1500000") << left[0].toStdString();
    EXPECT_EQ(left[1], "c.mp3 100000");
    ExpectFiles({});
}

// What stands under the names before a save, and what the save makes of it: only what is known
// to be this recording is skipped or resumed.
const TransferCase kPartTransfers[] = {
    {.name = "LinkUnderTheNameIsNotTheRecording",
     .rules = GoodRule(),
     .args = SaveArgs({kGood}),
     .status = 0,
     .files = {{QStringLiteral("voice7.mp3")}, {QStringLiteral("voice7 (2).mp3"), kSize}},
     .errHas = {"저장 1, 건너뜀 0, 실패 0"},
     .ranges = QStringList{QString()},
     .before =
         [](const QString& out) {
             QDir().mkpath(out);
             // A neighbour's link to nowhere stops nothing.
             ASSERT_TRUE(QFile::link(QStringLiteral("nowhere"), out + "/voice7.mp3"));
         },
     .linuxOnly = true},
};

INSTANTIATE_TEST_SUITE_P(PartCases, SaveTransfer, ::testing::ValuesIn(kPartTransfers),
                         [](const auto& param) { return std::string(param.param.name); });

// An address too long for an extended attribute (4.2 KB) still tells its file from another
// address's of the same name: the later one is saved beside it, not skipped.
TEST_F(Save, AddressTooLongForAnAttributeStillTellsItsFileApart) {
    server_->SetRules({{QStringLiteral("/vr/long/"), Rule(1000)},
                       {QStringLiteral("/vr/b/voice7.mp3"), Rule(2000)}});
    const QString a = Address(QStringLiteral("%2Flong%2F") + QString(4200, u'a') +
                              QStringLiteral("%2Fvoice7.mp3"));
    const QString b = Address(QStringLiteral("%2Fb%2Fvoice7.mp3"));
    const Outcome first = Run(SaveArgs({a}));
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    const Outcome second = Run(SaveArgs({b}));
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("저장 1, 건너뜀 0, 실패 0")) << second.err.toStdString();
    if (TheSubject().windows) {
        // Wine's drives keep no origins: a later run cannot know either file for its own.
        ExpectFiles(
            {{QStringLiteral("voice7.mp3"), 1000}, {QStringLiteral("voice7 (2).mp3"), 2000}});
        return;
    }
    const Outcome again = Run(SaveArgs({a}));
    EXPECT_TRUE(again.err.contains("저장 0, 건너뜀 1, 실패 0")) << again.err.toStdString();
    ExpectFiles({{QStringLiteral("voice7.mp3"), 1000}, {QStringLiteral("voice7 (2).mp3"), 2000}});
}

// A shared sticky folder: another user's part file of this name (mode 0666, an origin attribute
// and all) is not resumed, not emptied and never given the final name.
TEST_F(Save, AnotherUsersPartFileIsNeverResumed) {
    if (TheSubject().windows || ::geteuid() != 0) {
        GTEST_SKIP() << "another user's file is planted as root lets it";
    }
    server_->SetRules(GoodRule());
    ASSERT_TRUE(QDir().mkdir(out_));
    ASSERT_EQ(::chmod(QFile::encodeName(root_.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(out_).constData(), 01777), 0);
    const QByteArray part = QFile::encodeName(out_ + QStringLiteral("/voice7.mp3.part"));
    const QByteArray planted = testing::PatternBytes(0, 100000);
    const QByteArray origin =
        "http://127.0.0.1:" + QByteArray::number(TheSubject().port) + "/vr/good/voice7.mp3";
    ASSERT_TRUE(testing::RunUnprivileged([&] {
        const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        const bool ok = fd >= 0 && ::fchmod(fd, 0666) == 0 &&
                        ::write(fd, planted.constData(), static_cast<size_t>(planted.size())) ==
                            planted.size() &&
                        ::fsetxattr(fd, "user.xdg.origin.url", origin.constData(),
                                    static_cast<size_t>(origin.size()), 0) == 0;
        ::close(fd);
        return ok;
    }));
    const Outcome outcome = Run(SaveArgs({kGood}));
    EXPECT_EQ(outcome.status, 5) << outcome.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(outcome.err).contains(QStringLiteral("다른 사용자의 파일")))
        << outcome.err.toStdString();
    ExpectFiles({{QStringLiteral("voice7.mp3.part"), -1, planted}});
    EXPECT_TRUE(server_->Requests().isEmpty());
}

// Another program moves the partial file away during the save and puts a file of its own under
// its name: that file never gets the final name; the bytes fetched stay where they were moved.
TEST_F(Save, FilePutUnderThePartialNameNeverGetsTheFinalName) {
    if (TheSubject().windows) {
        GTEST_SKIP()
            << "the Windows build holds the part without delete sharing: it cannot be moved";
    }
    server_->SetRules({{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"slow:150000"})}});
    const QString part = QDir(out_).filePath(QStringLiteral("voice7.mp3.part"));
    const QString moved = QDir(out_).filePath(QStringLiteral("moved"));
    QProcess process;
    process.setProgram(TheSubject().program);
    process.setArguments(SaveArgs({kGood}).replaceInStrings(QStringLiteral("@OUT@"), out_));
    process.setWorkingDirectory(work_);
    process.setProcessEnvironment(Environment());
    process.start();
    const QDeadlineTimer deadline(30000);
    while (QFileInfo(part).size() == 0 && !deadline.hasExpired() &&
           process.state() != QProcess::NotRunning) {
        process.waitForFinished(20);
    }
    ASSERT_TRUE(QFile::rename(part, moved));
    WriteFile(part, "PLANTED\n");
    ASSERT_TRUE(process.waitForFinished(50000));
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 5) << err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(err).contains(QStringLiteral("다른 파일이 그 이름을 차지해")))
        << err.toStdString();
    ExpectFiles({{QStringLiteral("moved"), kSize},
                 {QStringLiteral("voice7.mp3.part"), -1, QByteArray("PLANTED\n")}});
}

// A file system that keeps no extended attributes and counts no blocks (ramfs, mounted on the
// output folder in a mount namespace of the test's own): a save is not refused for want of
// space, and a part left by one address is kept beside what says whose it is, so that another
// address of the same name is saved apart, never pieced onto it.
TEST_F(Save, FolderWithoutAttributesKeepsPartsApart) {
    if (TheSubject().windows) {
        GTEST_SKIP() << "a Linux file system";
    }
    server_->SetRules(
        {{QStringLiteral("/vr/a/voice7.mp3"), Rule(kSize, {"drop:half", "status:503"})},
         {QStringLiteral("/vr/b/voice7.mp3"), Rule(200000)}});
    const QString copy = QDir(root_.path()).filePath(QStringLiteral("copy"));
    const Outcome outcome = RunOnOwnFileSystem(
        QStringLiteral("-t ramfs"),
        QStringLiteral(
            "\"$EXE\" --save --retry-pause 0.02 --retries 0 --output \"$OUT\" \"$A\"; echo \"a "
            "$?\"\n"
            "\"$EXE\" --save --retry-pause 0.02 --output \"$OUT\" \"$B\"; echo \"b $?\"\n"
            "cd \"$OUT\" && for f in *; do echo \"$f $(wc -c < \"$f\")\"; done\n"
            "cat \"$OUT/voice7 (2).mp3\" > \"$COPY\"\n"),
        {},
        {QStringLiteral("A=") + Address(QStringLiteral("%2Fa%2Fvoice7.mp3")),
         QStringLiteral("B=") + Address(QStringLiteral("%2Fb%2Fvoice7.mp3")),
         QStringLiteral("COPY=") + copy});
    const QByteArray& err = outcome.err;
    if (outcome.status == 99) {
        GTEST_SKIP() << "no ramfs can be mounted here: " << err.toStdString();
    }
    const QByteArray& out = outcome.out;
    EXPECT_TRUE(out.contains("a 5\n")) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("b 0\n")) << out.toStdString() << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("디스크가 가득 찼습니다").toUtf8()))
        << err.toStdString();
    // a's part stays for a later run of a, with its record; b is whole under a name of its own.
    EXPECT_TRUE(out.contains("voice7.mp3.part.meta ")) << out.toStdString();
    EXPECT_FALSE(out.contains("voice7.mp3 ")) << out.toStdString();
    EXPECT_TRUE(HoldsPattern(copy, 200000)) << out.toStdString() << err.toStdString();
    QFile::remove(copy);
    ExpectFiles({});  // nothing reached the real folder under the mount
}

// Names come from the address the user gave, decoded once and made safe: whatever the address
// holds, the file lands in the output folder, under a name that is no path and shows no control.
TEST_F(Save, NamesFromHostileAddressesStayInsideTheFolder) {
    server_->SetRules({{QStringLiteral("/vr/names/"), Rule(1000)}});
    QString hangul400;  // 134 syllables: 402 bytes of UTF-8
    QString hangulEncoded;
    for (int i = 0; i < 134; ++i) {
        hangul400 += QChar(0xAC00 + i);
        hangulEncoded +=
            QString::fromLatin1(QString(QChar(0xAC00 + i)).toUtf8().toPercentEncoding());
    }
    QString cut;  // what is left of them: 65 syllables (195 bytes) and the extension
    for (int i = 0; i < 65; ++i) {
        cut += QChar(0xAC00 + i);
    }
    struct NameCase {
        QString piece;  // after the link-tag prefix
        QString name;
    };
    const NameCase cases[] = {
        // The conversion makes "/" of "%2F" only; "%2f" reaches the name, decoded.
        {QStringLiteral("%2Fnames%2F..%2f..%2fx.mp3"), QStringLiteral("_.._x.mp3")},
        {QStringLiteral("%2Fnames%2F..%5Cy.mp3"), QStringLiteral("_y.mp3")},
        {QStringLiteral("%2Fnames%2Fa%07b%0Ac%1B[2J.mp3"), QStringLiteral("a_b_c_[2J.mp3")},
        {QStringLiteral("%2Fnames%2F") + hangulEncoded + QStringLiteral(".mp3"),
         cut + QStringLiteral(".mp3")},
        {QStringLiteral("%2Fnames%2F%EB%8B%A4") + hangul400 + QStringLiteral(".mp3"),
         QStringLiteral("\uB2E4") + cut.left(64) + QStringLiteral(".mp3")},
        {QStringLiteral("%2Fnames%2F..%2f.mp3"), QStringLiteral("_.mp3")},
        {QStringLiteral("%2Fnames%2F.%2e.mp3"), QStringLiteral("recording.mp3")},
        // What follows a "#" is no part of the path, and no name ends like a partial file.
        {QStringLiteral("%2Fnames%2Fz.part#.mp3"), QStringLiteral("z_part")},
        // Control characters as they are, not encoded: in the name as in the messages.
        {QStringLiteral("%2Fnames%2Fr\u0007\u001b[2J.mp3"), QStringLiteral("r__[2J.mp3")},
    };
    QStringList args = kSaveToOut;
    args << QStringLiteral("--jobs") << QStringLiteral("8");
    std::vector<SavedFile> files;
    for (const NameCase& c : cases) {
        args << Address(c.piece);
        files.push_back({c.name, 1000});
    }
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    ExpectFiles(files);
    for (const SavedFile& f : files) {
        EXPECT_LE(f.name.toUtf8().size(), 200);
    }
    // Messages show the control characters of an address written out, never as they are.
    EXPECT_FALSE(outcome.err.contains('\x07'));
    EXPECT_FALSE(outcome.err.contains('\x1b'));
}

// What Windows refuses in a name (its reserved characters and the names of its devices, in any
// case and with any extension) the Windows build makes safe too; the Linux one
// keeps such names as they are, which its file systems take.
TEST_F(Save, NamesThatWindowsRefusesAreMadeSafeThere) {
    server_->SetRules({{QStringLiteral("/vr/names/"), Rule(1000)}});
    struct NameCase {
        QString piece;  // after the link-tag prefix
        QString posix;
        QString windows;
    };
    const NameCase cases[] = {
        {QStringLiteral("%2Fnames%2Fcon.mp3"), QStringLiteral("con.mp3"),
         QStringLiteral("_con.mp3")},
        {QStringLiteral("%2Fnames%2FLpt1.x.mp3"), QStringLiteral("Lpt1.x.mp3"),
         QStringLiteral("_Lpt1.x.mp3")},
        {QStringLiteral("%2Fnames%2FNUL.mp3"), QStringLiteral("NUL.mp3"),
         QStringLiteral("_NUL.mp3")},
        {QStringLiteral("%2Fnames%2Fcom%C2%B9.mp3"), QStringLiteral("com\u00B9.mp3"),
         QStringLiteral("_com\u00B9.mp3")},
        {QStringLiteral("%2Fnames%2Fa%3Ab%2Ac%7Cd.mp3"), QStringLiteral("a:b*c|d.mp3"),
         QStringLiteral("a_b_c_d.mp3")},
        {QStringLiteral("%2Fnames%2Fq%3F%3Cx%3E%22.mp3"), QStringLiteral("q?<x>\".mp3"),
         QStringLiteral("q__x__.mp3")},
        // Only like a device's name.
        {QStringLiteral("%2Fnames%2Fconsole.mp3"), QStringLiteral("console.mp3"),
         QStringLiteral("console.mp3")},
    };
    QStringList args = kSaveToOut;
    std::vector<SavedFile> files;
    for (const NameCase& c : cases) {
        args << Address(c.piece);
        files.push_back({TheSubject().windows ? c.windows : c.posix, 1000});
    }
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    ExpectFiles(files);
}

// Addresses from standard input: comments, blank lines and Windows line ends as a list file has
// them; a bad line is named by its number and the rest go on, three at a time.
TEST_F(Save, BatchFromStandardInput) {
    QJsonObject rules;
    for (int i = 1; i <= 4; ++i) {
        // Slow enough that the transfers overlap and --jobs shows.
        rules.insert(QStringLiteral("/vr/batch/%1.mp3").arg(i), Rule(60000, {"slow:100000"}));
    }
    server_->SetRules(rules);
    const QByteArray input =
        "# voice replies to keep\n"
        "\n" +
        Address("%2Fbatch%2F1.mp3").toUtf8() + "\r\n" + "   \t\n" +
        Address("%2Fbatch%2F2.mp3").toUtf8() +
        "\n"
        "http://example.com/x.mp3\n" +
        Address("%2Fbatch%2F3.mp3").toUtf8() + "\r\n" + "#" + Address("%2Fbatch%2F9.mp3").toUtf8() +
        "\n" + Address("%2Fbatch%2F4.mp3").toUtf8();
    const Outcome outcome =
        Run(SaveArgs({QStringLiteral("--jobs"), QStringLiteral("3"), QStringLiteral("-")}), input);

    EXPECT_EQ(outcome.status, 2) << outcome.err.toStdString();
    ExpectFiles({{QStringLiteral("1.mp3"), 60000},
                 {QStringLiteral("2.mp3"), 60000},
                 {QStringLiteral("3.mp3"), 60000},
                 {QStringLiteral("4.mp3"), 60000}});
    // Not a terminal: one line per address, then the summary.
    const QList<QByteArray> lines = outcome.err.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 6) << outcome.err.toStdString();
    EXPECT_TRUE(
        outcome.err.contains("zintra: 표준 입력 6번째 줄: http://example.com/x.mp3: " +
                             QStringLiteral("주소를 제대로 입력하지 않으셨습니다.").toUtf8()))
        << outcome.err.toStdString();
    for (int line : {3, 5, 7, 9}) {
        EXPECT_TRUE(outcome.err.contains(
            QStringLiteral("zintra: 표준 입력 %1번째 줄: 저장했습니다: %2.mp3 (58.6 KiB)\n")
                .arg(line)
                .arg((line - 1) / 2)
                .toUtf8()))
            << line << outcome.err.toStdString();
    }
    EXPECT_EQ(lines.last(), "zintra: 저장 4, 건너뜀 0, 실패 0, 잘못된 주소 1");
    int most = 0;
    for (const QJsonObject& request : server_->Requests()) {
        most = std::max(most, request.value(QStringLiteral("active")).toInt());
    }
    EXPECT_EQ(most, 3);
    EXPECT_EQ(server_->Requests().size(), 4);
}

TEST_F(Save, CommandLineMisuse) {
    struct Case {
        QStringList args;
        QByteArray err;
        QByteArray korean = {};  // the same in the Korean session, where the case checks it
    };
    const Case cases[] = {
        {{"--save", "--jobs", "0", kGood},
         "zintra: --jobs takes a number from 1 to 8; see --help.\n",
         "zintra: --jobs 옵션에는 1부터 8까지의 수를 주세요 (--help 참고)\n"},
        {{"--save", "--jobs", "9", kGood},
         "zintra: --jobs takes a number from 1 to 8; see --help.\n"},
        {{"--save", "--jobs", "two", kGood},
         "zintra: --jobs takes a number from 1 to 8; see --help.\n"},
        {{"--save", "-j9", kGood}, "zintra: --jobs takes a number from 1 to 8; see --help.\n"},
        {{"--output", "x", kGood},
         "zintra: --output-dir goes with --save; see --help.\n",
         "zintra: --output-dir 옵션은 --save와 함께 써야 합니다 (--help 참고)\n"},
        {{"-P", "x", kGood}, "zintra: --output-dir goes with --save; see --help.\n"},
        {{"--force", kGood}, "zintra: --force goes with --save; see --help.\n"},
        {{"-q", kGood}, "zintra: --quiet goes with --save; see --help.\n"},
        {{"-v", kGood}, "zintra: --verbose goes with --save; see --help.\n"},
        {{"-i", "list", kGood}, "zintra: --input-file goes with --save; see --help.\n"},
        {{"--save", "--print", kGood},
         "zintra: --save and --print do not go together; see --help.\n",
         "zintra: --save 옵션과 --print 옵션은 함께 쓸 수 없습니다 (--help 참고)\n"},
        {{"--save", "-qv", kGood},
         "zintra: --quiet and --verbose do not go together; see --help.\n"},
        {{"--save"},
         "zintra: --save needs an ADDRESS, - or --input-file; see --help.\n",
         "zintra: --save에는 ADDRESS나 -, 또는 --input-file을 주세요 (--help 참고)\n"},
        {{"--save", "--output", "", kGood},
         "zintra: --output-dir needs a folder; see --help.\n",
         "zintra: --output-dir 옵션에는 폴더를 주세요 (--help 참고)\n"},
        {{"--save", "-i", "", kGood}, "zintra: --input-file needs a file; see --help.\n"},
        {{"--save", "--timeout", "0", kGood},
         "zintra: --timeout takes seconds, more than 0 and up to 3600; see --help.\n"},
        {{"--save", "--retry-pause", "3601", kGood},
         "zintra: --retry-pause takes seconds from 0 to 3600; see --help.\n"},
        {{"--save", "--max-size", "0", kGood},
         "zintra: --max-size takes a size above 0, in bytes or with K, M or G (KiB, MiB, GiB); "
         "see --help.\n"},
        {{"--save", "--limit-rate", "0", kGood},
         "zintra: --limit-rate takes a size above 0, in bytes or with K, M or G (KiB, MiB, GiB); "
         "see --help.\n",
         "zintra: --limit-rate 옵션에는 0보다 큰 크기를 바이트 수로, 또는 K, M, G(KiB, MiB, GiB)를 "
         "붙여 주세요 (--help 참고)\n"},
        {{"--save", "--limit-rate=-200K", kGood},
         "zintra: --limit-rate takes a size above 0, in bytes or with K, M or G (KiB, MiB, GiB); "
         "see --help.\n"},
        {{"--save", "--limit-rate", "fast", kGood},
         "zintra: --limit-rate takes a size above 0, in bytes or with K, M or G (KiB, MiB, GiB); "
         "see --help.\n"},
        {{"--save", "--limit-rate", "200KB", kGood},
         "zintra: --limit-rate takes a size above 0, in bytes or with K, M or G (KiB, MiB, GiB); "
         "see --help.\n"},
        {{"--save", "--limit-rate", "200Ki", kGood},
         "zintra: --limit-rate takes a size above 0, in bytes or with K, M or G (KiB, MiB, GiB); "
         "see --help.\n"},
        {{"--save", "--limit-rate", "K", kGood},
         "zintra: --limit-rate takes a size above 0, in bytes or with K, M or G (KiB, MiB, GiB); "
         "see --help.\n"},
        {{"--save", "--limit-rate", "1.5M", kGood},
         "zintra: --limit-rate takes a size above 0, in bytes or with K, M or G (KiB, MiB, GiB); "
         "see --help.\n"},
        {{"--save", "--limit-rate", "", kGood},
         "zintra: --limit-rate takes a size above 0, in bytes or with K, M or G (KiB, MiB, GiB); "
         "see --help.\n"},
        {{"--limit-rate", "200K", kGood}, "zintra: --limit-rate goes with --save; see --help.\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.args, {}, {QStringLiteral("LANGUAGE=en")});
        EXPECT_EQ(outcome.status, 64) << c.args.join(u' ').toStdString();
        EXPECT_EQ(outcome.err, c.err) << c.args.join(u' ').toStdString();
        if (!c.korean.isEmpty()) {
            const Outcome korean = Run(c.args);
            EXPECT_EQ(korean.status, 64) << c.args.join(u' ').toStdString();
            EXPECT_EQ(korean.err, c.korean) << c.args.join(u' ').toStdString();
        }
    }
    ExpectFiles({});
    EXPECT_TRUE(server_->Requests().isEmpty());
}

// --limit-rate holds each transfer to its rate: a recording takes at least its size over the rate
// to come, whole and right. The time the program holds the reading back is no stall of the
// server's: a timeout shorter than each wait does not end the transfer.
TEST_F(Save, LimitRateHoldsTheTransferToItsRate) {
    const struct {
        const char* name;
        qint64 size;
        QStringList options;
        qint64 rate;  // bytes a second
    } cases[] = {
        {"200K", kSize, {QStringLiteral("--limit-rate"), QStringLiteral("200K")}, 200 * 1024},
        {"timeout shorter than a wait",
         30000,
         {QStringLiteral("--limit-rate=20KiB"), QStringLiteral("--timeout"), QStringLiteral("0.2"),
          QStringLiteral("--retries"), QStringLiteral("0")},
         20 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(out_).removeRecursively();
        server_->SetRules({{QStringLiteral("/vr/good/voice7.mp3"), Rule(c.size)}});
        const qsizetype asked = server_->Requests().size();
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = Run(SaveArgs(c.options + QStringList{kGood}));
        const qint64 elapsed = clock.elapsed();
        EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
        ExpectFiles({{QStringLiteral("voice7.mp3"), c.size}});
        EXPECT_GE(elapsed, c.size * 1000 / c.rate);
        EXPECT_EQ(server_->Requests().size(), asked + 1) << "a retry";
    }
}

// A recording saved or skipped is named by its file, and its size in the units --max-size takes;
// the whole address only with -v.
TEST_F(Save, ResultLinesNameTheFile) {
    server_->SetRules(GoodRule());
    const Outcome saved = Run(SaveArgs({kGood}));
    EXPECT_EQ(saved.status, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.err,
              "zintra: 저장했습니다: voice7.mp3 (293 KiB)\n"
              "zintra: 저장 1, 건너뜀 0, 실패 0\n");
    const Outcome skipped = Run(SaveArgs({kGood}), {}, {QStringLiteral("LANGUAGE=en")});
    EXPECT_EQ(skipped.err,
              "zintra: Already saved, skipped: voice7.mp3\n"
              "zintra: Saved 0, skipped 1, failed 0\n");
    const Outcome verbose = Run(SaveArgs({QStringLiteral("--force"), QStringLiteral("-v"), kGood}));
    EXPECT_TRUE(verbose.err.contains("zintra: " + kGood.toUtf8() + ": 저장했습니다: " +
                                     out_.toUtf8() + "/voice7.mp3 (293 KiB)\n"))
        << verbose.err.toStdString();
}

// A folder whose path is longer than the 260 characters that Windows once allowed: the recording
// is saved there, as anywhere else, and such a folder that is not there yet is made.
TEST_F(Save, AFolderPastTheOldPathLimit) {
    server_->SetRules(GoodRule());
    QString deep = out_;
    for (int i = 0; deep.size() < 320; ++i) {
        deep += QStringLiteral("/") + QString(60, QLatin1Char('a' + i));
    }
    ASSERT_TRUE(QDir().mkpath(deep));
    out_ = deep;
    const Outcome saved = Run(SaveArgs({kGood}));
    EXPECT_EQ(saved.status, 0) << saved.err.toStdString();
    ExpectFiles({{QStringLiteral("voice7.mp3"), kSize}});

    out_ = deep + QStringLiteral("/") + QString(60, QLatin1Char('y')) + QStringLiteral("/") +
           QString(60, QLatin1Char('z'));
    const Outcome made = Run(SaveArgs({kGood}));
    EXPECT_EQ(made.status, 0) << made.err.toStdString();
    ExpectFiles({{QStringLiteral("voice7.mp3"), kSize}});
}

// -q: a batch that goes well prints nothing at all; errors are still told, and summed up.
TEST_F(Save, QuietSaysNothingButErrors) {
    server_->SetRules(GoodRule());
    const Outcome good = Run(SaveArgs({QStringLiteral("-q"), kGood}));
    EXPECT_EQ(good.status, 0) << good.err.toStdString();
    EXPECT_EQ(good.out, "");
    EXPECT_EQ(good.err, "");
    ExpectFiles({{QStringLiteral("voice7.mp3"), kSize}});
    const Outcome again = Run(SaveArgs({QStringLiteral("--quiet"), kGood}));
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    const Outcome bad = Run(SaveArgs({QStringLiteral("-q"), kGood, QStringLiteral("nonsense")}));
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "zintra: nonsense: " +
                           QStringLiteral("주소를 제대로 입력하지 않으셨습니다.").toUtf8() +
                           "\nzintra: 저장 0, 건너뜀 1, 실패 0, 잘못된 주소 1\n");
}

// -i FILE: the addresses of a list, each message naming its line there; "-" is standard input.
TEST_F(Save, AddressesFromAFile) {
    server_->SetRules(GoodRule());
    QTemporaryDir lists;
    ASSERT_TRUE(lists.isValid());
    const QString listPath = QDir(lists.path()).filePath(QStringLiteral("list.txt"));
    QFile list(listPath);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("# replies\n" + kGood.toUtf8() + "\nnonsense\n");
    list.close();
    const Outcome outcome = Run(SaveArgs({QStringLiteral("-i"), listPath}));
    EXPECT_EQ(outcome.status, 2) << outcome.err.toStdString();
    ExpectFiles({{QStringLiteral("voice7.mp3"), kSize}});
    EXPECT_TRUE(outcome.err.contains(
        "zintra: " + listPath.toUtf8() +
        " 3번째 줄: nonsense: " + QStringLiteral("주소를 제대로 입력하지 않으셨습니다.").toUtf8()))
        << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("zintra: 저장 1, 건너뜀 0, 실패 0, 잘못된 주소 1"))
        << outcome.err.toStdString();

    const Outcome input = Run(SaveArgs({QStringLiteral("--input-file=-")}), kGood.toUtf8() + "\n");
    EXPECT_EQ(input.status, 0) << input.err.toStdString();
    EXPECT_TRUE(input.err.contains("zintra: 저장 0, 건너뜀 1, 실패 0")) << input.err.toStdString();

    const Outcome missing = Run(SaveArgs({QStringLiteral("-i"), QStringLiteral("none.txt")}), {},
                                {QStringLiteral("LANGUAGE=en")});
    EXPECT_EQ(missing.status, 66);
    EXPECT_TRUE(missing.err.startsWith("zintra: Couldn't read the address file: none.txt Reason: "))
        << missing.err.toStdString();
    EXPECT_EQ(server_->Requests().size(), 1);
}

// -v: each request before it is made, each answer's status, each retry with its reason as it
// comes.
TEST_F(Save, VerboseTellsWhatIsAskedAndEachRetry) {
    server_->SetRules({{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {"status:503", "ok"})}});
    const Outcome outcome = Run(SaveArgs({QStringLiteral("-v"), kGood}));
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("zintra: 요청합니다: http://127.0.0.1:"))
        << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("/vr/good/voice7.mp3 → voice7.mp3\n"))
        << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("zintra: voice7.mp3: 응답 HTTP 503 "))
        << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("zintra: voice7.mp3: 다시 시도 1: "))
        << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("zintra: voice7.mp3: 응답 HTTP 200 "))
        << outcome.err.toStdString();
    EXPECT_EQ(outcome.err.count("요청합니다: "), 2) << outcome.err.toStdString();
}

// The transfers live in a module of their own, loaded at the first save: the program itself does
// not need the network library, and a copy of the program without its module says so when asked
// to save, and saves nothing.
TEST_F(Save, TransfersComeFromTheFetchModule) {
    QFile exe(QStringLiteral(ZINTRA_LOOPBACK_EXE));
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    EXPECT_FALSE(exe.readAll().contains("libQt6Network"))
        << "the program names the network library among what it needs at start";
    EXPECT_TRUE(QFileInfo::exists(
        QFileInfo(exe.fileName())
            .dir()
            .filePath(QStringLiteral("../" ZINTRA_MODULE_DIR "/libzintra_fetch.so"))));

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("bin")));
    const QString copy = elsewhere.filePath(QStringLiteral("bin/zintra"));
    ASSERT_TRUE(QFile::copy(exe.fileName(), copy));
    server_->SetRules(GoodRule());
    const Outcome outcome = Run(SaveArgs({kGood}), {}, {}, copy);
    EXPECT_EQ(outcome.status, 5);
    EXPECT_TRUE(QString::fromUtf8(outcome.err)
                    .contains(QStringLiteral("녹음 파일을 받는 모듈을 불러오지 못했습니다")))
        << outcome.err.toStdString();
    ExpectFiles({});
    EXPECT_TRUE(server_->Requests().isEmpty());
}

// A folder that cannot take the file: a message naming the path and the reason, and no request.
TEST_F(Save, FolderThatCannotBeWritten) {
    server_->SetRules(GoodRule());
    WriteFile(out_, "a file where the folder should be");
    const Outcome outcome = Run(SaveArgs({kGood}));
    EXPECT_EQ(outcome.status, 5);
    EXPECT_TRUE(outcome.err.contains((out_ + "/voice7.mp3.part").toUtf8()))
        << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(testing::SessionReason(ENOTDIR))) << outcome.err.toStdString();
    EXPECT_TRUE(server_->Requests().isEmpty());
}

TEST_F(Save, FolderWithoutWritePermission) {
    server_->SetRules(GoodRule());
    ASSERT_TRUE(QDir().mkdir(out_));
    QStringList command;
    if (::geteuid() == 0) {
        // Permissions do not stop root: the program runs as nobody, who may read and run what
        // the test made but write nowhere in it.
        for (QString dir = out_; dir != u"/"; dir = QFileInfo(dir).path()) {
            if (QFileInfo(dir).isDir() && dir.startsWith(root_.path())) {
                QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther);
            }
        }
        command << QStringLiteral("setpriv") << QStringLiteral("--reuid=65534")
                << QStringLiteral("--regid=65534") << QStringLiteral("--clear-groups");
    } else {
        QFile::setPermissions(out_, QFile::ReadOwner | QFile::ExeOwner);
    }
    QProcess process;
    process.setProgram(command.isEmpty() ? QStringLiteral(ZINTRA_LOOPBACK_EXE) : command[0]);
    process.setArguments(command.mid(1) +
                         (command.isEmpty() ? QStringList() : QStringList{ZINTRA_LOOPBACK_EXE}) +
                         SaveArgs({kGood}).replaceInStrings(QStringLiteral("@OUT@"), out_));
    process.setWorkingDirectory(QStringLiteral("/"));
    process.setProcessEnvironment(Environment());
    process.start();
    ASSERT_TRUE(process.waitForFinished(50000));
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 5) << err.toStdString();
    EXPECT_TRUE(err.contains(testing::SessionReason(EACCES))) << err.toStdString();
    EXPECT_TRUE(QDir(out_).isEmpty());
    EXPECT_TRUE(server_->Requests().isEmpty());
    QFile::setPermissions(out_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// NAME.part is held locked for the whole transfer: a second run that finds it locked says that
// another save is under way, counts it as failed, and leaves the file alone.
TEST_F(Save, PartFileLockedByAnotherRunIsLeftAlone) {
    server_->SetRules(GoodRule());
    const QString part = QDir(out_).filePath(QStringLiteral("voice7.mp3.part"));
    WriteFile(part, "held");
    const int fd = ::open(QFile::encodeName(part).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const Outcome outcome = Run(SaveArgs({kGood}));
    ::close(fd);
    EXPECT_EQ(outcome.status, 5) << outcome.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(outcome.err)
                    .contains(QStringLiteral("다른 저장이 이미 이 파일을 받고 있어 건너뜁니다")))
        << outcome.err.toStdString();
    ExpectFiles({{QStringLiteral("voice7.mp3.part"), -1, QByteArray("held")}});
    EXPECT_TRUE(server_->Requests().isEmpty());
}

// Two addresses with one file name never share a file: the later one gets a numbered name, each
// file says where it came from, and a rerun saves nothing anew. A file from another address is
// not "already saved".
TEST_F(Save, DifferentAddressesNeverShareAFile) {
    server_->SetRules({{QStringLiteral("/vr/a/voice7.mp3"), Rule(1000)},
                       {QStringLiteral("/vr/b/voice7.mp3"), Rule(2000)}});
    const QString a = Address(QStringLiteral("%2Fa%2Fvoice7.mp3"));
    const QString b = Address(QStringLiteral("%2Fb%2Fvoice7.mp3"));
    const QByteArray media = "http://127.0.0.1:" + QByteArray::number(TheSubject().port) + "/vr";

    const Outcome first = Run(SaveArgs({QStringLiteral("--jobs"), QStringLiteral("2"), a, b, a}));
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("저장 2, 건너뜀 1, 실패 0")) << first.err.toStdString();
    ExpectFiles({{QStringLiteral("voice7.mp3"), 1000}, {QStringLiteral("voice7 (2).mp3"), 2000}});
    if (!TheSubject().windows) {
        EXPECT_EQ(
            Attribute(QDir(out_).filePath(QStringLiteral("voice7.mp3")), "user.xdg.origin.url"),
            media + "/a/voice7.mp3");
        EXPECT_EQ(
            Attribute(QDir(out_).filePath(QStringLiteral("voice7 (2).mp3")), "user.xdg.origin.url"),
            media + "/b/voice7.mp3");
        EXPECT_EQ(
            Attribute(QDir(out_).filePath(QStringLiteral("voice7.mp3")), "user.zintra.validator"),
            QByteArray());
    }

    if (TheSubject().windows) {
        // Wine's drives keep no origins: what stands there cannot be known to be either
        // recording, and is never skipped as saved (test_part_file_win32 holds the rest).
        return;
    }
    const Outcome again = Run(SaveArgs({a, b}));
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains("저장 0, 건너뜀 2, 실패 0")) << again.err.toStdString();
    // Alone, b still finds its own file, though a's has the name it would take first.
    const Outcome alone = Run(SaveArgs({b}));
    EXPECT_TRUE(alone.err.contains("저장 0, 건너뜀 1, 실패 0")) << alone.err.toStdString();
    EXPECT_EQ(server_->Requests().size(), 2);
    ExpectFiles({{QStringLiteral("voice7.mp3"), 1000}, {QStringLiteral("voice7 (2).mp3"), 2000}});
}

// A pipe or a device under the file's names fails at once with a message, and is not opened to
// wait for a writer.
TEST_F(Save, PipeInPlaceOfTheFileFailsAtOnce) {
    server_->SetRules(GoodRule());
    ASSERT_TRUE(QDir().mkdir(out_));
    for (const char* name : {"voice7.mp3.part", "voice7.mp3"}) {
        const QString pipe = QDir(out_).filePath(QString::fromLatin1(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        const Outcome outcome = Run(SaveArgs({QStringLiteral("--force"), kGood}));
        EXPECT_EQ(outcome.status, 5) << outcome.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(outcome.err).contains(QStringLiteral("일반 파일이 아")))
            << outcome.err.toStdString();
        QFile::remove(pipe);
    }
    ExpectFiles({});
}

// What comes from outside (here a redirect's address) reaches the terminal only escaped. The
// session is English: under a Korean display language Windows reads a header's bytes in its
// Korean code page, where these are no characters.
TEST_F(Save, TextsFromTheServerAreEscaped) {
    server_->SetRules(
        With(GoodRule(), QStringLiteral("/vr/esc/a.mp3"),
             // U+202E in UTF-8, sent as bytes in the header
             Steps({QStringLiteral("redirect:ftp://x/\u001b[2J\u00e2\u0080\u00ae.mp3")})));
    const Outcome outcome = Run(SaveArgs({Address(QStringLiteral("%2Fesc%2Fa.mp3"))}), {},
                                {QStringLiteral("LANGUAGE=en")});
    EXPECT_EQ(outcome.status, 5);
    EXPECT_TRUE(outcome.err.contains("ftp://x/\\x1B[2J\\u202E.mp3")) << outcome.err.toStdString();
    EXPECT_FALSE(outcome.err.contains('\x1b'));
    EXPECT_FALSE(outcome.err.contains("\u202e")) << "the direction mark went out as it was";
    EXPECT_EQ(outcome.err.count('\n'), 2) << outcome.err.toStdString();
}

// A small file system: the program runs with a 64 KB one mounted on the output folder, in a
// mount namespace of its own, which goes with it; what it left there is listed from inside,
// before the end. Skips the test where no such file system can be mounted.
class SaveOnSmallDisk : public Save,
                        public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

// A recording that does not fit: announced (a length) it fails at once, before a byte is
// written; arriving without one (chunks) it fills the disk half way, and what was fetched stays
// in NAME.part for a later run. Either way the message says the disk is full, and the recording
// has no file under its own name.
TEST_P(SaveOnSmallDisk, DiskFull) {
    const auto [step, announced] = GetParam();
    server_->SetRules({{QStringLiteral("/vr/good/voice7.mp3"), Rule(kSize, {step})}});
    const Outcome outcome =
        RunOnOwnFileSystem(QStringLiteral("-t tmpfs -o size=64k"),
                           QStringLiteral("\"$EXE\" \"$@\"\n"
                                          "status=$?\n"
                                          "cd \"$OUT\" && for f in * .*; do [ -f \"$f\" ] && echo "
                                          "\"$f $(wc -c < \"$f\")\"; done\n"
                                          "exit $status\n"),
                           SaveArgs({kGood}));
    const QByteArray& err = outcome.err;
    if (outcome.status == 99) {
        GTEST_SKIP() << "no small file system can be mounted here: " << err.toStdString();
    }
    EXPECT_EQ(outcome.status, 5) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("디스크가 가득 찼습니다").toUtf8()))
        << err.toStdString();
    const QByteArray listed = outcome.out.trimmed();
    const QList<QByteArray> left = listed.isEmpty() ? QList<QByteArray>() : listed.split('\n');
    if (announced) {
        EXPECT_TRUE(left.isEmpty()) << "left on the file system: " << listed.toStdString();
        EXPECT_EQ(server_->Requests().size(), 1);
    } else {
        EXPECT_TRUE(err.contains((out_ + "/voice7.mp3.part").toUtf8())) << err.toStdString();
        ASSERT_EQ(left.size(), 1) << "left on the file system: " << listed.toStdString();
        EXPECT_TRUE(left[0].startsWith("voice7.mp3.part ")) << left[0].toStdString();
        EXPECT_GT(left[0].mid(16).toLongLong(), 0);
        // ... and the message says how much of the disk it holds.
        const QRegularExpressionMatch said =
            QRegularExpression(QStringLiteral("받아 둔 ([0-9.]+) (B|KiB|MiB)는 다음에 이어 받도록"))
                .match(QString::fromUtf8(err));
        ASSERT_TRUE(said.hasMatch()) << err.toStdString();
        const double unit = said.captured(2) == QStringLiteral("MiB")   ? 1024.0 * 1024
                            : said.captured(2) == QStringLiteral("KiB") ? 1024.0
                                                                        : 1;
        EXPECT_NEAR(said.captured(1).toDouble() * unit, left[0].mid(16).toDouble(),
                    left[0].mid(16).toDouble() / 100)
            << err.toStdString();
    }
    ExpectFiles({});  // nothing reached the real folder under the mount
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveOnSmallDisk,
                         ::testing::Values(std::pair{"ok", true}, std::pair{"chunked", false}),
                         [](const auto& param) {
                             return std::string(param.param.second ? "Announced" : "AsItComes");
                         });

// The recording goes to disk as it comes: a large one takes no more memory than a small one.
TEST_F(Save, MemoryDoesNotGrowWithTheRecording) {
#if ZINTRA_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocator keeps freed memory on purpose; measured in the "
                    "ordinary build";
#endif
    constexpr qint64 kLarge = 200LL * 1000 * 1000;
    server_->SetRules({{QStringLiteral("/vr/mem/small.mp3"), Rule(1000)},
                       {QStringLiteral("/vr/mem/large.mp3"), Rule(kLarge)}});
    const auto peakKb = [this](const QString& piece) {
        const QByteArray exe = ZINTRA_LOOPBACK_EXE;
        const QByteArray out = QFile::encodeName(out_);
        const QByteArray address = Address(piece).toUtf8();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::unsetenv("DISPLAY");
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            if (::chdir(QFile::encodeName(work_).constData()) != 0) {
                ::_exit(120);
            }
            ::execl(exe.constData(), exe.constData(), "--save", "--quiet", "--retry-pause", "0.02",
                    "--output", out.constData(), address.constData(), static_cast<char*>(nullptr));
            ::_exit(121);
        }
        int status = 0;
        struct rusage usage {};
        EXPECT_EQ(::wait4(pid, &status, 0, &usage), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return usage.ru_maxrss;  // kilobytes
    };
    const long small = peakKb(QStringLiteral("%2Fmem%2Fsmall.mp3"));
    const long large = peakKb(QStringLiteral("%2Fmem%2Flarge.mp3"));
    EXPECT_LT(large - small, 16 * 1024) << "1 KB: " << small << " KB, 200 MB: " << large << " KB";
    EXPECT_TRUE(HoldsPattern(QDir(out_).filePath(QStringLiteral("large.mp3")), kLarge));
    QFile::remove(QDir(out_).filePath(QStringLiteral("large.mp3")));
}

// A transfer held back by --limit-rate leaves what the server sends in the connection, not in
// memory: a fast server of a large recording swells the program no more than a small one does.
// Measured in the middle of the transfer, which then goes; the sanitizers' allocator keeps what
// was freed, but at this rate that is a few MiB at most.
TEST_F(Save, MemoryStaysBoundedWhileTheRateHoldsTheReading) {
    constexpr qint64 kLarge = 100LL * 1000 * 1000;
    server_->SetRules({{QStringLiteral("/vr/mem/small.mp3"), Rule(1000)},
                       {QStringLiteral("/vr/mem/large.mp3"), Rule(kLarge)}});
    // The peak of the program's memory, when it ended or was ended after stopAfter.
    const auto peakKb = [this](const QString& piece, std::chrono::milliseconds stopAfter) {
        const QByteArray exe = ZINTRA_LOOPBACK_EXE;
        const QByteArray out = QFile::encodeName(out_);
        const QByteArray address = Address(piece).toUtf8();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::unsetenv("DISPLAY");
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            if (::chdir(QFile::encodeName(work_).constData()) != 0) {
                ::_exit(120);
            }
            ::execl(exe.constData(), exe.constData(), "--save", "--quiet", "--limit-rate", "1M",
                    "--output", out.constData(), address.constData(), static_cast<char*>(nullptr));
            ::_exit(121);
        }
        QDeadlineTimer deadline(stopAfter.count());
        int status = 0;
        struct rusage usage {};
        while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
            if (deadline.hasExpired()) {
                ::kill(pid, SIGKILL);
                EXPECT_EQ(::wait4(pid, &status, 0, &usage), pid);
                break;
            }
            ::usleep(20000);
        }
        return usage.ru_maxrss;  // kilobytes
    };
    const long small = peakKb(QStringLiteral("%2Fmem%2Fsmall.mp3"), std::chrono::seconds(30));
    const long large = peakKb(QStringLiteral("%2Fmem%2Flarge.mp3"), std::chrono::seconds(2));
    EXPECT_LT(large - small, 16 * 1024) << "1 KB: " << small << " KB, 100 MB: " << large << " KB";
    EXPECT_TRUE(HoldsPattern(QDir(out_).filePath(QStringLiteral("small.mp3")), 1000));
    QDir(out_).removeRecursively();
}

// On a terminal the transfer's line is drawn in place: cursor movements, name, percent, bytes,
// rate and time left, then the line per address and the summary. The Windows program gets a
// console on the terminal from Wine, which draws the console's screen there in its own way: the
// live lines and the summary show, not the program's own cursor movements.
TEST_F(Save, ProgressOnATerminal) {
    server_->SetRules({{QStringLiteral("/vr/tty/voice7.mp3"), Rule(400000, {"slow:400000"})}});
    const bool windows = TheSubject().windows;
    const QByteArray exe = QFile::encodeName(TheSubject().program);
    const QByteArray out = QFile::encodeName(out_);
    const QByteArray address = Address(QStringLiteral("%2Ftty%2Fvoice7.mp3")).toUtf8();
    int master = -1;
    struct winsize size {};
    size.ws_col = 100;
    size.ws_row = 30;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("DISPLAY");
        // The Korean session, whose words the lines are checked against.
        ::unsetenv("LC_MESSAGES");
        ::unsetenv("LANG");
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("LANGUAGE", "ko", 1);
        // Wine's runner hands the terminal itself to the program, not files in its place.
        ::setenv("ZINTRA_WINE_RUN_STREAMS", "inherit", 1);
        if (::chdir(QFile::encodeName(work_).constData()) != 0) {
            ::_exit(120);
        }
        ::execl(exe.constData(), exe.constData(), "--save", "--output", out.constData(),
                address.constData(), static_cast<char*>(nullptr));
        ::_exit(121);
    }
    // Until the program has ended and its terminal has nothing more: Wine's own processes may
    // hold the terminal open after the program, so its end is not awaited as the only sign.
    QByteArray screen;
    char buffer[4096];
    int status = 0;
    bool ended = false;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        struct pollfd ready {
            master, POLLIN, 0
        };
        if (::poll(&ready, 1, ended ? 300 : 200) > 0) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) {
                break;  // EIO once the terminal is gone
            }
            screen.append(buffer, n);
            continue;
        }
        if (ended) {
            break;  // ended, and nothing more came
        }
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    ::close(master);
    if (!ended) {
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen.toStdString();
    EXPECT_TRUE(HoldsPattern(QDir(out_).filePath(QStringLiteral("voice7.mp3")), 400000));

    const QRegularExpression line(QStringLiteral(
        R"(voice7\.mp3 +(\d+)%  \d+(\.\d)? KiB / 391 KiB  \d+(\.\d)? [KM]iB/s  남은 시간 0:0\d)"));
    QStringList percents;
    for (auto match = line.globalMatch(QString::fromUtf8(screen)); match.hasNext();) {
        percents.append(match.next().captured(1));
    }
    // Live: the line is drawn again as the transfer goes on.
    percents.removeDuplicates();
    EXPECT_GE(percents.size(), 2) << screen.toStdString();
    EXPECT_TRUE(screen.contains("저장했습니다")) << screen.toStdString();
    const QByteArray summary = QStringLiteral("zintra: 저장 1, 건너뜀 0, 실패 0").toUtf8();
    if (windows) {
        EXPECT_TRUE(screen.contains(summary)) << screen.toStdString();
    } else {
        // Lines redrawn in place: the cursor goes back up over them.
        EXPECT_TRUE(screen.contains("\x1b[1A\r\x1b[J")) << screen.toStdString();
        EXPECT_TRUE(screen.endsWith(summary + "\r\n")) << screen.toStdString();
    }
}

// --print - : one output line per address line, in order, an empty one for a bad line.
TEST_F(Save, PrintFromStandardInput) {
    const QByteArray input = "# list\n" + Address("%2Fa%2F1.mp3").toUtf8() + "\r\n\n" +
                             "nonsense\n" + Address("%2Fb%2F2.mp3&x=1").toUtf8() + "\n  \n\r\n" +
                             "\n#\n" + Address("%2Fc%2F3.mp3").toUtf8();
    const Outcome outcome = Run({QStringLiteral("--print"), QStringLiteral("-")}, input);
    const QByteArray media = "http://127.0.0.1:" + QByteArray::number(TheSubject().port) + "/vr";
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, media + "/a/1.mp3\n\n" + media + "/b/2.mp3\n" + media + "/c/3.mp3\n");
    EXPECT_EQ(outcome.err, QStringLiteral("zintra: 표준 입력 4번째 줄: 주소를 제대로 입력하지 "
                                          "않으셨습니다.\n")
                               .toUtf8());

    const Outcome good = Run({QStringLiteral("--print"), QStringLiteral("-")},
                             Address("%2Fa%2F1.mp3").toUtf8() + "\n");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, media + "/a/1.mp3\n");
    const Outcome empty = Run({QStringLiteral("--print"), QStringLiteral("-")}, "\n# only\n");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, QByteArray());
    ExpectFiles({});
}

// ---- The command line's own side: descriptors over a long batch, and address lists as editors
// save them.

// A long batch, run again, holds only a few descriptors at any time, whatever its length: each
// transfer lets go of its folder and its file as it ends. 1,500 addresses, most of them saved
// before and some new, with no more than 64 descriptors allowed the program.
TEST_F(Save, ALongBatchHoldsOnlyAFewDescriptors) {
    if (TheSubject().windows) {
        GTEST_SKIP() << "a limit on descriptors is the Linux program's";
    }
    constexpr int kAddresses = 1500;
    constexpr int kNewEvery = 25;  // one address in so many is not saved yet
    server_->SetRules({{QStringLiteral("/vr/many/"), Rule(1000)}});
    ASSERT_TRUE(QDir().mkpath(out_));
    const QByteArray media = "http://127.0.0.1:" + QByteArray::number(TheSubject().port) + "/vr";
    const QByteArray pattern = testing::PatternBytes(0, 1000);
    QByteArray input;
    std::vector<SavedFile> files;
    for (int i = 0; i < kAddresses; ++i) {
        const QString name = QStringLiteral("%1.mp3").arg(i);
        input += Address(QStringLiteral("%2Fmany%2F") + name).toUtf8() + '\n';
        files.push_back({name, 1000});
        if (i % kNewEvery != 0) {
            // Saved by an earlier run: the recording, and where it came from.
            const QString path = QDir(out_).filePath(name);
            WriteFile(path, pattern);
            SetAttribute(path, "user.xdg.origin.url", media + "/many/" + name.toUtf8());
        }
    }
    QProcess process;
    process.setProgram(TheSubject().program);
    process.setArguments(
        SaveArgs({QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("-")})
            .replaceInStrings(QStringLiteral("@OUT@"), out_));
    process.setWorkingDirectory(work_);
    process.setProcessEnvironment(Environment());
    process.setChildProcessModifier([] {
        const struct rlimit limit { 64, 64 };
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    process.start();
    process.write(input);
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(120000)) << "the program did not end";
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 0) << err.right(2000).toStdString();
    const int fresh = (kAddresses + kNewEvery - 1) / kNewEvery;
    EXPECT_TRUE(err.endsWith(QStringLiteral("zintra: 저장 %1, 건너뜀 %2, 실패 0\n")
                                 .arg(fresh)
                                 .arg(kAddresses - fresh)
                                 .toUtf8()))
        << err.right(2000).toStdString();
    EXPECT_FALSE(err.contains(testing::SessionReason(EMFILE))) << err.right(2000).toStdString();
    EXPECT_EQ(server_->Requests().size(), fresh);
    ExpectFiles(files);
}

// A list saved by Notepad or PowerShell, with a byte order mark: UTF-8, or UTF-16 in either byte
// order, is read as the text it is by --save - and --print - alike.
TEST_F(Save, AddressListsWithAByteOrderMark) {
    server_->SetRules({{QStringLiteral("/vr/bom/"), Rule(1000)}});
    const QString list = Address(QStringLiteral("%2Fbom%2F가.mp3")) +
                         QStringLiteral("\r\n# 주석\r\n") +
                         Address(QStringLiteral("%2Fbom%2F2.mp3")) + QStringLiteral("\r\n");
    const auto utf16 = [&list](bool little) {
        QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : list) {
            const char low = static_cast<char>(c.unicode() & 0xFF);
            const char high = static_cast<char>(c.unicode() >> 8);
            bytes += little ? QByteArray{&low, 1} + QByteArray{&high, 1}
                            : QByteArray{&high, 1} + QByteArray{&low, 1};
        }
        return bytes;
    };
    // What the same list gives as plain UTF-8.
    const Outcome plain = Run({QStringLiteral("--print"), QStringLiteral("-")}, list.toUtf8());
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    ASSERT_EQ(plain.out.count('\n'), 2) << plain.out.toStdString();
    struct Case {
        const char* name;
        QByteArray input;
    };
    const Case cases[] = {
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + list.toUtf8()},
        {"UTF-16, little end first", utf16(true)},
        {"UTF-16, big end first", utf16(false)},
    };
    for (const Case& c : cases) {
        const Outcome printed = Run({QStringLiteral("--print"), QStringLiteral("-")}, c.input);
        EXPECT_EQ(printed.status, 0) << c.name << printed.err.toStdString();
        EXPECT_EQ(printed.out, plain.out) << c.name;
        EXPECT_EQ(printed.err, QByteArray()) << c.name;

        const Outcome saved =
            Run(SaveArgs({QStringLiteral("--force"), QStringLiteral("-")}), c.input);
        EXPECT_EQ(saved.status, 0) << c.name << saved.err.toStdString();
        EXPECT_TRUE(saved.err.contains(QStringLiteral("zintra: 저장 2, 건너뜀 0, 실패 0").toUtf8()))
            << c.name << saved.err.toStdString();
        EXPECT_TRUE(saved.err.contains(QStringLiteral("표준 입력 3번째 줄: ").toUtf8()))
            << c.name << saved.err.toStdString();
    }
    ExpectFiles({{QStringLiteral("가.mp3"), 1000}, {QStringLiteral("2.mp3"), 1000}});
}

}  // namespace
}  // namespace zintra
