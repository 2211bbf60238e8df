#include "platform/Resources.h"

#include <png.h>

#include <QFile>
#include <QHash>
#include <QPixmap>
#include <QResource>
#include <QSysInfo>

#include "platform/qt/IconQt.h"
#include "platform/qt/ImageQt.h"
#include "platform/qt/QtTypes.h"

namespace platform {

namespace {

QString resourceRoot = QStringLiteral(":");

// Qt's own resources are read where they lie, in the program's image: one copy into the bytes
// handed back, as reading them as a file would make too.
std::string ReadResource(const QString& path) {
    if (path.startsWith(QLatin1Char(':'))) {
        const QResource resource(path);
        if (!resource.isValid()) {
            return {};
        }
        if (resource.compressionAlgorithm() == QResource::NoCompression) {
            return std::string(reinterpret_cast<const char*>(resource.data()),
                               static_cast<std::size_t>(resource.size()));
        }
        return resource.uncompressedData().toStdString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(file.size()), '\0');
    const qint64 read = file.read(bytes.data(), file.size());
    bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return bytes;
}

}  // namespace

void SetResourceRoot(const CString& root) {
    resourceRoot = ToQString(root);
}

std::string FindResource(int id, const CString& type) {
    return FindResource(id, type, 1);
}

std::string FindResource(int id, const CString& type, int scale) {
    QString path =
        resourceRoot + QLatin1Char('/') + ToQString(type) + QLatin1Char('/') + QString::number(id);
    if (scale != 1) {
        path += QStringLiteral("@%1x").arg(scale);
    }
    return ReadResource(path);
}

// PNG goes straight to libpng, which Qt's own PNG support stands on: asking Qt's image reader,
// even for "png" alone, first reads the descriptions of every image format plugin installed, at
// every start. Anything else goes to Qt.
CImage DecodePicture(const std::string& bytes) {
    static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.starts_with(kPngSignature)) {
        return FromQImage(QImage::fromData(
            QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))));
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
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
    return FromQImage(std::move(image));
}

HICON LoadIcon(int id) {
    // Shared icons, as the framework's are: one per resource, never destroyed. The root is part
    // of the key, so that a test that moves it finds what is there now. The table itself is never
    // destroyed either: the icons must outlive every window, and stay reachable to the end.
    static QHash<QString, QIcon*>& loaded = *new QHash<QString, QIcon*>;
    const QString key = resourceRoot + QLatin1Char('/') + QString::number(id);
    if (const auto found = loaded.constFind(key); found != loaded.constEnd()) {
        return reinterpret_cast<HICON>(found.value());
    }
    const CImage picture = DecodePicture(FindResource(id, u"ICON"));
    QIcon* icon = picture.IsNull() ? nullptr : new QIcon(QPixmap::fromImage(ToQImage(picture)));
    loaded.insert(key, icon);
    return reinterpret_cast<HICON>(icon);
}

}  // namespace platform
