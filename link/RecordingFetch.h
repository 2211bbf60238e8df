// Saves one recording over HTTP into a folder: streamed to NAME.part as it arrives, given its
// final name only when whole, retried after a dropped connection, a stall or a server error, and
// resumed from where it stopped. The command line and the window both save through it.
#pragma once

#include <array>
#include <chrono>
#include <memory>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "link/PartFile.h"
#include "link/TextOps.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace zintra {

// How long a transfer waits: for the next byte before it gives an attempt up, and before each of
// its retries.
struct FetchTiming {
    std::chrono::milliseconds stall{30000};
    std::array<std::chrono::milliseconds, 5> pauses{
        std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(4),
        std::chrono::seconds(8), std::chrono::seconds(16)};

    // These waits, or shorter ones for tests that provoke them: ZINTRA_RETRY_PAUSE_MS is the
    // first pause in milliseconds (each further one doubles it), ZINTRA_STALL_TIMEOUT_MS the
    // stall.
    static FetchTiming FromEnvironment();
};

inline constexpr int kMaxRedirects = 5;

// What one transfer saves, and where.
struct RecordingTarget {
    QUrl url;
    QString folder;
    QString fileName;      // a safe name, inside folder
    bool replace = false;  // an existing file of that name is replaced (whole, in one step)

    QString FinalPath() const;
    QString PartPath() const;
};

// The target for the recording at a media address: its request address, and its name made from
// that address.
RecordingTarget TargetForMediaAddress(const Text& mediaAddress, const QString& folder,
                                      bool replace);

class RecordingFetch : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Running, Saved, AlreadySaved, Failed, Cancelled };

    RecordingFetch(RecordingTarget target, FetchTiming timing, QObject* parent = nullptr);
    // A transfer still under way stops; its partial file stays.
    ~RecordingFetch() override;

    void Start();
    // Stops the transfer. The partial file is removed with discardPart, and kept for a later
    // resume without it. Finished follows at once.
    void Cancel(bool discardPart);

    const RecordingTarget& Target() const { return target_; }
    State GetState() const { return state_; }
    bool IsDone() const { return state_ != State::Idle && state_ != State::Running; }
    // Why it failed, for the user.
    const QString& Reason() const { return reason_; }
    // Bytes of the recording on disk so far, and its whole length (-1 while unknown).
    qint64 Received() const { return received_; }
    qint64 Total() const { return total_; }
    // Retries so far.
    int Retries() const { return retries_; }

signals:
    void Progress();
    // Another attempt follows after the pause; reason says what went wrong with the last one.
    void Retrying(const QString& reason);
    void Finished();

private:
    void Attempt();
    void SendRequest();
    void OnHeaders();
    void OnData();
    void OnReplyFinished();
    void OnStalled();
    void RetryLater(const QString& reason);
    void Complete();
    void Fail(const QString& reason);
    void DropOrKeepPart();
    void Finish(State state);
    QString DiskReason(const QString& what) const;

    RecordingTarget target_;
    FetchTiming timing_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QPointer<QNetworkReply> reply_;
    PartFile part_;
    QTimer stallTimer_;
    QTimer pauseTimer_;

    State state_ = State::Idle;
    QString reason_;
    QUrl currentUrl_;
    int redirects_ = 0;
    int retries_ = 0;
    qint64 received_ = 0;
    qint64 total_ = -1;
    qint64 requestedFrom_ = 0;    // the Range start of the request under way; 0 for none
    qint64 responseLength_ = -1;  // the Content-Length of the answer under way
    qint64 responseBytes_ = 0;    // and what has come of it
    bool writing_ = false;        // the answer under way carries the recording
    bool stalled_ = false;
    bool diskFailed_ = false;
    bool restartFromZero_ = false;
    QString restartReason_;  // why the answer under way was broken off to start over
    QByteArray validator_;   // ETag or Last-Modified of the recording, for If-Range
};

}  // namespace zintra
