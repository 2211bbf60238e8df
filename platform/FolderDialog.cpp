#include "platform/FolderDialog.h"

#include "platform/Modal.h"

namespace platform {

CFolderPickerDialog::CFolderPickerDialog(const QString& initialFolder, QWidget* parent)
    : dialog_(parent, QString(), initialFolder) {
    dialog_.setFileMode(QFileDialog::Directory);
    dialog_.setOption(QFileDialog::ShowDirsOnly);
    dialog_.setAcceptMode(QFileDialog::AcceptOpen);
}

INT_PTR CFolderPickerDialog::DoModal() {
    return ExecModal(dialog_) == QDialog::Accepted && !GetFolderPath().isEmpty() ? IDOK : IDCANCEL;
}

QString CFolderPickerDialog::GetFolderPath() const {
    return dialog_.selectedFiles().value(0);
}

}  // namespace platform
