#include "platform/FolderDialog.h"

#include <QFileDialog>

#include "platform/Wnd.h"
#include "platform/qt/ModalQt.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/QtTypes.h"

namespace platform {

struct CFolderPickerDialog::Impl {
    Impl(const QString& initialFolder, QWidget* parent)
        : dialog(parent, QString(), initialFolder) {}
    QFileDialog dialog;
};

CFolderPickerDialog::CFolderPickerDialog(const CString& initialFolder, CWnd* parent) {
    // Qt's own dialogs speak the user's language only with Qt's translations loaded; they are
    // loaded when the first such dialog is made, so that a start that opens none pays nothing.
    LoadQtTranslations();
    impl_ = std::make_unique<Impl>(ToQString(initialFolder),
                                   parent != nullptr ? ToWidget(parent->GetSafeHwnd()) : nullptr);
    QFileDialog& dialog = impl_->dialog;
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
}

CFolderPickerDialog::~CFolderPickerDialog() = default;

void CFolderPickerDialog::SetTitle(const CString& title) {
    impl_->dialog.setWindowTitle(ToQString(title));
}

INT_PTR CFolderPickerDialog::DoModal() {
    return ExecModal(impl_->dialog) == QDialog::Accepted && !GetFolderPath().empty() ? IDOK
                                                                                     : IDCANCEL;
}

CString CFolderPickerDialog::GetFolderPath() const {
    return FromQString(impl_->dialog.selectedFiles().value(0));
}

}  // namespace platform
