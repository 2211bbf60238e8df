// The desktop's dialog for choosing a folder, run modally like every other box of the program.
#pragma once

#include <QFileDialog>
#include <QString>

#include "platform/WinTypes.h"

namespace platform {

class CFolderPickerDialog {
public:
    // Opens at initialFolder; owned by parent.
    CFolderPickerDialog(const QString& initialFolder, QWidget* parent);

    void SetTitle(const QString& title) { dialog_.setWindowTitle(title); }
    // IDOK when a folder was chosen, IDCANCEL otherwise.
    INT_PTR DoModal();
    QString GetFolderPath() const;

private:
    QFileDialog dialog_;
};

}  // namespace platform
