#include "ui/SaveRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "link/AddressConversion.h"
#include "link/DownloadCommand.h"
#include "platform/FolderDialog.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "save/FormatBytes.h"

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
QString Bytes(std::int64_t n) {
    return QString::fromStdString(FormatBytes(n));
}

void ShowProgress(QProgressDialog& progress, const RecordingFetch& fetch, const QString& note) {
    QString text = QStringLiteral("녹음 파일을 받고 있습니다.\n%1\n")
                       .arg(QFile::decodeName(QByteArray::fromStdString(fetch.Target().fileName)));
    if (!note.isEmpty()) {
        text += QStringLiteral("다시 시도하는 중: ") + note;
    } else if (fetch.Total() > 0) {
        text += Bytes(fetch.Received()) + QStringLiteral(" / ") + Bytes(fetch.Total());
        progress.setMaximum(1000);
        progress.setValue(static_cast<int>(fetch.Received() * 1000 / fetch.Total()));
    } else {
        text += Bytes(fetch.Received());
    }
    progress.setLabelText(text);
}

}  // namespace

CRecordingSaver::CRecordingSaver(QWidget* owner) : owner_(owner) {}

void CRecordingSaver::SaveRecording(const Text& address) {
    switch (ClassifyAddress(address)) {
        case AddressKind::Empty:
            platform::AfxMessageBox(QString::fromStdU16String(kMsgEmpty));
            return;
        case AddressKind::NotLinkTag:
            platform::AfxMessageBox(QString::fromStdU16String(kMsgNotLinkTag));
            return;
        case AddressKind::LinkTag:
            break;
    }

    platform::CFolderPickerDialog picker(StartFolder(), owner_);
    picker.SetTitle(QStringLiteral("녹음 파일을 저장할 폴더"));
    if (picker.DoModal() != platform::IDOK) {
        return;
    }
    const QString folder = picker.GetFolderPath();
    Settings().setValue(QString::fromLatin1(kLastSaveFolderKey), folder);

    RecordingTarget target = TargetForMediaAddress(DeriveMediaAddress(address),
                                                   QFile::encodeName(folder).toStdString(), false);
    if (urlSeam_) {
        target.url = urlSeam_(target.url);
    }
    const QString finalPath = QFile::decodeName(QByteArray::fromStdString(target.FinalPath()));
    const QString path = QDir::toNativeSeparators(finalPath);
    const QFileInfo existing(finalPath);
    if (existing.exists() || existing.isSymLink()) {
        if (platform::AfxMessageBox(
                QStringLiteral("같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?\n파일: %1")
                    .arg(path),
                platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
            return;
        }
        target.replace = true;
    }

    QProgressDialog progress(owner_);
    QString note;
    FetchEvents events;
    events.retrying = [&note](const std::string& reason) { note = QString::fromStdString(reason); };
    events.progress = [&note] { note.clear(); };
    events.finished = [&progress] { progress.accept(); };
    RecordingFetch fetch(target, timing_, std::move(events));
    progress.setWindowTitle(QStringLiteral("녹음 파일 저장"));
    progress.setCancelButtonText(QStringLiteral("취소"));
    progress.setRange(0, 0);  // moving back and forth until the length is known
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(360);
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
        case FetchState::kSaved:
            platform::AfxMessageBox(QStringLiteral("녹음 파일을 저장했습니다.\n파일: %1").arg(path),
                                    platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
        case FetchState::kAlreadySaved:
            platform::AfxMessageBox(
                QStringLiteral("같은 이름의 파일이 이미 있어 저장하지 않았습니다.\n파일: %1")
                    .arg(path));
            break;
        default:
            platform::AfxMessageBox(
                QStringLiteral("녹음 파일을 저장하지 못했습니다.\n파일: %1\n이유: %2")
                    .arg(path, QString::fromStdString(fetch.Reason())));
            break;
    }
}

}  // namespace zintra
