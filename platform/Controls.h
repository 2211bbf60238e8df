// Child controls whose look the owning dialog decides: an edit box that asks its owner for its
// colours before it paints, an owner-drawn push button, and static text and icon controls.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/DC.h"
#include "platform/qt/QtTypes.h"

namespace platform {

class CDialogEx;

struct DRAWITEMSTRUCT {
    UINT CtlType = ODT_BUTTON;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    QWidget* hwndItem = nullptr;
    CDC* pDC = nullptr;  // the request's context, clipped to the control
    CRect rcItem;
};

// Text of a window, at most maxCount - 1 characters, as GetWindowText gives it.
QString GetWindowText(const QWidget* window, int maxCount);

class CEdit : public QLineEdit {
    Q_OBJECT
public:
    CEdit(CDialogEx* owner, int id);
    int GetDlgCtrlID() const { return id_; }
    // The framework's edit border, drawn in the themed edit frame colour.
    static constexpr COLORREF kBorderColor = RGB(122, 122, 122);

    // Asks the owner for the box's colours again; an owner whose colours change calls it. The
    // box asks once by itself, before it is first shown.
    void UpdateColors();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CDialogEx* owner_;
    int id_;
};

// BS_OWNERDRAW: input, focus and the pressed state are the button's; its look is the owner's.
class COwnerDrawButton : public QPushButton {
    Q_OBJECT
public:
    COwnerDrawButton(CDialogEx* owner, int id, const QString& text);
    int GetDlgCtrlID() const { return id_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CDialogEx* owner_;
    int id_;
};

}  // namespace platform
