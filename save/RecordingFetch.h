// Saves one recording over HTTP into a folder: streamed to NAME.part as it arrives, given its
// final name only when whole, retried after a dropped connection, a stall or a server error, and
// resumed from where it stopped. The transfer policy decides each step; the platform's HTTP
// client carries the bytes; the part file keeps them. The command line and the window both save
// through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/TextOps.h"
#include "platform/AtomicFile.h"
#include "platform/EventLoop.h"
#include "platform/HttpClient.h"
#include "save/PartFile.h"
#include "save/RatePacer.h"
#include "save/SaveProblem.h"
#include "save/TransferPolicy.h"

namespace zintra {

// What one transfer saves, and where.
struct RecordingTarget {
    std::string url;       // the request address
    std::string origin;    // the recording's own address, recorded with the file
    std::string folder;    // as given (bytes); "." for the working directory
    std::string fileName;  // a safe name, inside folder
    bool replace = false;  // a file of that name from the same address is replaced, in one step
    // With replace: the file of that name is replaced whichever address it came from (the user
    // was asked about that very file), rather than passed over for another name.
    bool replaceAny = false;
    // Another name, for when the one it has belongs to a file from another address; none given:
    // the numbered names in turn.
    std::function<std::string()> anotherName = nullptr;

    std::string FinalPath() const;
    std::string PartPath() const { return FinalPath() + ".part"; }
};

// The target for the recording at a media address: its request address, and its name made from
// that address.
RecordingTarget TargetForMediaAddress(const Text& mediaAddress, const std::string& folder,
                                      bool replace);

enum class FetchState { kIdle, kRunning, kSaved, kAlreadySaved, kFailed, kCancelled };

// Called by a transfer as it goes, from the event loop that runs it.
struct FetchEvents {
    std::function<void()> progress = nullptr;
    // Each request as it is sent (the first, a redirect's, the rest after a retry), and the status
    // of each answer: what --verbose tells.
    std::function<void(const TransferRequest& request)> asking = nullptr;
    std::function<void(const TransferAnswer& answer)> answered = nullptr;
    // Another attempt follows after the pause; the problem is what went wrong with the last one.
    std::function<void(const SaveProblem& problem)> retrying = nullptr;
    std::function<void()> finished = nullptr;
};

class RecordingFetch {
public:
    RecordingFetch(RecordingTarget target, TransferLimits limits, FetchEvents events,
                   platform::FileCalls& calls = platform::SystemFileCalls());
    // A transfer still under way stops; its partial file stays.
    ~RecordingFetch();
    RecordingFetch(const RecordingFetch&) = delete;
    RecordingFetch& operator=(const RecordingFetch&) = delete;

    // Starts it; every end, even one known at once, is reported from the event loop.
    void Start();
    // Stops the transfer. The partial file is removed with discardPart, and kept for a later
    // resume without it. Finished follows at once.
    void Cancel(bool discardPart);

    const RecordingTarget& Target() const { return target_; }
    FetchState GetState() const { return state_; }
    bool IsDone() const { return state_ != FetchState::kIdle && state_ != FetchState::kRunning; }
    // Why it failed.
    const SaveProblem& Problem() const { return problem_; }
    // Bytes of the recording on disk so far, and its whole length (-1 while unknown).
    std::int64_t Received() const;
    std::int64_t Total() const;
    int Retries() const;
    const TransferLimits& Limits() const { return limits_; }

private:
    bool OpenPart();
    void Send();
    void OnHead(const platform::HttpHead& head);
    bool OnBody(const char* data, std::size_t size);
    void OnEnd(platform::HttpEnd end, const std::string& detail);
    void OnStalled();
    void Release();
    void Take(const TransferStep& step);
    void Complete();
    void Fail(SaveProblem problem);
    void FailUnkept();
    void FinishSoon(FetchState state, SaveProblem problem = {});
    void Finish(FetchState state);
    SaveProblem DiskProblem(SaveProblemKind kind, platform::SystemError error) const;

    RecordingTarget target_;
    TransferLimits limits_;
    FetchEvents events_;
    platform::FileCalls& calls_;
    std::unique_ptr<platform::DirectoryHandle> folder_;
    PartFile part_;
    std::unique_ptr<TransferPolicy> policy_;
    std::unique_ptr<platform::HttpClient> client_;
    std::unique_ptr<platform::HttpClient> retired_;  // goes at the next turn of the event loop
    std::unique_ptr<platform::HttpExchange> exchange_;
    std::optional<RatePacer> pacer_;  // with a rate limit
    platform::Timer stall_;
    platform::Timer hold_;  // the reading waits for the rate limit
    platform::Timer pause_;
    platform::Timer deadline_;
    platform::Timer soon_;
    platform::Timer cleanup_;
    FetchState state_ = FetchState::kIdle;
    FetchState soonState_ = FetchState::kIdle;
    SaveProblem problem_;
    bool diskFailed_ = false;
};

}  // namespace zintra
