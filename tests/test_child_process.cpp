// The desktop's opener run as a child: its exit decides the outcome, it is waited for a bounded
// time with the event loop going on, and one that outlasts the wait is left running.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "platform/ChildProcess.h"
#include "platform/ShellOpen.h"

namespace {

using namespace std::chrono_literals;
using platform::ChildOutcome;

// Runs real shells and real signals at two levels. The RunChild tests look at the outcome's kind,
// exit code and error; the ShellOpen tests put a script called xdg-open in a temporary folder,
// point PATH at it, and judge by the returned bool or by what the script wrote down. PATH belongs
// to the whole process, so it is saved beforehand and put back right after the call. Children
// meant to outlast the wait write their pid to a file, through which the test kills them.
TEST(RunChild, OutcomeOfTheChild) {
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        ChildOutcome::Kind kind;
        int exitCode;
    };
    // In the shell $$ is its own pid, so the third script kills itself. The exit code is compared
    // in every row and has to be 0 where the child did not exit by itself.
    const Case cases[] = {
        {"ends well", "sh", {"-c", "exit 0"}, ChildOutcome::Exited, 0},
        {"ends with a status", "sh", {"-c", "exit 3"}, ChildOutcome::Exited, 3},
        {"killed", "sh", {"-c", "kill -9 $$"}, ChildOutcome::Killed, 0},
        {"not on PATH", "zintra-no-such-program", {}, ChildOutcome::NotStarted, 0},
    };
    for (const Case& c : cases) {
        const ChildOutcome outcome = platform::RunChild(c.program, c.args, 10s);
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
        if (c.kind == ChildOutcome::NotStarted) {
            EXPECT_NE(outcome.error, 0) << c.name;
        }
    }
}

TEST(RunChild, TheEventLoopGoesOnWhileItWaits) {
    bool timerRan = false;
    // Nothing else here runs the event loop, so the timer can fire only from inside RunChild,
    // which has about a second for it while the child sleeps.
    QTimer::singleShot(50, [&] { timerRan = true; });
    const ChildOutcome outcome = platform::RunChild("sh", {"-c", "sleep 1"}, 10s);
    EXPECT_EQ(outcome.kind, ChildOutcome::Exited);
    EXPECT_TRUE(timerRan);
}

TEST(RunChild, AChildThatOutlastsTheWaitIsLeftRunning) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    QElapsedTimer clock;
    clock.start();
    // The argument after the script becomes $0, which spares quoting the path inside it. With
    // exec, sleep takes over the shell's process, so the pid written is still the right one.
    const ChildOutcome outcome = platform::RunChild(
        "sh", {"-c", "echo $$ > \"$0\"; exec sleep 30", QFile::encodeName(pidFile).toStdString()},
        300ms);
    EXPECT_EQ(outcome.kind, ChildOutcome::StillRunning);
    // Far above the 300 ms wait, for slow machines, yet below the child's 30 seconds.
    EXPECT_LT(clock.elapsed(), 20000) << "waited for the child instead of the given time";
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const int pid = file.readAll().trimmed().toInt();
    // toInt gives 0 for text that is no number, and kill with pid 0 would signal the test's own
    // process group.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing; it only asks whether the process exists.
    EXPECT_EQ(::kill(pid, 0), 0) << "the child was stopped";
    ::kill(pid, SIGKILL);
}

// ShellOpen with a stand-in xdg-open first on PATH.
TEST(ShellOpen, TheOpenersExitDecides) {
    struct Case {
        const char* name;
        const char* script;  // null: no xdg-open at all
        bool opened;
    };
    // An opener still running after the 500 ms wait counts as success; a non-zero status, a death
    // by signal or a missing program counts as failure.
    const Case cases[] = {
        {"opened", "exit 0", true},
        {"no handler for the page", "exit 3", false},
        {"a broken opener", "kill -9 $$", false},
        {"still with the browser after the wait",
         "echo $$ > \"$(dirname \"$0\")/pid\"; exec sleep 30", true},
        {"no opener on the system", nullptr, false},
    };
    const QByteArray savedPath = qgetenv("PATH");
    for (const Case& c : cases) {
        QTemporaryDir bin;
        if (c.script != nullptr) {
            QFile opener(bin.filePath(QStringLiteral("xdg-open")));
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
            opener.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
            // Closing writes out the buffered script, and Linux refuses to execute a file that is
            // still open for writing.
            opener.close();
            opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        // The stand-in, and the shell and sleep it needs; never a real opener.
        qputenv("PATH", QFile::encodeName(bin.path()) + ":/bin:/usr/bin");
        // Without the system folders, an xdg-open installed on the machine cannot be found in
        // place of the missing one.
        if (c.script == nullptr) {
            qputenv("PATH", QFile::encodeName(bin.path()));
        }
        EXPECT_EQ(platform::ShellOpen("file:///tmp/click.html", 500ms), c.opened) << c.name;
        qputenv("PATH", savedPath);
        QFile pid(bin.filePath(QStringLiteral("pid")));
        // Only the lingering script leaves this file; for the other rows the open fails and there
        // is nothing to kill.
        if (pid.open(QIODevice::ReadOnly)) {
            ::kill(pid.readAll().trimmed().toInt(), SIGKILL);
        }
    }
}

// The opener of a document on disk hands xdg-open the path's file:// address, every byte of a
// name that is not plain ASCII percent-encoded.
TEST(ShellOpen, ADocumentReachesTheOpenerAsItsFileAddress) {
    QTemporaryDir bin;
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // printf '%s' adds no line end, so the file holds exactly the argument received.
    opener.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/asked\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":/bin:/usr/bin");
    // The name holds a Hangul syllable in UTF-8, a space and the byte FF, which is never valid
    // UTF-8. Decoding the path as text would lose that byte, while the expected address keeps it
    // as %FF.
    const bool opened = platform::ShellOpenDocument("/tmp/\xED\x95\x9C \xff/click.html", 5000ms);
    // Restored before the checks, since a failing ASSERT leaves the test at once.
    qputenv("PATH", savedPath);
    EXPECT_TRUE(opened);
    QFile asked(bin.filePath(QStringLiteral("asked")));
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    EXPECT_EQ(asked.readAll().toStdString(), "file:///tmp/%ED%95%9C%20%FF/click.html");
}

}  // namespace
