// A repaint of the whole main window as the window system asks for one (the window, its address
// box and its Download button, painted into the window's backing store and handed to the screen)
// against the cheapest possible repaint of a window of the same size: one block copy of a
// prepared window-sized picture, through the same path. The two take turns, many rounds in one
// run, and the medians are compared.
//   bench_repaint [--quick]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>

#include "BenchTiming.h"
#include "platform/qt/QtTypes.h"
#include "ui/ZintraDlg.h"

namespace {

// A window that paints itself with one block copy of a picture of its own size.
class CopyWindow : public QWidget {
public:
    explicit CopyWindow(QImage picture) : picture_(std::move(picture)) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(picture_.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, picture_);
    }

private:
    QImage picture_;
};

// A window that is not on the screen yet is not painted at all.
bool WaitExposed(const QWidget& window) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    zintra::CzintraDlg dlg;
    dlg.Create();
    QWidget& window = *platform::ToWidget(dlg.GetSafeHwnd());
    QApplication::processEvents();
    CopyWindow copy(window.grab().toImage().convertToFormat(QImage::Format_RGB32));
    copy.show();
    if (!WaitExposed(window) || !WaitExposed(copy)) {
        std::fprintf(stderr, "bench_repaint: the windows never came on the screen\n");
        return 1;
    }

    const int rounds = quick ? 5 : 41;
    const int calls = quick ? 20 : 300;
    // The first paint decodes the pictures; TakeTurns warms both up before it measures.
    const bench::Pair times =
        bench::TakeTurns([&] { window.repaint(); }, [&] { copy.repaint(); }, rounds, calls);
    bench::Print("repaint of the window " + std::to_string(window.width()) + "x" +
                     std::to_string(window.height()),
                 times.measure, times.floor, "us", "2");
    return 0;
}
