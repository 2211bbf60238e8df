// Modal runs of dialogs, message boxes and menus. A test answers them through a hook in place of
// a user: the box is up and modal while the hook acts on it, with no timer to race.
#pragma once

#include <functional>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPoint>

namespace platform {

// Acts on the box or menu as a user would (a key, a click, a close). A dialog still up when the
// hook returns is cancelled; a menu still open is closed with nothing chosen.
using ModalHook = std::function<void(QWidget& box)>;

// Tests only; an empty hook gives the boxes back to the user.
void SetModalHook(ModalHook hook);

// Runs the dialog modally and gives its result: QDialog::exec(), or with a hook set, the dialog
// shown application-modal and handed to the hook.
int ExecModal(QDialog& box);

// Opens the menu at a point on the screen until an item is chosen or the menu is dismissed;
// gives the item chosen, or null.
QAction* ExecMenu(QMenu& menu, const QPoint& at);

}  // namespace platform
