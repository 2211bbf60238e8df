// The modal runs of the Qt backend, which the test hook (platform/Modal.h) can answer.
#pragma once

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPoint>

#include "platform/Modal.h"

namespace platform {

// Runs the dialog modally and gives its result: QDialog::exec(), or with a hook set, the dialog
// shown application-modal and handed to the hook.
int ExecModal(QDialog& box);

// Opens the menu at a point on the screen until an item is chosen or the menu is dismissed;
// gives the item chosen, or null.
QAction* ExecMenu(QMenu& menu, const QPoint& at);

}  // namespace platform
