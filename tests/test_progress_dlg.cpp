// The progress window that a transfer runs under: work that ends before the window runs must end
// it at once, not leave it up waiting for an end that has come already.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "platform/ProgressDlg.h"

namespace {

TEST(ProgressWindow, WorkThatEndedBeforeItRanEndsItAtOnce) {
    for (const platform::INT_PTR result : {platform::IDOK, platform::IDCANCEL}) {
        platform::CProgressDlg progress(nullptr);
        progress.SetText(u"녹음 파일을 받고 있습니다.");
        progress.SetRange(0, 0);
        progress.SetPos(0);
        progress.EndDialog(result);
        // Should the window wait after all, it is closed after a while and says so.
        bool waited = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&waited] {
            waited = true;
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
        rescue.start(2000);
        EXPECT_EQ(progress.DoModal(), result);
        EXPECT_FALSE(waited);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(ProgressWindow, WorkThatEndsWhileItRunsEndsIt) {
    platform::CProgressDlg progress(nullptr);
    QTimer::singleShot(0, [&progress] { progress.EndDialog(platform::IDOK); });
    EXPECT_EQ(progress.DoModal(), platform::IDOK);
    // Run again, it waits for its work again.
    QTimer::singleShot(0, [&progress] { progress.EndDialog(platform::IDCANCEL); });
    EXPECT_EQ(progress.DoModal(), platform::IDCANCEL);
}

// Once the work has ended it, the window stays down: the position may still be set by a tick
// that was due, and whatever loop runs next (the message that tells the outcome) must not show
// the window again behind it.
TEST(ProgressWindow, StaysDownOnceTheWorkEndedIt) {
    platform::CProgressDlg progress(nullptr);
    QTimer::singleShot(0, [&progress] {
        progress.EndDialog(platform::IDOK);
        progress.SetRange(0, 100);
        progress.SetPos(50);
    });
    progress.SetRange(0, 0);
    progress.SetPos(0);
    EXPECT_EQ(progress.DoModal(), platform::IDOK);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
    }
}

}  // namespace
