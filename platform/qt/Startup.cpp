// Start-up of the GUI application: the window needs a display, and a desktop tool started
// without one should say so in one line and leave, not abort with a core dump.
#include <unistd.h>

#include <cstdio>

#include <QApplication>

#include "platform/App.h"
#include "platform/EndSignals.h"
#include "platform/SystemWords.h"
#include "platform/qt/QtTypes.h"

namespace platform {

namespace {

QtMessageHandler previousHandler = nullptr;

// "PROGRAM: cannot open a window: REASON", in the program's words.
void NoWindow(const QString& program, const QString& reason) {
    QString line = QString::fromStdString(GetSystemWords().cannotOpenWindow);
    line.replace(QStringLiteral("{1}"), reason);
    std::fprintf(stderr, "%s: %s\n", qPrintable(program), line.toUtf8().constData());
    std::fflush(stderr);
}

// Qt gives up on an unreachable display with warnings, then a fatal message and an abort. The
// warnings go where they always go; the fatal one becomes the program's one-line failure.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler != nullptr) {
            previousHandler(type, context, message);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        }
        return;
    }
    NoWindow(QCoreApplication::applicationName(), message.section(QLatin1Char('\n'), 0, 0));
    ::_exit(1);
}

// The platform plugin Qt will load: the -platform option, else QT_QPA_PLATFORM.
QByteArray PlatformAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        QByteArray option(argv[i]);
        if (option.startsWith("--")) {
            option.remove(0, 1);
        }
        if (option == "-platform" && i + 1 < argc) {
            return QByteArray(argv[i + 1]);
        }
    }
    return qgetenv("QT_QPA_PLATFORM");
}

// Only X11 and Wayland have a display that can be missing; elsewhere Qt says whether it works.
bool HasDisplay([[maybe_unused]] const QByteArray& platform) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) {
        return true;  // offscreen, vnc, eglfs…: Qt will say whether it works
    }
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

}  // namespace

int CWinApp::Run(int argc, char** argv) {
    m_pszAppName = AppNameFromPath(argc > 0 ? std::string(argv[0]) : std::string(), fallbackName_);
    const QString appName = ToQString(m_pszAppName);
    QCoreApplication::setApplicationName(appName);
    if (!HasDisplay(PlatformAsked(argc, argv))) {
        NoWindow(appName, QString::fromStdString(GetSystemWords().noDisplay));
        return 1;
    }
    previousHandler = qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    QApplication::setApplicationName(appName);
    EndOnTerminationSignals();
    InitInstance();
    return 0;
}

}  // namespace platform
