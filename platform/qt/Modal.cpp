/*
 * Runs dialogs and menus through Qt's blocking exec or, while a hook is set, shows them and hands
 * their window handle to the hook. The call then lasts as long as the hook does, and whatever is
 * still open is closed.
 */
#include "platform/qt/ModalQt.h"

#include "platform/qt/QtTypes.h"

#include <QPointer>

namespace platform {

namespace {
ModalHook modalHook;
}  // namespace

void SetModalHook(ModalHook hook) {
    modalHook = std::move(hook);
}

int ExecModal(QDialog& box) {
    if (!modalHook) {
        return box.exec();
    }
    if (box.windowModality() == Qt::NonModal) {
        box.setWindowModality(Qt::ApplicationModal);
    }
    // Clears the result of an earlier run, which a reused dialog would still hold.
    box.setResult(QDialog::Rejected);
    box.show();
    // A copy: the hook may set another one for a box that this box opens in turn.
    const ModalHook hook = modalHook;
    hook(ToHwnd(&box));
    if (box.isVisible()) {
        box.reject();
    }
    return box.result();
}

QAction* ExecMenu(QMenu& menu, const QPoint& at) {
    if (!modalHook) {
        return menu.exec(at);
    }
    QPointer<QAction> chosen;
    const auto connection =
        QObject::connect(&menu, &QMenu::triggered, [&chosen](QAction* action) { chosen = action; });
    menu.popup(at);
    const ModalHook hook = modalHook;
    hook(ToHwnd(&menu));
    // The lambda refers to a local variable, so it must not outlive this call.
    QObject::disconnect(connection);
    menu.hide();
    return chosen;
}

}  // namespace platform
