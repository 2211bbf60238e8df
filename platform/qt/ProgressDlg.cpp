#include "platform/ProgressDlg.h"

#include <limits>

#include <QProgressDialog>

#include "platform/Wnd.h"
#include "platform/qt/ModalQt.h"
#include "platform/qt/QtTypes.h"

namespace platform {

struct CProgressDlg::Impl {
    explicit Impl(QWidget* parent) : dialog(parent) {}
    QProgressDialog dialog;
    bool running = false;
    // Work may end before the window runs (it failed at once, or ended while the window was being
    // made ready): the window then ends as soon as it is asked to run, never waiting for an end
    // that has come already.
    bool endedEarly = false;
    INT_PTR earlyResult = IDCANCEL;
};

CProgressDlg::CProgressDlg(CWnd* parent)
    : impl_(std::make_unique<Impl>(parent != nullptr ? ToWidget(parent->GetSafeHwnd()) : nullptr)) {
    QProgressDialog& dialog = impl_->dialog;
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // The window shows when it runs, and only then. Left to itself, Qt's progress dialog also
    // shows itself from a timer and from a new position, even after the work has ended it: a
    // tick that was due then brought it back behind the message that told the outcome.
    dialog.setMinimumDuration(std::numeric_limits<int>::max());
}

CProgressDlg::~CProgressDlg() = default;

void CProgressDlg::SetWindowText(const CString& title) {
    impl_->dialog.setWindowTitle(ToQString(title));
}
void CProgressDlg::SetCancelText(const CString& text) {
    impl_->dialog.setCancelButtonText(ToQString(text));
}
void CProgressDlg::SetText(const CString& text) {
    impl_->dialog.setLabelText(ToQString(text));
}
void CProgressDlg::SetRange(int lower, int upper) {
    impl_->dialog.setRange(lower, upper);
}
void CProgressDlg::SetPos(int pos) {
    impl_->dialog.setValue(pos);
}
void CProgressDlg::SetMinimumWidth(int pixels) {
    impl_->dialog.setMinimumWidth(pixels);
}

INT_PTR CProgressDlg::DoModal() {
    Impl& impl = *impl_;
    if (impl.endedEarly) {
        impl.endedEarly = false;
        return impl.earlyResult;
    }
    impl.running = true;
    const int result = ExecModal(impl.dialog);
    impl.running = false;
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CProgressDlg::EndDialog(INT_PTR result) {
    if (!impl_->running) {
        impl_->endedEarly = true;
        impl_->earlyResult = result;
        impl_->dialog.hide();
        return;
    }
    if (result == IDOK) {
        impl_->dialog.accept();
    } else {
        impl_->dialog.reject();
    }
}

}  // namespace platform
