// Answers the modal boxes, dialogs and menus that a test provokes, through the platform layer's
// hook: it records each one as it comes up (its kind, title, text and owner) and acts on it the
// way the test asks, while the box is up and modal, so the code under test returns.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>
#include <QMenu>
#include <QMessageBox>

#include "platform/Modal.h"

namespace zintra::testing {

struct SeenModal {
    QString className;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* owner = nullptr;
    QPoint at;          // where on the screen it came up
    QStringList items;  // a menu's entries, as shown
};

class ModalWatcher {
public:
    // onShown acts on a dialog or box (by default it is accepted); onMenu on a menu (by default
    // it is dismissed with nothing chosen).
    explicit ModalWatcher(
        std::function<void(QDialog*)> onShown = [](QDialog* d) { d->accept(); },
        std::function<void(QMenu*)> onMenu = [](QMenu*) {})
        : onShown_(std::move(onShown)), onMenu_(std::move(onMenu)) {
        platform::SetModalHook([this](QWidget& box) { Answer(box); });
    }
    ~ModalWatcher() { platform::SetModalHook({}); }
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    const std::vector<SeenModal>& seen() const { return seen_; }

private:
    void Answer(QWidget& box) {
        SeenModal s;
        s.className = QString::fromLatin1(box.metaObject()->className());
        s.title = box.windowTitle();
        s.owner = box.parentWidget();
        s.at = box.pos();
        if (auto* message = qobject_cast<QMessageBox*>(&box)) {
            s.text = message->text();
            s.icon = message->icon();
            s.buttons = message->standardButtons();
        }
        if (auto* menu = qobject_cast<QMenu*>(&box)) {
            for (const QAction* action : menu->actions()) {
                s.items << (action->isSeparator() ? QStringLiteral("-") : action->text());
            }
            seen_.push_back(s);
            onMenu_(menu);
            return;
        }
        seen_.push_back(s);
        if (auto* dialog = qobject_cast<QDialog*>(&box)) {
            onShown_(dialog);
        }
    }

    std::function<void(QDialog*)> onShown_;
    std::function<void(QMenu*)> onMenu_;
    std::vector<SeenModal> seen_;
};

}  // namespace zintra::testing
