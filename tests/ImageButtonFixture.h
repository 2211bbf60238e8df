// An image button bound to a push button of a dialog whose ground tells each pixel's place (red
// is x, green is y), so that the button's backdrop can be checked pixel by pixel; and pictures
// written to files for the button to load.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include <QPushButton>
#include <QTemporaryDir>

#include "WindowAccess.h"
#include "draw/GdipButton.h"
#include "platform/Dialog.h"
#include "platform/qt/DCQt.h"
#include "platform/qt/ImageQt.h"
#include "platform/qt/QtTypes.h"

namespace zintra::testing {

class PatternDlg : public platform::CDialogEx {
public:
    PatternDlg() {
        SetDialogStyle(platform::WS_POPUP);
        MoveWindow(platform::CRect(0, 0, 200, 120));
    }
    platform::BOOL OnEraseBkgnd(platform::CDC* dc) override {
        const int width = GetClientRect().Width();
        const int height = GetClientRect().Height();
        QImage ground(QSize(width, height), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < ground.height(); ++y) {
            for (int x = 0; x < ground.width(); ++x) {
                ground.setPixel(x, y, qRgb(x, y, blue));
            }
        }
        dc->DrawImage(platform::FromQImage(ground), 0, 0, width, height);
        return platform::TRUE;
    }
    int blue = 77;
};

// The button's state, open to the tests.
struct ProbeButton : draw::CGdipButton {
    using CGdipButton::CopyShownTo;
    using CGdipButton::m_bAltCurrent;
    using CGdipButton::m_bAltEnabled;
    using CGdipButton::m_bMouseOver;
    using CGdipButton::m_bShowDisabled;
    using CGdipButton::m_bSurfacesReady;
    using CGdipButton::m_bToggleMode;
    using CGdipButton::m_bTrackingMouse;
    using CGdipButton::m_dcAltHot;
    using CGdipButton::m_dcAltNormal;
    using CGdipButton::m_dcAltPressed;
    using CGdipButton::m_dcBackdrop;
    using CGdipButton::m_dcDisabled;
    using CGdipButton::m_dcHot;
    using CGdipButton::m_dcNormal;
    using CGdipButton::m_dcPressed;
    using CGdipButton::m_pShownDC;
    using CGdipButton::m_pTip;
    using CGdipButton::m_strTip;
};

// Opaque pixels that differ from their neighbours, different for each seed.
inline QImage Noise(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y,
                           qRgb((x * 37 + y * 11 + seed * 53) % 230,
                                (x * 5 + y * 71 + seed * 17) % 230, (x * y + seed) % 230));
        }
    }
    return image;
}

inline QImage Transparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    return image;
}

// 1.05 × c + 0.05 for each colour, on the 0 to 1 scale.
inline QRgb Brightened(QRgb c) {
    const auto up = [](int v) {
        return static_cast<int>(std::lround(std::min(1.0, 1.05 * v / 255.0 + 0.05) * 255.0));
    };
    return qRgb(up(qRed(c)), up(qGreen(c)), up(qBlue(c)));
}

class ImageButtonTest : public ::testing::Test {
protected:
    static constexpr QPoint kAt{40, 30};
    static constexpr int kSize = 64;

    ImageButtonTest() {
        button = new QPushButton(QStringLiteral("caption"), platform::ToWidget(dlg.GetSafeHwnd()));
        button->setGeometry(QRect(kAt, QSize(kSize, kSize)));
        EXPECT_TRUE(gdip.SubclassWindow(platform::ToHwnd(button)));
    }

    // The ground of the dialog under the button's pixel (x, y).
    QRgb Ground(int x, int y, int blue = 77) const { return qRgb(kAt.x() + x, kAt.y() + y, blue); }

    platform::CString Write(const QImage& image, const QString& name = QString()) {
        const QString path =
            dir.filePath(name.isEmpty() ? QStringLiteral("p%1.png").arg(++written) : name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path.toStdU16String();
    }

    // The button as a paint of it shows it.
    QImage Grab() const { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // A surface's picture, as a block copy from it gives it.
    static QImage Picture(platform::CDC& surface) {
        QImage image(kSize, kSize, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 255));
        QPainter painter(&image);
        platform::CDC dc(platform::ToHdc(&painter));
        dc.BitBlt(0, 0, kSize, kSize, &surface, 0, 0, platform::SRCCOPY);
        painter.end();
        return image;
    }

    QTemporaryDir dir;
    int written = 0;
    PatternDlg dlg;
    QPushButton* button;
    ProbeButton gdip;
};

}  // namespace zintra::testing
