#include "platform/App.h"

#include <unistd.h>

#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

CWinApp* theApp = nullptr;
QString resourceRoot = QStringLiteral(":");

// Qt gives up on an unreachable display with warnings, a fatal message and an abort. A desktop
// tool started without one should just say so, in one line, and leave.
QString firstStartupWarning;

void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        if (firstStartupWarning.isEmpty()) {
            firstStartupWarning = message.section(QLatin1Char('\n'), 0, 0);
        }
        return;
    }
    const QString reason = firstStartupWarning.isEmpty() ? message.section(QLatin1Char('\n'), 0, 0)
                                                         : firstStartupWarning;
    std::fprintf(stderr, "%s: cannot open a window: %s\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(reason));
    std::fflush(stderr);
    ::_exit(1);
}

bool HasDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) {
        return true;  // offscreen, vnc, eglfs…: Qt will say whether it works
    }
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

CWinApp::CWinApp() {
    theApp = this;
}
CWinApp::~CWinApp() {
    if (theApp == this) {
        theApp = nullptr;
    }
}

CWinApp* AfxGetApp() {
    return theApp;
}

QString AppNameFromPath(const QString& executablePath) {
    return QFileInfo(executablePath).completeBaseName();
}

int CWinApp::Run(int argc, char** argv) {
    m_pszAppName = AppNameFromPath(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
    QCoreApplication::setApplicationName(m_pszAppName);
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "%s: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not "
                     "set)\n",
                     qPrintable(m_pszAppName));
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(m_pszAppName);
    InitInstance();
    return 0;
}

int AfxMessageBox(const QString& text, UINT, UINT) {
    CWinApp* app = AfxGetApp();
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr && app != nullptr) {
        owner = app->m_pMainWnd;
    }
    const QString title = app != nullptr ? app->m_pszAppName : QCoreApplication::applicationName();
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    // The desktop's own wording for the button, and no picture on it, as native boxes show it.
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    ok->setText(QStringLiteral("확인"));
    ok->setIcon(QIcon());
    return box.exec();
}

void SetResourceRoot(const QString& root) {
    resourceRoot = root;
}

QByteArray FindResource(int id, const QString& type) {
    QFile file(resourceRoot + QLatin1Char('/') + type + QLatin1Char('/') + QString::number(id));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

QIcon LoadIcon(int id) {
    const QByteArray bytes = FindResource(id, QStringLiteral("ICON"));
    QPixmap pixmap;
    if (bytes.isEmpty() || !pixmap.loadFromData(bytes)) {
        return {};
    }
    return QIcon(pixmap);
}

}  // namespace platform
