/*
 * Shows a modal message box and answers with the id of the button chosen. Separate groups of bits
 * in the type pick the buttons, the icon and the default button; the box is then worded, run
 * through ExecModal and its outcome turned into an id.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/App.h"
#include "platform/SystemWords.h"
#include "platform/Wnd.h"
#include "platform/qt/ModalQt.h"
#include "platform/qt/QtTypes.h"

namespace platform {

int AfxMessageBox(const CString& text, UINT type, UINT) {
    CWinApp* app = AfxGetApp();
    // An open modal dialog comes before the main window, so that a box raised from a dialog
    // belongs to that dialog. With neither, the box has no owner.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr && app != nullptr) {
        owner = app->m_pMainWnd != nullptr ? ToWidget(app->m_pMainWnd->GetSafeHwnd()) : nullptr;
    }
    const QString title =
        app != nullptr ? ToQString(app->m_pszAppName) : QCoreApplication::applicationName();
    // Stays for any type that names neither a question nor information.
    QMessageBox::Icon icon = QMessageBox::Warning;
    switch (type & 0xF0) {
        case MB_ICONQUESTION:
            icon = QMessageBox::Question;
            break;
        case MB_ICONINFORMATION:
            icon = QMessageBox::Information;
            break;
        default:
            break;
    }
    // Any other set of buttons falls back to a single OK.
    const bool yesNo = (type & 0x0F) == MB_YESNO;
    QMessageBox box(icon, title, ToQString(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    // The program's wording for the buttons (else the toolkit's own), and no pictures on them, as
    // native boxes show them.
    const SystemWords& words = GetSystemWords();
    const std::pair<QMessageBox::StandardButton, const CString*> wording[] = {
        {QMessageBox::Ok, &words.ok},
        {QMessageBox::Yes, &words.yes},
        {QMessageBox::No, &words.no},
    };
    for (const auto& [which, label] : wording) {
        // button() gives null for a button this box lacks, so one table serves both kinds of box.
        if (QAbstractButton* button = box.button(which)) {
            if (!label->empty()) {
                button->setText(ToQString(*label));
            }
            button->setIcon(QIcon());
        }
    }
    if (yesNo) {
        // Return presses the default button: Yes unless the type makes it No, as a question
        // whose Yes destroys something does.
        box.setDefaultButton((type & 0xF00) == MB_DEFBUTTON2 ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        ExecModal(box);
        // Only a click on Yes counts as Yes; closing the box any other way gives No.
        return box.clickedButton() == box.button(QMessageBox::Yes) ? static_cast<int>(IDYES)
                                                                   : static_cast<int>(IDNO);
    }
    // The result is not looked at: closing this box in any way gives IDOK.
    ExecModal(box);
    return static_cast<int>(IDOK);
}

}  // namespace platform
