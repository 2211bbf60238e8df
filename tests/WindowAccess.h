// The Qt widgets behind the platform's windows, for tests that drive and read them as a user's
// desktop would.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/qt/MenuQt.h"
#include "platform/qt/QtTypes.h"

namespace zintra::testing {

inline QDialog* Q(platform::CDialogEx& dialog) {
    return static_cast<QDialog*>(platform::ToWidget(dialog.GetSafeHwnd()));
}
inline QDialog* Q(platform::CDialogEx* dialog) {
    return Q(*dialog);
}
inline QLineEdit* Q(platform::CEdit* edit) {
    return static_cast<QLineEdit*>(platform::ToWidget(edit->GetSafeHwnd()));
}
inline QPushButton* Q(platform::COwnerDrawButton* button) {
    return static_cast<QPushButton*>(platform::ToWidget(button->GetSafeHwnd()));
}
inline QMenu* Q(platform::CMenu* menu) {
    return platform::ToQMenu(*menu);
}

}  // namespace zintra::testing
