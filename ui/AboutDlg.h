// The About box: name, version and notice, opened from the system menu.
#pragma once

#include "platform/Dialog.h"

namespace zintra {

class CAboutDlg : public platform::CDialogEx {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace zintra
