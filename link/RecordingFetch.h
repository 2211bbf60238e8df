// Saves one recording over HTTP into a folder: streamed to NAME.part as it arrives, given its
// final name only when whole, retried after a dropped connection, a stall or a server error, and
// resumed from where it stopped. The command line and the window both save through it; the
// transfer itself runs in the fetch module, loaded at the first save.
#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "link/RecordingTransfer.h"
#include "link/TextOps.h"

namespace zintra {

// The target for the recording at a media address: its request address, and its name made from
// that address.
RecordingTarget TargetForMediaAddress(const Text& mediaAddress, const QString& folder,
                                      bool replace);

class RecordingFetch : public QObject {
    Q_OBJECT
public:
    using State = FetchState;

    RecordingFetch(RecordingTarget target, FetchTiming timing, QObject* parent = nullptr);
    // A transfer still under way stops; its partial file stays.
    ~RecordingFetch() override;

    void Start();
    // Stops the transfer. The partial file is removed with discardPart, and kept for a later
    // resume without it. Finished follows at once.
    void Cancel(bool discardPart);

    const RecordingTarget& Target() const { return target_; }
    State GetState() const;
    bool IsDone() const { return GetState() != State::Idle && GetState() != State::Running; }
    // Why it failed, for the user.
    const QString& Reason() const;
    // Bytes of the recording on disk so far, and its whole length (-1 while unknown).
    qint64 Received() const { return transfer_ != nullptr ? transfer_->Received() : 0; }
    qint64 Total() const { return transfer_ != nullptr ? transfer_->Total() : -1; }
    // Retries so far.
    int Retries() const { return transfer_ != nullptr ? transfer_->Retries() : 0; }

signals:
    void Progress();
    // Another attempt follows after the pause; reason says what went wrong with the last one.
    void Retrying(const QString& reason);
    void Finished();

private:
    RecordingTarget target_;
    std::unique_ptr<RecordingTransfer> transfer_;
    // Without the module there is no transfer: the save fails, saying why.
    FetchState stateWithout_ = FetchState::Idle;
    QString reasonWithout_;
};

}  // namespace zintra
