#include "platform/Resources.h"

#include <QFile>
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

QIcon LoadIcon(int id) {
    const QByteArray bytes = FindResource(id, QStringLiteral("ICON"));
    QPixmap pixmap;
    if (bytes.isEmpty() || !pixmap.loadFromData(bytes)) {
        return {};
    }
    return QIcon(pixmap);
}

}  // namespace platform
