// The program started for its window where there is no display to show it on: one line of its
// own says why it gives up, and what Qt said on the way is passed on, not swallowed.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

TEST(Startup, WithoutADisplayItSaysSoInOneLineAndFails) {
    struct Case {
        const char* name;
        QStringList set;     // NAME=VALUE
        const char* qtSaid;  // what Qt's own warnings hold; null when Qt is never started
        QStringList args = {};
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
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QString::fromLatin1(name));
        }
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
        const QString own = QStringLiteral("zintra: cannot open a window: ");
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
