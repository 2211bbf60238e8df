// The program started for its window where there is no display to show it on.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

TEST(Startup, WithoutADisplayItSaysSoInOneLineAndFails) {
    struct Case {
        const char* name;
        QStringList set;  // NAME=VALUE
    };
    const Case cases[] = {
        {"no display at all", {}},
        {"a display nobody serves", {QStringLiteral("DISPLAY=:987")}},
        {"forced onto X with nobody there",
         {QStringLiteral("DISPLAY=:987"), QStringLiteral("QT_QPA_PLATFORM=xcb")}},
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
        zintra.start(QStringLiteral(ZINTRA_EXE), {});
        ASSERT_TRUE(zintra.waitForFinished(30000)) << c.name;
        EXPECT_EQ(zintra.exitStatus(), QProcess::NormalExit) << c.name;  // no abort, no core
        EXPECT_EQ(zintra.exitCode(), 1) << c.name;
        const QString err = QString::fromUtf8(zintra.readAllStandardError());
        EXPECT_TRUE(err.startsWith(QStringLiteral("zintra: cannot open a window: ")))
            << c.name << ": " << err.toStdString();
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(zintra.readAllStandardOutput().isEmpty()) << c.name;
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << c.name;
    }
}

}  // namespace
