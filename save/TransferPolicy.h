// What the transfer of one recording does next, decided from what the server answered and what
// became of the connection. Plain rules and no I/O: the HTTP client carries the bytes, the part
// file keeps them, and every rule here can be tried case by case without a network.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "save/SaveProblem.h"

namespace zintra {

// What the caller allows a transfer: --retries, --retry-pause, --timeout, --max-size and
// --limit-rate.
struct TransferLimits {
    int retries = 5;
    std::chrono::milliseconds retryPause{1000};  // the first; each further one doubles it
    std::chrono::milliseconds timeout{30000};    // no data for this long: the attempt is given up
    std::int64_t maxSize = std::int64_t{2} << 30;
    // Bytes a second of the recording, for each transfer on its own (every job of a batch may
    // take this much); 0: as fast as the network goes.
    std::int64_t rateLimit = 0;
};

inline constexpr int kMaxRedirects = 5;
// The body of an answer that is not the recording (an error page, a redirect) is read only this
// far and this long before the answer counts as ended: a server trickling one forever must not
// hold the transfer.
inline constexpr std::int64_t kMaxDiscardedBody = 64 * 1024;
inline constexpr std::chrono::milliseconds kDiscardDeadline{30000};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct TransferRequest {
    std::string url;
    HeaderList headers;
};

// The status line and headers of an answer.
struct TransferAnswer {
    int status = 0;
    std::string reason;
    HeaderList headers;
};

// What the part file holds when the transfer starts, and what was known of it then.
struct KeptPart {
    std::int64_t size = 0;
    std::string validator = {};  // ETag or Last-Modified of the recording those bytes came from
    std::int64_t total = -1;     // its whole length; -1 when unknown
};

enum class StepKind {
    kNone,      // nothing to do (an interim answer; a piece of a body that is dropped)
    kWrite,     // the answer's body is the recording: write it (after emptying the file, with
                // truncate); of a piece of body: write these bytes
    kDiscard,   // the body is not the recording: read and drop it, for kMaxDiscardedBody bytes
                // and kDiscardDeadline at most; the decision comes with its end
    kRetry,     // a failed try: ask again after pause (the file emptied first, with truncate)
    kRedirect,  // ask for url at once
    kAskRest,   // ask at once for what follows the bytes held: a body whose length nobody gave
                // may have been cut short by a closed connection that looked like its end
    kFail,      // give up (removing the part file, with removePart)
    kComplete,  // the part file holds the whole recording
};

// How an exchange ended.
enum class ExchangeEnd {
    kEnded,          // the body ended as the server framed it
    kDropped,        // the connection broke (detail says how)
    kFramingBroken,  // the body's framing (chunks) made no sense
    kFailed,         // could not reach the server at all, for a reason another try will not mend
    kStalled,        // no data for the timeout
    kDeadline,       // a dropped body took too long
};

struct TransferStep {
    StepKind kind = StepKind::kNone;
    SaveProblem problem;  // kRetry, kFail: why
    std::string url;      // kRedirect
    std::chrono::milliseconds pause{0};
    bool truncate = false;
    bool removePart = false;

    bool Ends() const {
        return kind == StepKind::kRetry || kind == StepKind::kRedirect ||
               kind == StepKind::kAskRest || kind == StepKind::kFail || kind == StepKind::kComplete;
    }
};

class TransferPolicy {
public:
    TransferPolicy(std::string url, TransferLimits limits, KeptPart kept = {});
    ~TransferPolicy();
    TransferPolicy(const TransferPolicy&) = delete;
    TransferPolicy& operator=(const TransferPolicy&) = delete;

    // The request of the next attempt, or of the redirect just decided.
    TransferRequest NextRequest();
    // The status and headers of an answer; freeSpace is what the disk of the part file can still
    // take (-1 when unknown), of which what the answers of the other transfers of this process
    // announced and they have not written yet is theirs.
    TransferStep OnAnswer(const TransferAnswer& answer, std::int64_t freeSpace = -1);
    // size bytes of the body arrived.
    TransferStep OnBody(std::int64_t size);
    TransferStep OnEnd(ExchangeEnd end, const std::string& detail = {});

    // Bytes of the recording in the part file, and its whole length (-1 while unknown).
    std::int64_t Received() const { return received_; }
    std::int64_t Total() const { return total_; }
    const std::string& Validator() const { return validator_; }
    // Retries asked for so far.
    int Retries() const { return retries_; }
    // Whether the validator or the total changed since the last call: they are kept with the
    // part file for a later run.
    bool TakeKeptChange();

private:
    enum class Phase { kIdle, kWaiting, kWriting, kDiscarding, kDone };

    TransferStep OnDataAnswer(const TransferAnswer& answer, std::int64_t freeSpace);
    TransferStep OtherAnswer(const TransferAnswer& answer);
    TransferStep Retry(SaveProblem problem, bool fromZero);
    TransferStep Fail(SaveProblem problem, bool removePart = false);
    TransferStep Done(TransferStep step);
    // What this transfer's answer announced and is not written yet, counted for the process.
    void Promise(std::int64_t bytes);

    std::string url_;
    std::string current_;
    TransferLimits limits_;
    Phase phase_ = Phase::kIdle;
    int redirects_ = 0;
    int retries_ = 0;
    int failures_ = 0;  // failed tries in a row, without a byte of the recording gained
    std::int64_t received_ = 0;
    std::int64_t most_ = 0;  // the most the part file has held
    std::int64_t total_ = -1;
    std::string validator_;
    bool keptChanged_ = false;
    std::int64_t askedFrom_ = 0;      // the Range start of the request under way; 0 for none
    std::int64_t answerLength_ = -1;  // the Content-Length of the answer under way
    std::int64_t answerBytes_ = 0;    // and what came of it (of the recording or dropped)
    TransferStep pending_;            // the decision on an answer whose body is dropped
    SaveProblem contradiction_;       // why the transfer last started from zero
    bool askingRest_ = false;         // the request under way asks whether anything follows
    std::int64_t confirming_ = -1;    // the length of the body this one is held against; -1: none
    bool emptyFirst_ = false;         // the part file holds bytes that are no start to build on
    std::int64_t promised_ = 0;
};

}  // namespace zintra
