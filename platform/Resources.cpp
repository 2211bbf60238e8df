#include "platform/Resources.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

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

QImage DecodePicture(const QByteArray& bytes) {
    static const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(kPngSignature)) {
        return QImage::fromData(bytes);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon LoadIcon(int id) {
    const QImage picture = DecodePicture(FindResource(id, QStringLiteral("ICON")));
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

}  // namespace platform
