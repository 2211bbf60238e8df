// Answers the modal boxes a test provokes: it records each one that comes up (its kind, title,
// text and owner) and closes it the way the test asks, so the code under test returns.
#pragma once

#include <functional>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace zintra::testing {

struct SeenModal {
    QString className;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* owner = nullptr;
    bool ownerBlocked = false;  // whether the owner's window took no input while it was up
};

class ModalWatcher {
public:
    // onShown runs while the box is up; by default the box is accepted.
    explicit ModalWatcher(
        QWidget* owner = nullptr,
        std::function<void(QDialog*)> onShown = [](QDialog* d) { d->accept(); })
        : owner_(owner), onShown_(std::move(onShown)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    const std::vector<SeenModal>& seen() const { return seen_; }

private:
    void Poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == owner_ || handled_.contains(dialog) ||
            !dialog->isVisible()) {
            return;
        }
        handled_.push_back(dialog);
        SeenModal s;
        s.className = QString::fromLatin1(dialog->metaObject()->className());
        s.title = dialog->windowTitle();
        s.owner = dialog->parentWidget();
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            s.text = box->text();
            s.icon = box->icon();
            s.buttons = box->standardButtons();
        }
        if (owner_ != nullptr) {
            s.ownerBlocked = QApplication::activeModalWidget() != owner_;
        }
        seen_.push_back(s);
        onShown_(dialog);
    }

    QWidget* owner_;
    std::function<void(QDialog*)> onShown_;
    QTimer timer_;
    QList<QPointer<QDialog>> handled_;
    std::vector<SeenModal> seen_;
};

}  // namespace zintra::testing
