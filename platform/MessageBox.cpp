#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/App.h"
#include "platform/Modal.h"

namespace platform {

int AfxMessageBox(const QString& text, UINT, UINT) {
    CWinApp* app = AfxGetApp();
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr && app != nullptr) {
        owner = app->m_pMainWnd;
    }
    const QString title = app != nullptr ? app->m_pszAppName : QCoreApplication::applicationName();
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    // The desktop's own wording for the button, and no picture on it, as native boxes show it.
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    ok->setText(QStringLiteral("확인"));
    ok->setIcon(QIcon());
    ExecModal(box);
    return static_cast<int>(IDOK);
}

}  // namespace platform
