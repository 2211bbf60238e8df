#include "ui/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "platform/Resources.h"
#include "platform/qt/IconQt.h"
#include "res/resource.h"
#include "ui/Templates.h"

namespace zintra {

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogEx(parent) {
    using namespace about_dialog;
    setWindowTitle(QString::fromStdU16String(kCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(platform::ToQRect(ItemRect(kWindow)).size());

    auto* icon = new QLabel(this);
    icon->setGeometry(platform::ToQRect(ItemRect(kIcon)));
    const QIcon appIcon = platform::ToQIcon(platform::LoadIcon(IDR_MAINFRAME));
    if (!appIcon.isNull()) {
        icon->setPixmap(appIcon.pixmap(QSize(32, 32), 1.0));
    }
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* version = new QLabel(QString::fromStdU16String(kVersionText), this);
    version->setGeometry(platform::ToQRect(ItemRect(kVersion)));
    version->setTextFormat(Qt::PlainText);

    auto* notice = new QLabel(QString::fromStdU16String(kNoticeText), this);
    notice->setGeometry(platform::ToQRect(ItemRect(kNotice)));
    notice->setTextFormat(Qt::PlainText);

    auto* ok = new QPushButton(QString::fromStdU16String(kOkText), this);
    ok->setGeometry(platform::ToQRect(ItemRect(kOk)));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

}  // namespace zintra
