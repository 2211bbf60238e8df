// Qt's own dialogs in a Korean session speak Korean: the folder dialog's buttons come from Qt's
// translations, which the platform loads when such a dialog is first made. The test runs with
// LANG and LC_ALL set to ko_KR.UTF-8.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>

#include "platform/FolderDialog.h"
#include "platform/Modal.h"
#include "platform/qt/QtTypes.h"

namespace {

TEST(QtLanguage, TheFolderDialogsButtonsReadKoreanInAKoreanSession) {
    ASSERT_EQ(QLocale().language(), QLocale::Korean) << "the test runs under LANG=ko_KR.UTF-8";
    const QString qm =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ko.qm");
    if (!QFile::exists(qm)) {
        GTEST_SKIP() << qm.toStdString()
                     << " is not installed (Debian's qt6-translations-l10n); nothing to show";
    }
    QStringList buttons;
    QString lookIn;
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

}  // namespace
