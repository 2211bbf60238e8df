#include "ui/AddressDrop.h"

#include <QDropEvent>
#include <QWidget>

namespace zintra {

namespace {

QString FirstLine(const QString& text, bool skipComments) {
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (!line.isEmpty() && !(skipComments && line.startsWith(u'#'))) {
            return line;
        }
    }
    return {};
}

}  // namespace

QString AddressFromDrop(const QMimeData& data) {
    // The URL list as it came, not as QUrl would spell it again: the address has to reach the
    // box exactly as the site wrote it, escapes and all.
    static const QString kUriList = QStringLiteral("text/uri-list");
    if (data.hasFormat(kUriList)) {
        const QString url = FirstLine(QString::fromUtf8(data.data(kUriList)), true);
        if (!url.isEmpty()) {
            return url;
        }
    }
    if (data.hasUrls() && !data.urls().isEmpty()) {
        return data.urls().constFirst().toString(QUrl::FullyEncoded);
    }
    return data.hasText() ? FirstLine(data.text(), false) : QString();
}

CAddressDropTarget::CAddressDropTarget(QWidget* window, QLineEdit* box)
    : QObject(window), box_(box) {
    window->setAcceptDrops(true);
    // The box's own drop would insert the text where the mouse is, into whatever the box held;
    // left to the window, a drop on the box replaces it like a drop anywhere else.
    box->setAcceptDrops(false);
    window->installEventFilter(this);
}

bool CAddressDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!AddressFromDrop(*drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString address = AddressFromDrop(*drop->mimeData());
            if (address.isEmpty()) {
                drop->ignore();
                return true;
            }
            box_->setText(address);
            drop->acceptProposedAction();
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace zintra
