// The main window as a user meets it: its geometry, keyboard, Download clicks, system menu and
// About box.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include "FakeDownloadSeams.h"
#include "KoreanTexts.h"
#include "ModalWatcher.h"
#include "WindowAccess.h"
#include "platform/App.h"
#include "platform/Modal.h"
#include "ui/AboutDlg.h"
#include "ui/Words.h"
#include "ui/ZintraDlg.h"

namespace zintra {
namespace {

using testing::FakeOpener;
using testing::FakeWriter;
using testing::Journal;
using testing::ModalWatcher;
using testing::Q;

const QString kGood =
    QStringLiteral("http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3");

// A click on the Download button as the window system delivers it, so that a modal box that is
// up keeps it from the window.
// A box that the click would open (were it not blocked) is not clicked through again.
void ClickThroughWindowSystem(CzintraDlg& dlg) {
    static bool clicking = false;
    if (!clicking) {
        clicking = true;
        QTest::mouseClick(Q(dlg)->windowHandle(), Qt::LeftButton, {},
                          Q(dlg.DownloadButton())->geometry().center());
        clicking = false;
    }
}

// The dialog with fake page seams, shown as DoModal would show it, and an application object
// whose name titles the message boxes.
class MainDialog : public ::testing::Test {
protected:
    MainDialog() : writer(journal), opener(journal) {
        app.m_pszAppName = u"zintra-under-test";
        app.m_pMainWnd = &dlg;
        GivePlatformItsWords();  // as the program does at start
        dlg.SetLinkPageSeams(&writer, &opener);
        dlg.Create();
        QApplication::setActiveWindow(Q(dlg));
    }

    platform::CWinApp app;
    Journal journal;
    FakeWriter writer;
    FakeOpener opener;
    CzintraDlg dlg;
};

TEST_F(MainDialog, GeometryHoldsTheSkin) {
    EXPECT_EQ(Q(dlg)->size(), QSize(393, 127));
    EXPECT_EQ(Q(dlg.DownloadButton())->geometry(), QRect(299, 86, 81, 28));
    EXPECT_EQ(Q(dlg.AddressBox())->geometry(), QRect(14, 88, 278, 23));
    EXPECT_GE(Q(dlg)->width(), 383);
    EXPECT_GE(Q(dlg.DownloadButton())->y(), 81);
    EXPECT_GE(Q(dlg.AddressBox())->y(), 81);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(Q(dlg)->frameGeometry().center().x() - work.center().x()), 1);
    EXPECT_LE(std::abs(Q(dlg)->frameGeometry().center().y() - work.center().y()), 1);
    EXPECT_TRUE(Q(dlg)->windowFlags() & Qt::FramelessWindowHint);
    // Named, though no caption bar shows it: the taskbar and the window list show the program's
    // name.
    EXPECT_EQ(Q(dlg)->windowTitle(), QStringLiteral("zintra-under-test"));
}

// What a screen reader finds: the window by its name, the address box as editable text named
// "주소" and the Download button as a push button named "다운로드", each with a description; and
// pressing the button through its accessible action runs Download.
TEST_F(MainDialog, ScreenReadersFindTheWindowAndBothControlsByTheirKoreanNames) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Q(dlg));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("zintra"));
    EXPECT_EQ(window->role(), QAccessible::Dialog);

    struct Control {
        QWidget* widget;
        QAccessible::Role role;
        QString name;
    };
    const Control controls[] = {
        {Q(dlg.AddressBox()), QAccessible::EditableText, QStringLiteral("주소")},
        {Q(dlg.DownloadButton()), QAccessible::Button, QStringLiteral("다운로드")},
    };
    int found = 0;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        for (const Control& c : controls) {
            if (child->object() != c.widget) {
                continue;
            }
            ++found;
            SCOPED_TRACE(c.name.toStdString());
            EXPECT_EQ(child->role(), c.role);
            EXPECT_EQ(child->text(QAccessible::Name), c.name);
            EXPECT_FALSE(child->text(QAccessible::Description).isEmpty());
            EXPECT_TRUE(child->state().focusable);
        }
    }
    EXPECT_EQ(found, 2);

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Q(dlg.DownloadButton()));
    ASSERT_NE(button->actionInterface(), nullptr);
    Q(dlg.AddressBox())->setText(kGood);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press shows as the button going down and up, then the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !journal.events.empty(); }, 5000));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"write", "open"}));
    EXPECT_TRUE(Q(dlg.AddressBox())->text().isEmpty());
}

TEST_F(MainDialog, FocusStartsOnTheButtonAndTabAlternates) {
    EXPECT_EQ(QApplication::focusWidget(), Q(dlg.DownloadButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Q(dlg.AddressBox()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Q(dlg.DownloadButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Q(dlg.AddressBox()));
}

TEST(MainDialogRun, EnterAndEscapeEndTheRunWithoutADownload) {
    struct Case {
        bool inBox;
        Qt::Key key;
        platform::INT_PTR result;
    };
    const Case cases[] = {
        {true, Qt::Key_Return, platform::IDOK},      {true, Qt::Key_Enter, platform::IDOK},
        {false, Qt::Key_Return, platform::IDOK},     {true, Qt::Key_Escape, platform::IDCANCEL},
        {false, Qt::Key_Escape, platform::IDCANCEL},
    };
    for (const Case& c : cases) {
        Journal journal;
        FakeWriter writer(journal);
        FakeOpener opener(journal);
        CzintraDlg dlg;
        dlg.SetLinkPageSeams(&writer, &opener);
        // The main window's own run is answered too: the keys are typed while it is up.
        ModalWatcher watcher([&](QDialog*) {
            QWidget* target =
                c.inBox ? static_cast<QWidget*>(Q(dlg.AddressBox())) : Q(dlg.DownloadButton());
            target->setFocus();
            if (c.inBox) {
                QTest::keyClicks(target, kGood);
            }
            QTest::keyClick(target, c.key);
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.inBox << " " << c.key;
        EXPECT_TRUE(journal.events.empty()) << c.inBox << " " << c.key;
        ASSERT_EQ(watcher.seen().size(), 1u);  // the window itself, and no message box
        EXPECT_EQ(watcher.seen()[0].className, QStringLiteral("zintra::CzintraDlg"));
        EXPECT_FALSE(Q(dlg)->isVisible());
    }
}

TEST_F(MainDialog, ClicksOnDownload) {
    struct Case {
        QString address;
        QString message;  // empty: none
        bool pageWritten;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("빈칸입니다. 주소를 입력해주세요."), false},
        {QStringLiteral("   "), QStringLiteral("주소를 제대로 입력하지 않으셨습니다."), false},
        {QStringLiteral("http://example.com/x.mp3"),
         QStringLiteral("주소를 제대로 입력하지 않으셨습니다."), false},
        {kGood, QString(), true},
    };
    for (const Case& c : cases) {
        journal = {};
        QString boxWhileMessageUp;
        std::vector<std::string> eventsWhileMessageUp;
        ModalWatcher watcher([&](QDialog* d) {
            boxWhileMessageUp = Q(dlg.AddressBox())->text();
            // The box is modal: the window takes no click while it is up.
            ClickThroughWindowSystem(dlg);
            eventsWhileMessageUp = journal.events;
            d->accept();
        });
        Q(dlg.AddressBox())->setText(c.address);
        QTest::mouseClick(Q(dlg.DownloadButton()), Qt::LeftButton);
        EXPECT_TRUE(Q(dlg.AddressBox())->text().isEmpty()) << c.address.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(watcher.seen().empty());
        } else {
            ASSERT_EQ(watcher.seen().size(), 1u) << c.address.toStdString();
            const auto& box = watcher.seen()[0];
            EXPECT_EQ(box.text, c.message);
            EXPECT_EQ(box.title, QStringLiteral("zintra-under-test"));
            EXPECT_EQ(box.icon, QMessageBox::Warning);
            EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            EXPECT_EQ(box.owner, Q(dlg));
            // The box is emptied only once the message has been dismissed.
            EXPECT_EQ(boxWhileMessageUp, c.address);
            EXPECT_TRUE(eventsWhileMessageUp.empty());
        }
        EXPECT_EQ(journal.pages.size(), c.pageWritten ? 1u : 0u);
        const std::vector<std::string> expected =
            c.pageWritten ? std::vector<std::string>{"write", "open"} : std::vector<std::string>{};
        EXPECT_EQ(journal.events, expected);
    }
}

TEST_F(MainDialog, AClickThroughTheWindowSystemReachesTheButtonWhenNoBoxIsUp) {
    // The other half of the modality checks: the same click, with nothing modal up, presses.
    ModalWatcher watcher;
    Q(dlg.AddressBox())->setText(kGood);
    ClickThroughWindowSystem(dlg);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"write", "open"}));
    ClickThroughWindowSystem(dlg);
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].text, QStringLiteral("빈칸입니다. 주소를 입력해주세요."));
}

TEST_F(MainDialog, SystemMenuHoldsThePlatformEntriesThenAboutThenSave) {
    const QList<QAction*> actions = Q(dlg.GetSystemMenu(platform::FALSE))->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->data().toUInt(), platform::SC_MINIMIZE);
    EXPECT_EQ(actions[1]->data().toUInt(), platform::SC_CLOSE);
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("zintra 정보(&A)..."));
    EXPECT_EQ(actions[3]->data().toUInt(), 0x0010u);
    EXPECT_EQ(actions[4]->text(), QStringLiteral("녹음 파일 저장(&V)..."));
    EXPECT_EQ(actions[4]->data().toUInt(), 0x0030u);
}

// Each entry of the menu is chosen from the keyboard by a letter of its own, shown as "(X)"
// after its text, and the letter of the save entry starts a save. V, not S: on Windows the
// system's own Size item has S, and the first S would go to it.
TEST_F(MainDialog, EveryMenuEntryHasAMnemonicOfItsOwnAndVChoosesTheSave) {
    const QList<QAction*> actions = Q(dlg.GetSystemMenu(platform::FALSE))->actions();
    const QRegularExpression mnemonic(QStringLiteral("\\(&([A-Z])\\)"));
    QStringList letters;
    for (const QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        const QRegularExpressionMatch match = mnemonic.match(action->text());
        ASSERT_TRUE(match.hasMatch()) << action->text().toStdString();
        EXPECT_FALSE(letters.contains(match.captured(1))) << action->text().toStdString();
        letters << match.captured(1);
    }
    EXPECT_EQ(letters, (QStringList{QStringLiteral("N"), QStringLiteral("C"), QStringLiteral("A"),
                                    QStringLiteral("V")}));

    // With the box empty, a save says so and asks for no folder.
    Q(dlg.AddressBox())->clear();
    ModalWatcher watcher([](QDialog* d) { d->accept(); },
                         [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_V); });
    dlg.ShowSystemMenu(platform::CPoint(0, 0));
    ASSERT_EQ(watcher.seen().size(), 2u);
    EXPECT_EQ(watcher.seen()[1].text, QStringLiteral("빈칸입니다. 주소를 입력해주세요."));
}

TEST_F(MainDialog, SystemCommandsThatOpenTheAboutBox) {
    struct Case {
        platform::UINT id;
        bool opensAbout;
    };
    for (const Case c : {Case{0x0010, true}, Case{0x001F, true}, Case{0x10010, true},
                         Case{0x0020, false}, Case{0x000F, false}}) {
        journal = {};
        ModalWatcher watcher([&](QDialog* d) {
            // With the About box up, a click on Download (with an empty box) shows no message.
            ClickThroughWindowSystem(dlg);
            d->accept();
        });
        dlg.OnSysCommand(c.id, 0);
        ASSERT_EQ(watcher.seen().size(), c.opensAbout ? 1u : 0u) << std::hex << c.id;
        if (c.opensAbout) {
            EXPECT_EQ(watcher.seen()[0].className, QStringLiteral("zintra::CAboutDlg"));
            EXPECT_EQ(watcher.seen()[0].title, QStringLiteral("zintra 정보"));
            EXPECT_EQ(watcher.seen()[0].owner, Q(dlg));
        }
        EXPECT_TRUE(journal.events.empty());
        EXPECT_TRUE(Q(dlg)->isVisible());
        EXPECT_FALSE(Q(dlg)->isMinimized());
    }
}

TEST_F(MainDialog, TheKeyboardOpensTheSystemMenuAtTheTopLeftWhereverTheFocusIs) {
    struct Case {
        const char* name;
        bool inBox;
        bool menuKey;  // the Menu key, which Qt hands on as a context-menu request
    };
    const Case cases[] = {
        {"Shift+F10 in the address box", true, false},
        {"Shift+F10 on the Download button", false, false},
        {"the Menu key in the address box", true, true},
        {"the Menu key on the Download button", false, true},
    };
    for (const Case& c : cases) {
        QWidget* focus =
            c.inBox ? static_cast<QWidget*>(Q(dlg.AddressBox())) : Q(dlg.DownloadButton());
        focus->setFocus();
        // The About item is chosen from the menu; the About box that opens is accepted.
        ModalWatcher watcher([](QDialog* d) { d->accept(); },
                             [](QMenu* menu) { menu->actions().at(3)->trigger(); });
        if (c.menuKey) {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, focus->rect().center(),
                                    focus->mapToGlobal(focus->rect().center()));
            QApplication::sendEvent(focus, &event);
        } else {
            QTest::keyClick(focus, Qt::Key_F10, Qt::ShiftModifier);
        }
        ASSERT_EQ(watcher.seen().size(), 2u) << c.name;
        const testing::SeenModal& menu = watcher.seen()[0];
        EXPECT_EQ(menu.items,
                  (QStringList{QStringLiteral("최소화(&N)"), QStringLiteral("닫기(&C)\tAlt+F4"),
                               QStringLiteral("-"), QStringLiteral("zintra 정보(&A)..."),
                               QStringLiteral("녹음 파일 저장(&V)...")}))
            << c.name;
        EXPECT_EQ(menu.at, Q(dlg)->mapToGlobal(QPoint(0, 0))) << c.name;
        EXPECT_EQ(watcher.seen()[1].className, QStringLiteral("zintra::CAboutDlg")) << c.name;
        EXPECT_TRUE(Q(dlg)->isVisible()) << c.name;
    }
}

TEST_F(MainDialog, ARightClickInTheAddressBoxGivesTheBoxItsOwnMenu) {
    ModalWatcher watcher;
    const QPoint at = Q(dlg.AddressBox())->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Q(dlg.AddressBox())->mapToGlobal(at));
    QApplication::sendEvent(Q(dlg.AddressBox()), &event);
    EXPECT_TRUE(watcher.seen().empty());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup, Q(dlg.GetSystemMenu(platform::FALSE)));
    popup->close();
}

TEST_F(MainDialog, MinimizeAndCloseGetTheirDefaultHandling) {
    ModalWatcher watcher;
    dlg.OnSysCommand(platform::SC_MINIMIZE, 0);
    EXPECT_TRUE(Q(dlg)->isMinimized());
    Q(dlg)->showNormal();
    dlg.OnSysCommand(platform::SC_CLOSE, 0);
    EXPECT_FALSE(Q(dlg)->isVisible());
    EXPECT_EQ(Q(dlg)->result(), QDialog::Rejected);
    EXPECT_TRUE(watcher.seen().empty());
}

TEST_F(MainDialog, AboutBoxEndsEveryWayAndOpensAgain) {
    const std::function<void(QDialog*)> enders[] = {
        [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); },
        [](QDialog* d) {
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
        },
        [](QDialog* d) { d->close(); },
        [](QDialog* d) { d->findChild<QPushButton*>()->click(); },
    };
    for (const auto& end : enders) {
        ModalWatcher watcher(end);
        dlg.OnSysCommand(0x0010, 0);
        ASSERT_EQ(watcher.seen().size(), 1u);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(Q(dlg)->isVisible());
        EXPECT_TRUE(Q(dlg)->isEnabled());
    }
}

TEST(AboutBox, ContentAndPlace) {
    CzintraDlg owner;
    platform::CWinApp app;
    app.m_pMainWnd = &owner;
    owner.Create();
    CAboutDlg about;
    about.Create();
    EXPECT_EQ(Q(about)->parentWidget(), Q(owner));
    EXPECT_EQ(Q(about)->windowTitle(), QStringLiteral("zintra 정보"));
    QStringList texts;
    for (const QLabel* label : Q(about)->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            texts << label->text();
        }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("zintra, 버전 1.0")));
    EXPECT_EQ(texts.size(), 2);
    const auto* ok = Q(about)->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("확인"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_LE(
        (Q(about)->frameGeometry().center() - Q(owner)->frameGeometry().center()).manhattanLength(),
        2)
        << Q(about)->frameGeometry().x() << "," << Q(about)->frameGeometry().y() << " "
        << Q(about)->frameGeometry().width() << "x" << Q(about)->frameGeometry().height()
        << " owner " << Q(owner)->frameGeometry().x() << "," << Q(owner)->frameGeometry().y();
    Q(about)->close();
}

// In an English session every word of the window, its menu, its message boxes and the About box
// is English; the window is otherwise the same.
TEST(MainDialogInEnglish, EveryWordIsEnglish) {
    SpeakLanguage("en");
    GivePlatformItsWords();
    {
        platform::CWinApp app;
        app.m_pszAppName = u"zintra-under-test";
        Journal journal;
        FakeWriter writer(journal);
        FakeOpener opener(journal);
        CzintraDlg dlg;
        app.m_pMainWnd = &dlg;
        dlg.SetLinkPageSeams(&writer, &opener);
        dlg.Create();

        EXPECT_EQ(Q(dlg.DownloadButton())->accessibleName(), QStringLiteral("Download"));
        EXPECT_EQ(Q(dlg.AddressBox())->accessibleName(), QStringLiteral("Address"));
        EXPECT_EQ(Q(dlg.AddressBox())->accessibleDescription(),
                  QStringLiteral("Paste the address of a voice-reply link-tag page"));
        QStringList menu;
        for (const QAction* action : Q(dlg.GetSystemMenu(platform::FALSE))->actions()) {
            menu << action->text();
        }
        EXPECT_EQ(menu, (QStringList{QStringLiteral("Mi&nimize"), QStringLiteral("&Close\tAlt+F4"),
                                     QString(), QStringLiteral("&About zintra..."),
                                     QStringLiteral("Sa&ve Recording...")}));

        QString okText;
        ModalWatcher watcher([&okText](QDialog* d) {
            if (const auto* ok = d->findChild<QPushButton*>()) {
                okText = ok->text();
            }
            d->accept();
        });
        Q(dlg.AddressBox())->clear();
        QTest::mouseClick(Q(dlg.DownloadButton()), Qt::LeftButton);
        Q(dlg.AddressBox())->setText(QStringLiteral("http://example.com/x.mp3"));
        QTest::mouseClick(Q(dlg.DownloadButton()), Qt::LeftButton);
        ASSERT_EQ(watcher.seen().size(), 2u);
        EXPECT_EQ(watcher.seen()[0].text,
                  QStringLiteral("The box is empty. Please enter an address."));
        EXPECT_EQ(watcher.seen()[1].text,
                  QStringLiteral("That isn't the address of a voice-reply link-tag page."));
        EXPECT_EQ(okText, QStringLiteral("OK"));

        CAboutDlg about;
        about.Create();
        EXPECT_EQ(Q(about)->windowTitle(), QStringLiteral("About zintra"));
        QStringList texts;
        for (const QLabel* label : Q(about)->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                texts << label->text();
            }
        }
        EXPECT_TRUE(texts.contains(QStringLiteral("zintra, version 1.0")))
            << texts.join(u'|').toStdString();
        const auto* ok = Q(about)->findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        Q(about)->close();
    }
    SpeakLanguage("ko");
    GivePlatformItsWords();
}

}  // namespace
}  // namespace zintra
