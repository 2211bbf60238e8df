#include "save/RecordingFetch.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "link/SafeFileName.h"
#include "save/SaveNames.h"

namespace zintra {

namespace {

// Names tried for one recording before the transfer gives up looking for a free one.
constexpr int kMaxNames = 1000;

// The files this run saved, by path, and where each came from: in a folder that keeps no origins
// that is all that is known of them, and enough that a run never saves one recording twice.
class SavedThisRun {
public:
    static void Note(const std::string& path, const std::string& origin) {
        const std::lock_guard lock(mutex_);
        saved_[path] = origin;
    }
    static bool Holds(const std::string& path, const std::string& origin) {
        const std::lock_guard lock(mutex_);
        const auto it = saved_.find(path);
        return it != saved_.end() && it->second == origin;
    }

private:
    static inline std::mutex mutex_;
    static inline std::unordered_map<std::string, std::string> saved_;
};

ExchangeEnd EndOf(platform::HttpEnd end) {
    switch (end) {
        case platform::HttpEnd::kComplete:
            return ExchangeEnd::kEnded;
        case platform::HttpEnd::kDropped:
            return ExchangeEnd::kDropped;
        case platform::HttpEnd::kFramingBroken:
            return ExchangeEnd::kFramingBroken;
        case platform::HttpEnd::kFailed:
            break;
    }
    return ExchangeEnd::kFailed;
}

}  // namespace

std::string RecordingTarget::FinalPath() const {
    // Windows takes either separator in a path the user typed, and shows its own.
    const bool separated =
        !folder.empty() && (folder.back() == '/' || folder.back() == platform::kPathSeparator);
    if (folder.empty() || separated) {
        return folder + fileName;
    }
    return folder + platform::kPathSeparator + fileName;
}

RecordingTarget TargetForMediaAddress(const Text& mediaAddress, const std::string& folder,
                                      bool replace) {
    RecordingTarget target;
    target.url = RequestAddress(mediaAddress);
    target.origin = target.url;
    target.folder = folder.empty() ? std::string(".") : folder;
    // Named from the request address: the media address is turned into UTF-8 once.
    target.fileName = RecordingFileName(target.url, platform::kSystemFileNameRules);
    target.replace = replace;
    return target;
}

RecordingFetch::RecordingFetch(RecordingTarget target, TransferLimits limits, FetchEvents events,
                               platform::FileCalls& calls)
    : target_(std::move(target)),
      limits_(limits),
      events_(std::move(events)),
      calls_(calls),
      part_(calls),
      stall_([this] { OnStalled(); }),
      hold_([this] { Release(); }),
      pause_([this] { Send(); }),
      deadline_([this] { Take(policy_->OnEnd(ExchangeEnd::kDeadline)); }),
      soon_([this] { Finish(soonState_); }),
      cleanup_([this] { retired_.reset(); }) {
    if (limits_.rateLimit > 0) {
        pacer_.emplace(limits_.rateLimit);
    }
}

RecordingFetch::~RecordingFetch() = default;

std::int64_t RecordingFetch::Received() const {
    return policy_ != nullptr ? policy_->Received() : 0;
}

std::int64_t RecordingFetch::Total() const {
    return policy_ != nullptr ? policy_->Total() : -1;
}

int RecordingFetch::Retries() const {
    return policy_ != nullptr ? policy_->Retries() : 0;
}

void RecordingFetch::Start() {
    if (state_ != FetchState::kIdle) {
        return;
    }
    state_ = FetchState::kRunning;
    std::string error;
    client_ = platform::MakeHttpClient(error);
    if (client_ == nullptr) {
        FinishSoon(FetchState::kFailed, {.kind = SaveProblemKind::kNoHttpClient, .detail = error});
        return;
    }
    folder_ = std::make_unique<platform::DirectoryHandle>(target_.folder.c_str());
    if (!folder_->valid()) {
        FinishSoon(FetchState::kFailed,
                   DiskProblem(SaveProblemKind::kCreateFailed, folder_->error()));
        return;
    }
    if (!OpenPart()) {
        return;
    }
    policy_ = std::make_unique<TransferPolicy>(target_.url, limits_, part_.Kept());
    Send();
}

bool RecordingFetch::OpenPart() {
    const std::string ownName = target_.fileName;
    for (int number = 2; number < kMaxNames; ++number) {
        bool taken = false;
        const NameInUse use =
            LookAtName(calls_, folder_->native(), target_.fileName, target_.origin);
        switch (use.kind) {
            case NameInUse::kError:
                FinishSoon(FetchState::kFailed,
                           DiskProblem(SaveProblemKind::kInspectFailed, use.error));
                return false;
            case NameInUse::kOther:
                FinishSoon(FetchState::kFailed,
                           {.kind = SaveProblemKind::kNotAFileThere, .path = target_.FinalPath()});
                return false;
            case NameInUse::kFile:
                // Only a file known to be this recording is saved already. One from another
                // address is not, whatever its name; nor is one whose origin cannot be known
                // (the folder keeps none, or it cannot be read), unless this run saved it. One
                // put there by hand, in a folder that keeps origins, is the user's: left alone,
                // as saved. A file the user was asked about and said to replace is replaced,
                // whichever it is.
                taken = !(target_.replace && target_.replaceAny) &&
                        (use.whose == NameInUse::kOtherOrigin ||
                         (use.whose == NameInUse::kUnknownOrigin && !target_.replace &&
                          !SavedThisRun::Holds(target_.FinalPath(), target_.origin)));
                if (!taken && !target_.replace) {
                    FinishSoon(FetchState::kAlreadySaved);
                    return false;
                }
                break;
            case NameInUse::kLink:
                // A link is never a recording saved here (a neighbour's, perhaps, pointing
                // nowhere): the recording takes the next name, unless it is to be replaced.
                taken = !target_.replace;
                break;
            case NameInUse::kFree:
                break;
        }
        if (!taken) {
            switch (part_.Open(folder_->native(), target_.PartPath(), target_.fileName,
                               target_.origin, target_.replace)) {
                case PartFile::Opened::kOpened:
                    return true;
                case PartFile::Opened::kOtherOrigin:
                    taken = true;
                    break;
                case PartFile::Opened::kBusy:
                    FinishSoon(FetchState::kFailed,
                               {.kind = SaveProblemKind::kPartBusy, .path = target_.PartPath()});
                    return false;
                case PartFile::Opened::kNotOurs:
                    FinishSoon(FetchState::kFailed,
                               {.kind = SaveProblemKind::kPartNotOurs, .path = target_.PartPath()});
                    return false;
                case PartFile::Opened::kNotAFile:
                    FinishSoon(FetchState::kFailed, {.kind = SaveProblemKind::kPartNotAFile,
                                                     .path = target_.PartPath()});
                    return false;
                case PartFile::Opened::kFailed:
                    FinishSoon(FetchState::kFailed,
                               DiskProblem(SaveProblemKind::kCreateFailed, part_.Error()));
                    return false;
            }
        }
        target_.fileName =
            target_.anotherName ? target_.anotherName() : NumberedName(ownName, number);
    }
    FinishSoon(FetchState::kFailed,
               {.kind = SaveProblemKind::kNoFreeName, .path = target_.FinalPath()});
    return false;
}

void RecordingFetch::Send() {
    const TransferRequest request = policy_->NextRequest();
    if (events_.asking) {
        events_.asking(request);
    }
    platform::HttpHandlers handlers;
    handlers.head = [this](const platform::HttpHead& head) { OnHead(head); };
    handlers.body = [this](const char* data, std::size_t size) { return OnBody(data, size); };
    handlers.end = [this](platform::HttpEnd end, const std::string& detail) { OnEnd(end, detail); };
    stall_.Start(limits_.timeout);
    exchange_ = client_->Get({request.url, request.headers, pacer_ ? pacer_->PieceBytes() : 0},
                             std::move(handlers));
}

void RecordingFetch::OnHead(const platform::HttpHead& head) {
    stall_.Start(limits_.timeout);
    const TransferAnswer answer{head.status, head.reason, head.headers};
    if (events_.answered) {
        events_.answered(answer);
    }
    Take(policy_->OnAnswer(answer, part_.FreeSpace()));
}

bool RecordingFetch::OnBody(const char* data, std::size_t size) {
    stall_.Start(limits_.timeout);
    const TransferStep step = policy_->OnBody(static_cast<std::int64_t>(size));
    if (step.kind == StepKind::kWrite) {
        if (!part_.Write(data, size)) {
            exchange_.reset();
            SaveProblem problem = DiskProblem(SaveProblemKind::kWriteFailed, part_.Error());
            // What came is kept for a later run, so the user is told how much of the disk it
            // holds: it is theirs to free, or to finish once there is room.
            if (const std::int64_t held = part_.Size();
                platform::IsDiskFull(part_.Error()) && held > 0) {
                problem.held = held;
            }
            Fail(std::move(problem));
            return false;
        }
        if (events_.progress) {
            events_.progress();
        }
        if (pacer_) {
            const std::chrono::milliseconds wait =
                pacer_->Took(static_cast<std::int64_t>(size), RatePacer::Clock::now());
            if (wait.count() > 0 && exchange_ != nullptr) {
                exchange_->Hold();
                // The server is not stalled while this side keeps it waiting: the timeout
                // counts again from the resume.
                stall_.Stop();
                hold_.Start(wait);
            }
        }
        return true;
    }
    if (!step.Ends()) {
        return true;
    }
    Take(step);
    return false;
}

void RecordingFetch::OnEnd(platform::HttpEnd end, const std::string& detail) {
    Take(policy_->OnEnd(EndOf(end), detail));
}

void RecordingFetch::OnStalled() {
    Take(policy_->OnEnd(ExchangeEnd::kStalled));
}

void RecordingFetch::Release() {
    if (exchange_ == nullptr) {
        return;
    }
    // A coarse timer may end a few percent early: the rest is waited for too.
    if (const std::chrono::milliseconds left = pacer_->Left(RatePacer::Clock::now());
        left.count() > 0) {
        hold_.Start(left);
        return;
    }
    stall_.Start(limits_.timeout);
    exchange_->Resume();
}

void RecordingFetch::Take(const TransferStep& step) {
    switch (step.kind) {
        case StepKind::kNone:
            return;
        case StepKind::kWrite:
            if (step.truncate && !part_.Truncate()) {
                exchange_.reset();
                Fail(DiskProblem(SaveProblemKind::kEmptyingFailed, part_.Error()));
                return;
            }
            if (policy_->TakeKeptChange() && !part_.Keep(policy_->Validator(), policy_->Total())) {
                exchange_.reset();
                FailUnkept();
                return;
            }
            if (events_.progress) {
                events_.progress();
            }
            return;
        case StepKind::kDiscard:
            deadline_.Start(kDiscardDeadline);
            return;
        default:
            break;
    }
    exchange_.reset();
    stall_.Stop();
    hold_.Stop();
    deadline_.Stop();
    switch (step.kind) {
        case StepKind::kRetry:
            if (step.truncate && !part_.Truncate()) {
                Fail(DiskProblem(SaveProblemKind::kEmptyingFailed, part_.Error()));
                return;
            }
            if (policy_->TakeKeptChange() && !part_.Keep(policy_->Validator(), policy_->Total())) {
                FailUnkept();
                return;
            }
            if (events_.retrying) {
                events_.retrying(step.problem);
            }
            pause_.Start(step.pause);
            return;
        case StepKind::kRedirect:
        case StepKind::kAskRest:
            Send();
            return;
        case StepKind::kFail:
            if (step.removePart) {
                part_.Remove();
            }
            Fail(step.problem);
            return;
        case StepKind::kComplete:
            Complete();
            return;
        default:
            return;
    }
}

void RecordingFetch::Complete() {
    const std::int64_t size = policy_->Received();
    if (!part_.MoveTo(size, target_.replace)) {
        if (part_.NameLost()) {
            // Someone else's file under the partial name never gets the final one.
            Fail({.kind = SaveProblemKind::kPartNameLost, .path = target_.PartPath()});
        } else if (platform::IsNameTaken(part_.Error())) {
            // Another program saved the same name while this one was fetching.
            Fail({.kind = SaveProblemKind::kNameTaken, .path = target_.FinalPath()});
        } else if (part_.Size() != size) {
            Fail({.kind = SaveProblemKind::kSizeMismatch,
                  .path = target_.PartPath(),
                  .expected = size,
                  .actual = part_.Size()});
        } else {
            Fail(DiskProblem(SaveProblemKind::kRenameFailed, part_.Error()));
        }
        return;
    }
    SavedThisRun::Note(target_.FinalPath(), target_.origin);
    Finish(FetchState::kSaved);
}

void RecordingFetch::FailUnkept() {
    // Bytes whose validator and length could not be kept with them are no start for a later run.
    const platform::SystemError error = part_.Error();
    part_.Remove();
    Fail(DiskProblem(SaveProblemKind::kKeepFailed, error));
}

void RecordingFetch::Cancel(bool discardPart) {
    if (IsDone()) {
        return;
    }
    exchange_.reset();
    if (discardPart) {
        part_.Remove();
    } else {
        part_.Close();
    }
    Finish(FetchState::kCancelled);
}

void RecordingFetch::Fail(SaveProblem problem) {
    part_.Close();
    problem_ = std::move(problem);
    Finish(FetchState::kFailed);
}

void RecordingFetch::FinishSoon(FetchState state, SaveProblem problem) {
    // Reported once the caller is back in its event loop, as every other end is.
    soonState_ = state;
    problem_ = std::move(problem);
    soon_.Start(std::chrono::milliseconds(0));
}

void RecordingFetch::Finish(FetchState state) {
    if (IsDone()) {
        return;
    }
    stall_.Stop();
    hold_.Stop();
    pause_.Stop();
    deadline_.Stop();
    soon_.Stop();
    part_.Close();
    folder_.reset();
    // The connections and the thread behind them go as soon as they are no longer needed (a
    // batch keeps its finished transfers until the end), but not from inside their own calls.
    retired_ = std::move(client_);
    cleanup_.Start(std::chrono::milliseconds(0));
    state_ = state;
    if (events_.finished) {
        events_.finished();
    }
}

SaveProblem RecordingFetch::DiskProblem(SaveProblemKind kind, platform::SystemError error) const {
    return {.kind = kind, .path = target_.PartPath(), .error = error};
}

}  // namespace zintra
