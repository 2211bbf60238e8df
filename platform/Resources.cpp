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
