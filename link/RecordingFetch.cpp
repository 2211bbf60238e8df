#include "link/RecordingFetch.h"

#include <utility>

#include <QByteArray>
#include <QCoreApplication>
#include <QLibrary>

#include "link/SafeFileName.h"

namespace zintra {

namespace {

std::chrono::milliseconds EnvironmentMs(const char* name, std::chrono::milliseconds fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= 0 ? std::chrono::milliseconds(value) : fallback;
}

struct FetchModule {
    MakeRecordingTransferFunction make = nullptr;
    QString error;  // why there is none
};

// The module lies in the program's private folder beside the folder of the program, installed
// (bin/) or built (app/, tests/, bench/ of the build tree) alike; only that one place is tried, so
// that no other copy can be picked up from the library path. Loaded once, and never unloaded:
// transfers and their code live as long as the program.
const FetchModule& LoadFetchModule() {
    static const FetchModule module = [] {
        FetchModule loaded;
        QLibrary library(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../" ZINTRA_MODULE_DIR "/") +
                         QLatin1String(kFetchModuleName));
        if (!library.load()) {
            loaded.error = library.errorString();
            return loaded;
        }
        loaded.make = reinterpret_cast<MakeRecordingTransferFunction>(
            library.resolve(kMakeRecordingTransferSymbol));
        if (loaded.make == nullptr) {
            loaded.error = library.errorString();
        }
        return loaded;
    }();
    return module;
}

}  // namespace

FetchTiming FetchTiming::FromEnvironment() {
    FetchTiming timing;
    const auto first = EnvironmentMs("ZINTRA_RETRY_PAUSE_MS", timing.pauses[0]);
    for (std::size_t i = 0; i < timing.pauses.size(); ++i) {
        timing.pauses[i] = first * (1 << i);
    }
    timing.stall = EnvironmentMs("ZINTRA_STALL_TIMEOUT_MS", timing.stall);
    return timing;
}

RecordingTarget TargetForMediaAddress(const Text& mediaAddress, const QString& folder,
                                      bool replace) {
    RecordingTarget target;
    const QByteArray address = QByteArray::fromStdString(RequestAddress(mediaAddress));
    target.url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!target.url.isValid()) {
        target.url = QUrl::fromEncoded(address, QUrl::TolerantMode);
    }
    target.folder = folder;
    target.fileName = QString::fromStdString(RecordingFileName(mediaAddress));
    target.replace = replace;
    return target;
}

RecordingFetch::RecordingFetch(RecordingTarget target, FetchTiming timing, QObject* parent)
    : QObject(parent), target_(std::move(target)) {
    const FetchModule& module = LoadFetchModule();
    if (module.make == nullptr) {
        reasonWithout_ =
            QStringLiteral("녹음 파일을 받는 모듈을 불러오지 못했습니다: ") + module.error;
        return;
    }
    RecordingTransferEvents events;
    events.progress = [this] { emit Progress(); };
    events.retrying = [this](const QString& reason) { emit Retrying(reason); };
    events.finished = [this] { emit Finished(); };
    transfer_.reset(module.make(target_, timing, std::move(events)));
}

RecordingFetch::~RecordingFetch() = default;

void RecordingFetch::Start() {
    if (transfer_ != nullptr) {
        transfer_->Start();
        return;
    }
    if (stateWithout_ != FetchState::Idle) {
        return;
    }
    stateWithout_ = FetchState::Running;
    // Reported once the caller is back in its event loop, as every other end is.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (stateWithout_ == FetchState::Running) {
                stateWithout_ = FetchState::Failed;
                emit Finished();
            }
        },
        Qt::QueuedConnection);
}

void RecordingFetch::Cancel(bool discardPart) {
    if (transfer_ != nullptr) {
        transfer_->Cancel(discardPart);
        return;
    }
    if (stateWithout_ == FetchState::Idle || stateWithout_ == FetchState::Running) {
        stateWithout_ = FetchState::Cancelled;
        emit Finished();
    }
}

FetchState RecordingFetch::GetState() const {
    return transfer_ != nullptr ? transfer_->GetState() : stateWithout_;
}

const QString& RecordingFetch::Reason() const {
    return transfer_ != nullptr ? transfer_->Reason() : reasonWithout_;
}

}  // namespace zintra
