// Paints the main window off screen and saves it as a PNG, so that the real window on a desktop
// can be held against it pixel for pixel.
//   grab_main_window [--held] OUT.png
// --held paints the Download button held down.
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "../WindowAccess.h"
#include "platform/App.h"
#include "ui/ZintraDlg.h"

using zintra::testing::Q;

int main(int argc, char** argv) {
    const bool held = argc == 3 && std::strcmp(argv[1], "--held") == 0;
    if (argc != 2 && !held) {
        std::fprintf(stderr, "usage: grab_main_window [--held] OUT.png\n");
        return 2;
    }
    const char* out = argv[argc - 1];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program picks this style at start-up; the address box and message boxes follow it.
    QApplication::setStyle(QStringLiteral("Fusion"));

    platform::CWinApp theApp;
    theApp.m_pszAppName = u"zintra";
    zintra::CzintraDlg dlg;
    theApp.m_pMainWnd = &dlg;
    dlg.Create();
    Q(dlg.DownloadButton())->setDown(held);

    const QImage picture = Q(dlg)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!picture.save(QString::fromLocal8Bit(out), "PNG")) {
        std::fprintf(stderr, "grab_main_window: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
