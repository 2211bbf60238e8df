// Qt's own dialogs in a Korean session speak Korean: the folder dialog's buttons come from Qt's
// translations, which the platform loads when such a dialog is first made. The test makes its own
// Korean session, whatever the machine's locale settings are.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/FolderDialog.h"
#include "platform/Modal.h"
#include "platform/SystemWords.h"
#include "platform/qt/QtTypes.h"

namespace {

// The labels of the folder dialog's buttons, read while it is up; the dialog is then cancelled.
QStringList FolderDialogButtons() {
    QStringList buttons;
    platform::SetModalHook([&](platform::HWND box) {
        auto* dialog = qobject_cast<QFileDialog*>(platform::ToWidget(box));
        ASSERT_NE(dialog, nullptr);
        const auto* row = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(row, nullptr);
        for (const QAbstractButton* button : row->buttons()) {
            buttons << button->text();
        }
        dialog->reject();
    });
    platform::CFolderPickerDialog picker(QDir::tempPath().toStdU16String(), nullptr);
    EXPECT_EQ(picker.DoModal(), platform::IDCANCEL);
    platform::SetModalHook({});
    return buttons;
}

TEST(QtLanguage, TheFolderDialogsButtonsReadKoreanInAKoreanSession) {
    ASSERT_EQ(QLocale().language(), QLocale::Korean) << "the test runs in a Korean session";
    const QString qm =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ko.qm");
    if (!QFile::exists(qm)) {
        GTEST_SKIP() << qm.toStdString()
                     << " is not installed (Debian's qt6-translations-l10n); nothing to show";
    }
    const QStringList buttons = FolderDialogButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_TRUE(buttons.contains(QStringLiteral("취소"))) << buttons.join(u'|').toStdString();
    // Neither button speaks English any more ("Choose", "Cancel"); a Korean label keeps its
    // mnemonic letter, as "선택(&C)".
    for (const QString& text : buttons) {
        QString words = text;
        words.remove(QRegularExpression(QStringLiteral("\\(&[A-Za-z]\\)")));
        EXPECT_FALSE(words.isEmpty()) << text.toStdString();
        EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << text.toStdString();
    }
}

// The program's language outranks the session's: a program that speaks English, in a Korean
// session, gets Qt's dialogs in English too.
TEST(QtLanguage, TheFolderDialogSpeaksTheProgramsLanguage) {
    platform::SystemWords english;
    english.language = "en";
    platform::SetSystemWords(english);
    const QStringList buttons = FolderDialogButtons();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancel"))) << buttons.join(u'|').toStdString();
}

}  // namespace

// A Korean session, set before Qt reads it: the locale variables, with none that would outrank
// them (LC_ALL, LC_MESSAGES) or name another language first (LANGUAGE) left from the machine's.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("LC_ALL", "ko_KR.UTF-8", 1);
    ::setenv("LANG", "ko_KR.UTF-8", 1);
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANGUAGE");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
