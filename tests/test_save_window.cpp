// The window's side of saving recordings: links dropped on it fill the address box, and the
// system menu's "녹음 파일 저장(S)..." asks for a folder and saves through a progress window that
// can cancel, against the tests' own media server. Every box is answered through the modal hook
// while it is up.
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "FakeDownloadSeams.h"
#include "KoreanTexts.h"
#include "ModalWatcher.h"
#include "SaveFixture.h"
#include "WindowAccess.h"
#include "platform/App.h"
#include "ui/Words.h"
#include "ui/ZintraDlg.h"

namespace zintra {
namespace {

using testing::Q;

using testing::FakeOpener;
using testing::FakeWriter;
using testing::HoldsPattern;
using testing::Journal;
using testing::ModalWatcher;
using testing::RecordingServer;

// The vr parameter carries the recording's path with its slashes encoded: "vr" followed by
// "%2Fwin%2Fvoice7.mp3" decodes to vr/win/voice7.mp3. The server rules below are therefore keyed
// by /vr/win/voice7.mp3, and the saved file is called voice7.mp3.
const QString kPrefix = QStringLiteral("http://voice.example.com/voicereple/voice_linktag?vr=vr");
const QString kGood = kPrefix + QStringLiteral("%2Fwin%2Fvoice7.mp3");
// The watchers find the save item by this number in the action's data, not by its text, so the
// same lookup works in a Korean and an English session.
constexpr platform::UINT kSaveCommand = 0x0030;

// Drives the real dialog against a local server and fake seams. Member order matters: journal
// comes before the fakes built on it, and dlg comes last, so it is destroyed first, while the
// writer and opener it was given pointers to still exist.
class SaveWindow : public ::testing::Test {
protected:
    SaveWindow() : writer(journal), opener(journal) {}

    void SetUp() override {
        // A failed ASSERT in SetUp ends it and googletest skips the test body, so no test runs
        // against a missing folder or a server that did not start.
        ASSERT_TRUE(root_.isValid());
        // The last folder is kept in the settings: here, in the scratch directory.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           root_.filePath(QStringLiteral("settings")));
        // The folder name holds Hangul and a space, so each save also exercises a path that is not
        // plain ASCII.
        out_ = root_.filePath(QStringLiteral("저장할 곳"));
        ASSERT_TRUE(QDir().mkpath(out_));
        server_.emplace(root_.filePath(QStringLiteral("server")), 0);
        ASSERT_TRUE(server_->IsRunning()) << server_->Error().toStdString();

        // The message boxes carry this name as their title, which the bad address test checks.
        app.m_pszAppName = u"zintra-under-test";
        app.m_pMainWnd = &dlg;
        dlg.SetLinkPageSeams(&writer, &opener);
        const int port = server_->Port();
        // Replaces the host and port and leaves the path and query as the saver built them, so the
        // server's rules, keyed by path, still match. The port is captured by value because the
        // saver calls this long after SetUp has returned.
        dlg.RecordingSaver().SetUrlSeam([port](const std::string& url) {
            QUrl local = QUrl::fromEncoded(QByteArray::fromStdString(url));
            local.setHost(QStringLiteral("127.0.0.1"));
            local.setPort(port);
            return local.toEncoded().toStdString();
        });
        TransferLimits timing;
        // A short pause keeps a transfer that retries from slowing the tests down.
        timing.retryPause = std::chrono::milliseconds(20);
        dlg.RecordingSaver().SetTiming(timing);
        dlg.Create();
        QApplication::setActiveWindow(Q(dlg));
    }

    // Chooses the menu's save item, as a user does: the menu opens from the keyboard.
    void ChooseSaveFromTheMenu() {
        // The watcher has to exist before this call, since it answers the menu and the boxes that
        // follow. The tests read their results as soon as this returns, so they rely on the whole
        // save running inside the key press.
        QTest::keyClick(Q(dlg.DownloadButton()), Qt::Key_F10, Qt::ShiftModifier);
    }

    // Answers the folder dialog with the output folder, and hands every other box to other.
    ModalWatcher Watch(std::function<void(QDialog*)> other) {
        // The watcher keeps a copy of other, but the tests' lambdas capture their locals by
        // reference. Those locals must be declared before the watcher, so that they outlive it.
        return ModalWatcher(
            [this, other](QDialog* d) {
                if (auto* folders = qobject_cast<QFileDialog*>(d)) {
                    // Read before the directory is changed; afterwards it would be the output
                    // folder whatever the saver had proposed.
                    startedIn_ = folders->directory().absolutePath();
                    folders->setDirectory(out_);
                    // QFileDialog makes accept() protected, while QDialog has it public. The cast
                    // allows the call, and since accept() is virtual, the file dialog's own
                    // version still runs.
                    static_cast<QDialog*>(folders)->accept();
                    return;
                }
                other(d);
            },
            [](QMenu* menu) {
                for (QAction* action : menu->actions()) {
                    // An action without data, such as a separator, reads as 0 here and so is
                    // passed over.
                    if (action->data().toUInt() == kSaveCommand) {
                        action->trigger();
                    }
                }
            });
    }

    // Lists the class names in the order the boxes came up. The tests compare the whole list, so a
    // box that is missing, extra or out of order fails them.
    static QStringList Kinds(const ModalWatcher& watcher) {
        QStringList kinds;
        for (const auto& seen : watcher.seen()) {
            kinds << seen.className;
        }
        return kinds;
    }

    // Declared first and so destroyed last: the directory is removed after the server and the
    // dialog that use it are gone.
    QTemporaryDir root_;
    QString out_;
    // Where the latest folder dialog stood when it opened, set by the watchers that Watch() makes.
    QString startedIn_;
    std::optional<RecordingServer> server_;
    platform::CWinApp app;
    Journal journal;
    FakeWriter writer;
    FakeOpener opener;
    CzintraDlg dlg;
};

// Waits with the progress window up until the transfer has ended and closed it.
void UntilTheTransferEnds(QDialog* d) {
    if (qobject_cast<QProgressDialog*>(d) != nullptr) {
        // qWaitFor keeps processing events, so the transfer goes on while this waits. The limit of
        // 30 seconds turns a stuck transfer into a test failure instead of a hang.
        EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, 30000))
            << "the progress window stayed up";
    } else {
        // This suits boxes that merely inform. A question needs a particular button, so the tests
        // that expect one answer it themselves and return before coming here.
        d->accept();
    }
}

// Sends each target a drag enter and then a drop, as a real drag would, and compares the address
// box afterwards.
TEST_F(SaveWindow, DroppedLinksFillTheBoxAndPressNothing) {
    struct Case {
        const char* name;
        QWidget* target;
        std::function<void(QMimeData&)> fill;
        QString box;  // afterwards
    };
    // Also marks the refused case: where the expected text equals this one, the drag must not be
    // accepted and the box must stay as it was.
    const QString before = QStringLiteral("typed before");
    const Case cases[] = {
        {"a link from a browser, on the window", Q(dlg),
         [](QMimeData& m) {
             // A browser offers the address as a uri-list, whose lines end in CRLF, and the title
             // as plain text. The address has to win over the title.
             m.setData(QStringLiteral("text/uri-list"), kGood.toUtf8() + "\r\n");
             m.setText(QStringLiteral("the link's title"));
         },
         kGood},
        {"a link from a browser, on the box", Q(dlg.AddressBox()),
         [](QMimeData& m) { m.setUrls({QUrl(kGood)}); }, kGood},
        {"text with spaces and a second line", Q(dlg.DownloadButton()),
         [](QMimeData& m) {
             // The first line is blank and the address has spaces around it. The box must get the
             // first line with content, trimmed, and nothing of "more".
             m.setText(QStringLiteral("  \n ") + kGood + QStringLiteral(" \nmore"));
         },
         kGood},
        {"a Hangul address as text", Q(dlg.AddressBox()),
         [](QMimeData& m) { m.setText(kPrefix + QStringLiteral("%2F가 나.mp3")); },
         kPrefix + QStringLiteral("%2F가 나.mp3")},
        {"a picture is no link", Q(dlg),
         [](QMimeData& m) { m.setImageData(QImage(4, 4, QImage::Format_RGB32)); }, before},
    };
    // Has no answers to give; it is here to show that a drop brings up no box.
    ModalWatcher watcher;
    for (const Case& c : cases) {
        // Reset for each case, or the text from the case before could pass for this one's result.
        Q(dlg.AddressBox())->setText(before);
        QMimeData mime;
        c.fill(mime);
        const QPoint at = c.target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, {});
        // The enter has to go first, because Qt delivers a drop to the widget that accepted the
        // enter. When none did, as with the picture, the drop reaches nobody.
        QApplication::sendEvent(c.target, &enter);
        EXPECT_EQ(enter.isAccepted(), c.box != before) << c.name;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(c.target, &drop);
        EXPECT_EQ(Q(dlg.AddressBox())->text(), c.box) << c.name;
    }
    EXPECT_TRUE(watcher.seen().empty());
    // The fakes write to the journal, so an empty one shows that the drop did not set off
    // Download.
    EXPECT_TRUE(journal.events.empty());
}

// Saves the same recording twice: the first run must go through without a question, the second
// must ask and then leave the file alone.
TEST_F(SaveWindow, TheMenuSavesThroughTheProgressWindow) {
    server_->SetRules(
        {{QStringLiteral("/vr/win/voice7.mp3"), QJsonObject{{QStringLiteral("size"), 500000}}}});
    Q(dlg.AddressBox())->setText(kGood);
    QString done;
    ModalWatcher watcher = Watch([&](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d)) {
            done = box->text();
        }
        UntilTheTransferEnds(d);
    });
    ChooseSaveFromTheMenu();

    EXPECT_EQ(Kinds(watcher),
              (QStringList{QStringLiteral("QMenu"), QStringLiteral("QFileDialog"),
                           QStringLiteral("QProgressDialog"), QStringLiteral("QMessageBox")}));
    EXPECT_TRUE(HoldsPattern(QDir(out_).filePath(QStringLiteral("voice7.mp3")), 500000));
    // Hidden files are listed too, so a leftover part file under any name would show up here.
    EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{"voice7.mp3"});
    EXPECT_EQ(done, QStringLiteral("녹음 파일을 저장했습니다.\n파일: ") + out_ +
                        QStringLiteral("/voice7.mp3"));
    // An ASSERT, because the next lines index the list up to 3.
    ASSERT_EQ(watcher.seen().size(), 4u);
    EXPECT_EQ(watcher.seen()[2].owner, Q(dlg));
    EXPECT_EQ(watcher.seen()[3].icon, QMessageBox::Information);
    // The box keeps its address, and Download had no part in it.
    EXPECT_EQ(Q(dlg.AddressBox())->text(), kGood);
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(QSettings(QStringLiteral("zintra"), QStringLiteral("zintra"))
                  .value(QStringLiteral("SaveRecording/LastFolder"))
                  .toString(),
              out_);

    // The next save starts in the folder used last; the same name again asks before replacing,
    // and Return, the answer of a hurried user, keeps the file.
    std::vector<QString> questions;
    ModalWatcher again = Watch([&](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d)) {
            questions.push_back(box->text());
            // Sent to the box itself, so it is the box's default button that answers. The question
            // must have "No" there for the file to be kept.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &press);
            if (box->isVisible()) {
                ADD_FAILURE() << "Return did not answer the question";
                // Without this click the modal box would stay up and the test would hang instead
                // of reporting the failure.
                box->button(QMessageBox::No)->click();
            }
            return;
        }
        UntilTheTransferEnds(d);
    });
    ChooseSaveFromTheMenu();
    EXPECT_EQ(startedIn_, QDir(out_).absolutePath());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("같은 이름의 파일이 이미 있습니다.")));
    // No progress window follows the question, and the request count below is still the 1 of the
    // first save: the saver asks before it contacts the server.
    EXPECT_EQ(Kinds(again), (QStringList{QStringLiteral("QMenu"), QStringLiteral("QFileDialog"),
                                         QStringLiteral("QMessageBox")}));
    EXPECT_EQ(server_->Requests().size(), 1);
}

// In an English session the folder dialog's title, the progress window and the outcome are English.
TEST_F(SaveWindow, AnEnglishSessionSavesInEnglish) {
    SpeakLanguage("en");
    GivePlatformItsWords();
    server_->SetRules(
        {{QStringLiteral("/vr/win/voice7.mp3"), QJsonObject{{QStringLiteral("size"), 300000}}}});
    Q(dlg.AddressBox())->setText(kGood);
    QString folderTitle, progressTitle, progressText, cancel, done;
    // Built by hand rather than with Watch(), because the folder dialog's title has to be read
    // before the dialog is accepted.
    ModalWatcher watcher(
        [&](QDialog* d) {
            if (auto* folders = qobject_cast<QFileDialog*>(d)) {
                folderTitle = folders->windowTitle();
                folders->setDirectory(out_);
                static_cast<QDialog*>(folders)->accept();
            } else if (qobject_cast<QProgressDialog*>(d) != nullptr) {
                progressTitle = d->windowTitle();
                // The label and the button are read while the window is up, before the wait below
                // lets the transfer end and close it.
                if (const auto* label = d->findChild<QLabel*>()) {
                    progressText = label->text();
                }
                if (const auto* button = d->findChild<QPushButton*>()) {
                    cancel = button->text();
                }
                UntilTheTransferEnds(d);
            } else if (auto* box = qobject_cast<QMessageBox*>(d)) {
                done = box->text();
                box->accept();
            }
        },
        [](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->data().toUInt() == kSaveCommand) {
                    action->trigger();
                }
            }
        });
    ChooseSaveFromTheMenu();
    // The language is shared by the whole process, so it is put back for the tests that follow.
    // Nothing before this point returns early, which would leave them in English.
    SpeakLanguage("ko");
    GivePlatformItsWords();

    EXPECT_EQ(folderTitle, QStringLiteral("Choose a Folder for the Recording"));
    EXPECT_EQ(progressTitle, QStringLiteral("Save Recording"));
    // Only the start is compared, up to the line break after the file name; what the label shows
    // below that is left open.
    EXPECT_TRUE(progressText.startsWith(QStringLiteral("Downloading the recording.\nvoice7.mp3\n")))
        << progressText.toStdString();
    EXPECT_EQ(cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(done, QStringLiteral("Saved the recording.\nFile: ") + out_ +
                        QStringLiteral("/voice7.mp3"));
    EXPECT_TRUE(HoldsPattern(QDir(out_).filePath(QStringLiteral("voice7.mp3")), 300000));
}

// Cancels once bytes have reached the disk, then checks that the part file is gone, no message
// came up and the window can be used again.
TEST_F(SaveWindow, CancelStopsTheTransferAndLeavesNoFile) {
    // Slow: ten seconds for the whole recording, so that the cancel comes in the middle.
    server_->SetRules({{QStringLiteral("/vr/win/voice7.mp3"),
                        QJsonObject{{QStringLiteral("size"), 2000000},
                                    {QStringLiteral("steps"), QJsonArray{"slow:200000"}}}}});
    Q(dlg.AddressBox())->setText(kGood);
    const QString part = QDir(out_).filePath(QStringLiteral("voice7.mp3.part"));
    // Stays 0 if the progress window never appears, and the check for more than 0 then fails.
    qint64 partWhenCancelled = 0;
    ModalWatcher watcher = Watch([&](QDialog* d) {
        if (auto* progress = qobject_cast<QProgressDialog*>(d)) {
            // A new QFileInfo on each round, since one object caches the size it has read. A file
            // that does not exist yet has size 0, so this also waits for it to be created.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(part).size() > 0; }, 20000));
            partWhenCancelled = QFileInfo(part).size();
            progress->findChild<QPushButton*>()->click();
            return;
        }
        d->accept();
    });
    ChooseSaveFromTheMenu();

    EXPECT_GT(partWhenCancelled, 0);
    EXPECT_LT(partWhenCancelled, 2000000);
    // No QMessageBox at the end: the user asked for the cancel and is not told about it.
    EXPECT_EQ(Kinds(watcher), (QStringList{QStringLiteral("QMenu"), QStringLiteral("QFileDialog"),
                                           QStringLiteral("QProgressDialog")}));
    // All entries count here, hidden ones included, so the part file must be deleted as well as
    // the finished one be absent.
    EXPECT_EQ(QDir(out_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(Q(dlg)->isEnabled());
}

TEST_F(SaveWindow, MessagesForBadAddressesAndFailedTransfers) {
    server_->SetRules({});  // every recording is missing: 404
    struct Case {
        QString address;
        QStringList kinds;    // the boxes that come up after the menu
        QString messageHead;  // the message's start
    };
    // The first two addresses are refused before the folder dialog, so the message is their only
    // box. The third is well formed and gets as far as the server, so its message comes after the
    // progress window.
    const Case cases[] = {
        {QString(),
         {QStringLiteral("QMessageBox")},
         QStringLiteral("빈칸입니다. 주소를 입력해주세요.")},
        {QStringLiteral("http://example.com/x.mp3"),
         {QStringLiteral("QMessageBox")},
         QStringLiteral("주소를 제대로 입력하지 않으셨습니다.")},
        {kGood,
         {QStringLiteral("QFileDialog"), QStringLiteral("QProgressDialog"),
          QStringLiteral("QMessageBox")},
         QStringLiteral("녹음 파일을 저장하지 못했습니다.\n파일: ") + out_ +
             QStringLiteral("/voice7.mp3\n이유: 서버가 HTTP 404")},
    };
    for (const Case& c : cases) {
        Q(dlg.AddressBox())->setText(c.address);
        QString message;
        // A new watcher for each case, so the list of boxes seen starts empty.
        ModalWatcher watcher = Watch([&](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d)) {
                message = box->text();
            }
            UntilTheTransferEnds(d);
        });
        ChooseSaveFromTheMenu();
        EXPECT_EQ(Kinds(watcher), QStringList{QStringLiteral("QMenu")} + c.kinds)
            << c.address.toStdString();
        EXPECT_TRUE(message.startsWith(c.messageHead)) << message.toStdString();
        // An ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(watcher.seen().empty());
        EXPECT_EQ(watcher.seen().back().icon, QMessageBox::Warning);
        EXPECT_EQ(watcher.seen().back().title, QStringLiteral("zintra-under-test"));
        // The address stays in the box after a refusal or a failed transfer, ready to be corrected
        // or tried again.
        EXPECT_EQ(Q(dlg.AddressBox())->text(), c.address);
    }
    EXPECT_EQ(QDir(out_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(journal.events.empty());
}

// Writes a file and labels it with the address it came from, in the extended attribute
// user.xdg.origin.url. The scratch directory's file system must support user attributes, or the
// second ASSERT fails. The function returns void because ASSERT requires it.
void Plant(const QString& path, const QByteArray& bytes, const QByteArray& origin) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), "user.xdg.origin.url",
                         origin.constData(), static_cast<size_t>(origin.size()), 0),
              0);
}

// Gives an empty array when the file cannot be opened, so a file that has vanished fails the
// comparison with its planted bytes.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The question names a file, and the answer is about that file: "예" replaces it, whichever
// recording it holds. Every message names the file the transfer wrote, which is another one when
// a part of another recording holds the name.
TEST_F(SaveWindow, TheAnswerAndTheMessageAreAboutTheFileWritten) {
    // Slow enough that the progress window is up before the transfer ends.
    server_->SetRules({{QStringLiteral("/vr/win/voice7.mp3"),
                        QJsonObject{{QStringLiteral("size"), 500000},
                                    {QStringLiteral("steps"), QJsonArray{"slow:1000000"}}}}});
    // Same file name but another host and directory, so the names collide while the recordings
    // differ.
    const QByteArray other = "http://elsewhere.example/vr/other/voice7.mp3";
    struct Case {
        const char* name;
        QString planted;        // a file of another recording, under this name
        QStringList questions;  // asked, each answered "예"
        QString written;        // the recording's file afterwards
        QStringList files;      // in the folder afterwards
    };
    // A finished file under the name leads to the question, and "예" reuses the name. A part file
    // under the name leads to no question: the save moves to "voice7 (2).mp3" and leaves the part
    // alone.
    const Case cases[] = {
        {"another recording's file is replaced when the user says so",
         QStringLiteral("voice7.mp3"),
         {QStringLiteral("같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?\n파일: ") + out_ +
          QStringLiteral("/voice7.mp3")},
         QStringLiteral("voice7.mp3"),
         {QStringLiteral("voice7.mp3")}},
        {"another recording's part keeps its name, and the message names the file written",
         QStringLiteral("voice7.mp3.part"),
         {},
         QStringLiteral("voice7 (2).mp3"),
         {QStringLiteral("voice7 (2).mp3"), QStringLiteral("voice7.mp3.part")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder between cases; the voice7.mp3 written by the first would otherwise
        // raise a question in the second.
        QDir(out_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out_));
        const QString planted = QDir(out_).filePath(c.planted);
        Plant(planted, "another recording", other);
        Q(dlg.AddressBox())->setText(kGood);
        QStringList questions;
        QString done;
        ModalWatcher watcher = Watch([&](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d)) {
                // The Yes button tells the question from the closing message, which must not be
                // counted as a question.
                if (box->button(QMessageBox::Yes) != nullptr) {
                    questions << box->text();
                    box->button(QMessageBox::Yes)->click();
                    return;
                }
                done = box->text();
            }
            UntilTheTransferEnds(d);
        });
        ChooseSaveFromTheMenu();
        // The number of questions sets how many message boxes come before the progress window: one
        // in the first case, none in the second. The last box is the outcome.
        EXPECT_EQ(Kinds(watcher),
                  (QStringList{QStringLiteral("QMenu"), QStringLiteral("QFileDialog")} +
                   QStringList(c.questions.size(), QStringLiteral("QMessageBox")) +
                   QStringList{QStringLiteral("QProgressDialog"), QStringLiteral("QMessageBox")}))
            << c.name;
        EXPECT_EQ(questions, c.questions) << c.name;
        EXPECT_EQ(done, QStringLiteral("녹음 파일을 저장했습니다.\n파일: ") +
                            QDir(out_).filePath(c.written))
            << c.name;
        EXPECT_TRUE(HoldsPattern(QDir(out_).filePath(c.written), 500000)) << c.name;
        QStringList files = QDir(out_).entryList(QDir::Files | QDir::Hidden);
        // Puts the names in plain character order, as the cases list them: the space in "voice7
        // (2).mp3" sorts before the dot in "voice7.mp3.part".
        files.sort();
        EXPECT_EQ(files, c.files) << c.name;
        // When the planted file has a name of its own it must keep its bytes. In the first case
        // both names are the same and the file has rightly been replaced.
        if (c.planted != c.written) {
            EXPECT_EQ(Contents(planted), "another recording") << c.name;
        }
    }
}

// What the server sent reaches the message box escaped as the command line and the Download
// messages escape it: no escape sequence, bell or mark that turns the line around.
TEST_F(SaveWindow, TextsFromTheServerAreEscaped) {
    // U+202E in UTF-8, sent as bytes in the header
    const QString location = QStringLiteral(
        "redirect:ftp://x/Not\u001b[2J\u001b]0;title\u0007Found \u00e2\u0080\u00aeevil");
    // The redirect leads to an ftp address, so the save fails and the message quotes the target.
    // That is how the server's text gets into the box.
    server_->SetRules({{QStringLiteral("/vr/win/voice7.mp3"),
                        QJsonObject{{QStringLiteral("steps"), QJsonArray{location}}}}});
    Q(dlg.AddressBox())->setText(kGood);
    QString message;
    ModalWatcher watcher = Watch([&](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d)) {
            message = box->text();
        }
        UntilTheTransferEnds(d);
    });
    ChooseSaveFromTheMenu();
    EXPECT_TRUE(message.startsWith(QStringLiteral("녹음 파일을 저장하지 못했습니다.")))
        << message.toStdString();
    EXPECT_TRUE(
        message.contains(QStringLiteral("ftp://x/Not\\x1B[2J\\x1B]0;title\\x07Found \\u202Eevil")))
        << message.toStdString();
    // Checks the whole message, not just the quoted part: the line break is the one control
    // character allowed.
    for (const QChar c : message) {
        EXPECT_TRUE(c == u'\n' || (c.unicode() >= 0x20 && c.unicode() != 0x7F && c != u'\u202E'))
            << "U+" << std::hex << static_cast<unsigned>(c.unicode()) << " in "
            << message.toStdString();
    }
    // Two line breaks make three lines, the headline, the file and the reason, so the server's
    // text has added no line of its own.
    EXPECT_EQ(message.count(u'\n'), 2) << message.toStdString();
}

}  // namespace
}  // namespace zintra
