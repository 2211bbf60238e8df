// Links dropped on the window, from a browser (as a URL) or as text, go into the address box in
// place of what it held. The drop only fills the box; Download stays the user's to press.
#pragma once

#include <QLineEdit>
#include <QMimeData>
#include <QObject>

namespace zintra {

// The address a drop carries: the first URL as the source spelled it, or else the first line of
// its text, without the spaces around it; empty when it carries neither.
QString AddressFromDrop(const QMimeData& data);

class CAddressDropTarget : public QObject {
    Q_OBJECT
public:
    // Takes the drops on window, its controls included, for box.
    CAddressDropTarget(QWidget* window, QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
};

}  // namespace zintra
