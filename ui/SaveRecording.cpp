#include "ui/SaveRecording.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "link/AddressConversion.h"
#include "link/ByteCount.h"
#include "link/DownloadCommand.h"
#include "platform/FolderDialog.h"
#include "platform/MessageBox.h"
#include "platform/qt/ModalQt.h"
#include "platform/qt/QtTypes.h"

namespace zintra {

namespace {

constexpr std::chrono::milliseconds kProgressEvery{100};

QSettings Settings() {
    return QSettings(QString::fromLatin1(kSettingsOrganization),
                     QString::fromLatin1(kSettingsApplication));
}

QString StartFolder() {
    const QString last = Settings().value(QString::fromLatin1(kLastSaveFolderKey)).toString();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::currentPath();
}

// The window's figures of the transfer. Driven by a timer rather than by the transfer's own
// signals: a modal progress window runs the event loop whenever its value changes, and the
// transfer must not be called back into while it is handling its data.
void ShowProgress(QProgressDialog& progress, const RecordingFetch& fetch, const QString& note) {
    QString text = QStringLiteral("녹음 파일을 받고 있습니다.\n%1\n").arg(fetch.Target().fileName);
    if (!note.isEmpty()) {
        text += QStringLiteral("다시 시도하는 중: ") + note;
    } else if (fetch.Total() > 0) {
        text += FormatBytes(fetch.Received()) + QStringLiteral(" / ") + FormatBytes(fetch.Total());
        progress.setMaximum(1000);
        progress.setValue(static_cast<int>(fetch.Received() * 1000 / fetch.Total()));
    } else {
        text += FormatBytes(fetch.Received());
    }
    progress.setLabelText(text);
}

}  // namespace

CRecordingSaver::CRecordingSaver(platform::CWnd* owner) : owner_(owner) {}

void CRecordingSaver::SaveRecording(const Text& address) {
    switch (ClassifyAddress(address)) {
        case AddressKind::Empty:
            platform::AfxMessageBox(kMsgEmpty);
            return;
        case AddressKind::NotLinkTag:
            platform::AfxMessageBox(kMsgNotLinkTag);
            return;
        case AddressKind::LinkTag:
            break;
    }

    platform::CFolderPickerDialog picker(StartFolder().toStdU16String(), owner_);
    picker.SetTitle(u"녹음 파일을 저장할 폴더");
    if (picker.DoModal() != platform::IDOK) {
        return;
    }
    const QString folder = QString::fromStdU16String(picker.GetFolderPath());
    Settings().setValue(QString::fromLatin1(kLastSaveFolderKey), folder);

    RecordingTarget target = TargetForMediaAddress(DeriveMediaAddress(address), folder, false);
    if (urlSeam_) {
        target.url = urlSeam_(target.url);
    }
    const QString path = QDir::toNativeSeparators(target.FinalPath());
    const QFileInfo existing(target.FinalPath());
    if (existing.exists() || existing.isSymLink()) {
        if (platform::AfxMessageBox(
                QStringLiteral("같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?\n파일: %1")
                    .arg(path)
                    .toStdU16String(),
                platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
            return;
        }
        target.replace = true;
    }

    RecordingFetch fetch(target, timing_);
    QProgressDialog progress(platform::ToWidget(owner_->GetSafeHwnd()));
    progress.setWindowTitle(QStringLiteral("녹음 파일 저장"));
    progress.setCancelButtonText(QStringLiteral("취소"));
    progress.setRange(0, 0);  // moving back and forth until the length is known
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(360);
    QString note;
    QObject::connect(&fetch, &RecordingFetch::Retrying,
                     [&note](const QString& reason) { note = reason; });
    QObject::connect(&fetch, &RecordingFetch::Progress, [&note] { note.clear(); });
    QObject::connect(&fetch, &RecordingFetch::Finished, &progress, &QProgressDialog::accept);
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&progress, &fetch, &note] { ShowProgress(progress, fetch, note); });
    ShowProgress(progress, fetch, note);
    ticker.start(kProgressEvery);
    fetch.Start();
    platform::ExecModal(progress);
    ticker.stop();

    if (!fetch.IsDone()) {
        // Cancelled: nothing of the recording stays, neither under its name nor in part.
        fetch.Cancel(true);
        return;
    }
    switch (fetch.GetState()) {
        case RecordingFetch::State::Saved:
            platform::AfxMessageBox(
                QStringLiteral("녹음 파일을 저장했습니다.\n파일: %1").arg(path).toStdU16String(),
                platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
        case RecordingFetch::State::AlreadySaved:
            platform::AfxMessageBox(
                QStringLiteral("같은 이름의 파일이 이미 있어 저장하지 않았습니다.\n파일: %1")
                    .arg(path)
                    .toStdU16String());
            break;
        default:
            platform::AfxMessageBox(
                QStringLiteral("녹음 파일을 저장하지 못했습니다.\n파일: %1\n이유: %2")
                    .arg(path, fetch.Reason())
                    .toStdU16String());
            break;
    }
}

}  // namespace zintra
