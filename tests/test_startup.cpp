// The program started for its window where there is no display to show it on: one line of its
// own says why it gives up, and what Qt said on the way is passed on, not swallowed. And the
// windowed program asked to end by a signal.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

namespace {

TEST(Startup, WithoutADisplayItSaysSoInOneLineAndFails) {
    struct Case {
        const char* name;
        QStringList set;     // NAME=VALUE
        const char* qtSaid;  // what Qt's own warnings hold; null when Qt is never started
        QStringList args = {};
        const char* own = "zintra: cannot open a window: ";  // how the program's line starts
    };
    const Case cases[] = {
        {"no display at all", {}, nullptr},
        {"a display nobody serves",
         {QStringLiteral("DISPLAY=:987")},
         "could not connect to display"},
        {"forced onto X with nobody there",
         {QStringLiteral("DISPLAY=:987"), QStringLiteral("QT_QPA_PLATFORM=xcb")},
         "could not connect to display"},
        // Qt's own options are for the window, not the command line.
        {"Qt's -style option and no display", {}, nullptr, {"-style", "fusion"}},
        {"Qt's -platform option naming a platform that does not exist",
         {},
         "\"nowhere\"",
         {"-platform", "nowhere"}},
        {"Qt's options in their other spellings",
         {},
         "\"nowhere\"",
         {"--style=fusion", "--platform", "nowhere", "-reverse"}},
        // The line is in the session's language.
        {"no display in a Korean session",
         {QStringLiteral("LANGUAGE=ko"), QStringLiteral("LC_ALL=C.UTF-8")},
         nullptr,
         {},
         "zintra: 창을 열 수 없습니다: 디스플레이가 없습니다(DISPLAY와 WAYLAND_DISPLAY가 설정되어"},
        {"a platform that does not exist in a Korean session",
         {QStringLiteral("LANGUAGE=ko"), QStringLiteral("LC_ALL=C.UTF-8")},
         "\"nowhere\"",
         {"-platform", "nowhere"},
         "zintra: 창을 열 수 없습니다: "},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE",
                                 "LC_ALL", "LC_MESSAGES", "LANG"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        for (const QString& pair : c.set) {
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        }
        QProcess zintra;
        zintra.setProcessEnvironment(env);
        zintra.setWorkingDirectory(dir.path());
        zintra.start(QStringLiteral(ZINTRA_EXE), c.args);
        ASSERT_TRUE(zintra.waitForFinished(30000)) << c.name;
        EXPECT_EQ(zintra.exitStatus(), QProcess::NormalExit) << c.name;  // no abort, no core
        EXPECT_EQ(zintra.exitCode(), 1) << c.name;
        const QString err = QString::fromUtf8(zintra.readAllStandardError());
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        // The program's own line comes last, once, and names a reason.
        const QString own = QString::fromUtf8(c.own);
        EXPECT_TRUE(lines.last().startsWith(own)) << c.name << ": " << err.toStdString();
        EXPECT_GT(lines.last().size(), own.size()) << c.name;
        EXPECT_EQ(lines.filter(own).size(), 1) << c.name << ": " << err.toStdString();
        if (c.qtSaid == nullptr) {
            EXPECT_EQ(lines.size(), 1) << c.name << ": " << err.toStdString();
        } else {
            EXPECT_TRUE(err.contains(QLatin1String(c.qtSaid)))
                << c.name << ": " << err.toStdString();
        }
        EXPECT_TRUE(zintra.readAllStandardOutput().isEmpty()) << c.name;
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << c.name;
    }
}

}  // namespace

// Whether the process has a handler of its own for SIGTERM (Linux: its SigCgt mask).
bool CatchesSigterm(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            const qulonglong mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
            return (mask >> (SIGTERM - 1)) & 1;
        }
    }
    return false;
}

// Asked to end by a signal (the session ending, kill, Ctrl+C), the program with its window up
// ends as it does when the window closes: status 0, nothing said, nothing written.
TEST(Startup, SigtermOrSigintEndsTheWindowedProgramNormally) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QTemporaryDir dir;
        QTemporaryDir runtime;  // private, as the session's runtime directory must be
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess zintra;
        zintra.setProcessEnvironment(env);
        zintra.setWorkingDirectory(dir.path());
        zintra.start(QStringLiteral(ZINTRA_EXE), {});
        ASSERT_TRUE(zintra.waitForStarted(30000));
        QDeadlineTimer deadline(30000);
        while (!CatchesSigterm(zintra.processId()) && !deadline.hasExpired() &&
               zintra.state() == QProcess::Running) {
            QThread::msleep(20);
        }
        ASSERT_TRUE(CatchesSigterm(zintra.processId())) << "never set up its signal handling";
        // However early it comes, the signal is taken up by the window's own loop.
        ASSERT_EQ(::kill(static_cast<pid_t>(zintra.processId()), signal), 0);
        ASSERT_TRUE(zintra.waitForFinished(30000));
        EXPECT_EQ(zintra.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zintra.exitCode(), 0);
        EXPECT_EQ(zintra.readAllStandardError().toStdString(), "");
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}
