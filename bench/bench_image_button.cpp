// Painting an image button as its paint event delivers one draw request (the erase, the colour
// request and the draw request, ending in one block copy of the shown look) against the floor:
// one bare block copy of a picture of the same size onto the same target. The two alternate in
// the same run, round after round, and each keeps its best round. Prints one line:
//   image_button_paint: measure X us, floor Y us, ratio R (aim A)
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include "draw/GdipButton.h"
#include "platform/Dialog.h"
#include "platform/qt/DCQt.h"
#include "platform/qt/QtTypes.h"

namespace {

constexpr int kSize = 64;
constexpr double kAim = 1.2;

// Microseconds per call over one round.
template <typename Work>
double Round(Work&& work, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        work();
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return took.count() / calls;
}

// A face with clear and half-clear parts, as a button's picture has.
QImage Face() {
    QImage face(kSize, kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int alpha = (x + y) % 3 == 0 ? 0 : (x * 4 + y) % 256;
            face.setPixel(x, y, qRgba(x * 3, y * 3, 120, alpha));
        }
    }
    return face;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    platform::CDialogEx parent;
    parent.MoveWindow(platform::CRect(0, 0, 200, 120));
    auto* control = new QPushButton(platform::ToWidget(parent.GetSafeHwnd()));
    control->setGeometry(40, 30, kSize, kSize);
    draw::CGdipButton button;
    button.SubclassWindow(platform::ToHwnd(control));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("face.png"));
    if (!Face().save(path, "PNG") || !button.LoadMainImage(path.toStdU16String())) {
        std::fprintf(stderr, "bench_image_button: cannot load the button's picture\n");
        return 1;
    }

    // As an X11 window's backing store is at the usual depth of 24.
    QImage target(kSize, kSize, QImage::Format_RGB32);
    const auto paint = [&] {
        QPainter painter(&target);
        {
            platform::CDC ownerDC(platform::ToHdc(&painter));
            button.PaintOwnerDrawn(&ownerDC);
        }
    };
    paint();  // composes the looks; every later paint copies one of them
    // The shown look, ready: the floor copies its rows and does nothing else.
    const QImage prepared = target.copy();
    const auto blockCopy = [&] {
        QPainter painter(&target);
        painter.drawImage(0, 0, prepared);
    };

    constexpr int kRounds = 31;
    constexpr int kCalls = 4000;
    double measure = 1e300;
    double floor = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        measure = std::min(measure, Round(paint, kCalls));
        floor = std::min(floor, Round(blockCopy, kCalls));
    }
    std::printf("image_button_paint: measure %.3f us, floor %.3f us, ratio %.2f (aim %.1f)\n",
                measure, floor, measure / floor, kAim);
    return 0;
}
