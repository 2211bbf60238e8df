// One full repaint of the main window (erase, frame, banner and glyphs) against the cheapest
// possible paint of the same window: one block copy of a prepared window-sized picture.
// Prints both times and their ratio; both run in this process on the same target.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "platform/Resources.h"
#include "ui/ZintraDlg.h"

namespace {

// Best of several rounds, in microseconds per call.
double Time(const std::function<void()>& work, int callsPerRound = 2000, int rounds = 7) {
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < callsPerRound; ++i) {
            work();
        }
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / callsPerRound);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    zintra::CzintraDlg dlg;
    dlg.Create();

    QImage target(dlg.size(), QImage::Format_ARGB32_Premultiplied);
    const auto repaint = [&] {
        // The window alone, as one paint pass draws it (the two controls paint themselves), and
        // with no fill by Qt beforehand: the window's own erase covers every pixel.
        dlg.render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    };
    repaint();  // the pictures are decoded on the first paint, not on every one
    const QImage prepared = target.copy();
    const auto blockCopy = [&] {
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, prepared);
    };

    // Where the time goes: the same repaint without the pictures (ground, frame, paint machinery).
    platform::SetResourceRoot(QStringLiteral("/nonexistent"));
    zintra::CzintraDlg bare;
    bare.Create();
    const auto bareRepaint = [&] {
        bare.render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    };

    const double repaintUs = Time(repaint);
    const double bareUs = Time(bareRepaint);
    const double copyUs = Time(blockCopy);
    std::printf("window %dx%d\n", dlg.width(), dlg.height());
    std::printf("full repaint:  %8.2f us\n", repaintUs);
    std::printf("  without pictures: %8.2f us\n", bareUs);
    std::printf("block copy:    %8.2f us\n", copyUs);
    std::printf("ratio repaint/copy: %.2f (aim: 2.00 or less)\n", repaintUs / copyUs);
    return 0;
}
