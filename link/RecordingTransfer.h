// What the program and the part of it that speaks HTTP share about saving one recording. That
// part is a module of its own (libzintra_fetch.so), loaded at the first save, so that a start of
// the program that saves nothing does not load the network library and what it pulls in (TLS,
// proxies, Kerberos). Everything here is defined in this header, so that neither side needs a
// symbol of the other but the module's one entry point.
#pragma once

#include <array>
#include <chrono>
#include <functional>

#include <QDir>
#include <QString>
#include <QUrl>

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

    QString FinalPath() const { return QDir(folder).filePath(fileName); }
    QString PartPath() const { return FinalPath() + QStringLiteral(".part"); }
};

enum class FetchState { Idle, Running, Saved, AlreadySaved, Failed, Cancelled };

// Called by a transfer as it goes; each from the thread and event loop that started it.
struct RecordingTransferEvents {
    std::function<void()> progress;
    // Another attempt follows after the pause; the reason says what went wrong with the last one.
    std::function<void(const QString& reason)> retrying;
    std::function<void()> finished;
};

class RecordingTransfer {
public:
    virtual ~RecordingTransfer() = default;

    virtual void Start() = 0;
    virtual void Cancel(bool discardPart) = 0;
    virtual FetchState GetState() const = 0;
    virtual const QString& Reason() const = 0;
    virtual qint64 Received() const = 0;
    virtual qint64 Total() const = 0;
    virtual int Retries() const = 0;
};

// The module's entry point: a new transfer, owned by the caller.
using MakeRecordingTransferFunction = RecordingTransfer* (*)(const RecordingTarget& target,
                                                             const FetchTiming& timing,
                                                             RecordingTransferEvents events);
inline constexpr char kMakeRecordingTransferSymbol[] = "zintra_make_recording_transfer";
inline constexpr char kFetchModuleName[] = "libzintra_fetch.so";

}  // namespace zintra
