#include "platform/Resources.h"

#include <png.h>

#include <QFile>
#include <QPixmap>
#include <QSysInfo>

namespace platform {

namespace {
QString resourceRoot = QStringLiteral(":");
}  // namespace

void SetResourceRoot(const QString& root) {
    resourceRoot = root;
}

QByteArray FindResource(int id, const QString& type) {
    return FindResource(id, type, 1);
}

QByteArray FindResource(int id, const QString& type, int scale) {
    QString path = resourceRoot + QLatin1Char('/') + type + QLatin1Char('/') + QString::number(id);
    if (scale != 1) {
        path += QStringLiteral("@%1x").arg(scale);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// PNG goes straight to libpng, which Qt's own PNG support stands on: asking Qt's image reader,
// even for "png" alone, first reads the descriptions of every image format plugin installed, at
// every start. Anything else goes to Qt.
QImage DecodePicture(const QByteArray& bytes) {
    static const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(kPngSignature)) {
        return QImage::fromData(bytes);
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.constData(),
                                         static_cast<size_t>(bytes.size())) == 0) {
        return {};
    }
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // QImage's 32-bit pixels are 0xAARRGGBB words, in memory order that is B, G, R, A on a
    // little-endian machine.
    png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height),
                 alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull() ||
        png_image_finish_read(&png, nullptr, image.bits(),
                              static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    return image;
}

QIcon LoadIcon(int id) {
    const QImage picture = DecodePicture(FindResource(id, QStringLiteral("ICON")));
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

}  // namespace platform
