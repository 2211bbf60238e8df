// Answers the modal boxes, dialogs and menus that a test provokes, through the platform layer's
// hook: it records each one as it comes up (its kind, title, text and owner) and acts on it the
// way the test asks, while the box is up and modal, so the code under test returns.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include <QDialog>
#include <QMenu>
#include <QMessageBox>

#include "platform/Modal.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtTypes.h"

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
        platform::SetModalHook([this](platform::HWND box) { Answer(*platform::ToWidget(box)); });
    }
    ~ModalWatcher() { platform::SetModalHook({}); }
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    const std::vector<SeenModal>& seen() const { return seen_; }

private:
    // A dialog of the program by its own class; the platform's boxes by their Qt class.
    static QString ClassName(const QWidget& box) {
        if (const platform::CDialogEx* dialog = platform::DialogOf(&box)) {
            int status = 0;
            const std::unique_ptr<char, void (*)(void*)> name(
                abi::__cxa_demangle(typeid(*dialog).name(), nullptr, nullptr, &status), std::free);
            return QString::fromLatin1(status == 0 ? name.get() : typeid(*dialog).name());
        }
        return QString::fromLatin1(box.metaObject()->className());
    }

    void Answer(QWidget& box) {
        SeenModal s;
        s.className = ClassName(box);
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
