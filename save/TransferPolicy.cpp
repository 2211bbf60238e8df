#include "save/TransferPolicy.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>

#include "save/PartRecord.h"
#include "save/Url.h"

namespace zintra {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::string_view> Header(const HeaderList& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) {
            return Trim(value);
        }
    }
    return std::nullopt;
}

// A count of digits only; -1 for anything else (a sign, spaces inside, an overflow).
std::int64_t Count(std::string_view digits) {
    std::int64_t n = -1;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return -1;
    }
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return error == std::errc() && end == digits.data() + digits.size() ? n : -1;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (text.size() < prefix.size() || !SameName(text.substr(0, prefix.size()), prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

// "bytes FIRST-LAST/TOTAL" of a 206 answer, total -1 for "*".
struct ContentRange {
    std::int64_t first = -1;
    std::int64_t last = -1;
    std::int64_t total = -1;
};

std::optional<ContentRange> ParseContentRange(std::string_view text) {
    if (!TakePrefix(text, "bytes ")) {
        return std::nullopt;
    }
    text = Trim(text);
    const auto dash = text.find('-');
    const auto slash = text.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) {
        return std::nullopt;
    }
    ContentRange range;
    range.first = Count(text.substr(0, dash));
    range.last = Count(text.substr(dash + 1, slash - dash - 1));
    const std::string_view total = text.substr(slash + 1);
    range.total = total == "*" ? -1 : Count(total);
    if (range.first < 0 || range.last < range.first || (total != "*" && range.total < 0) ||
        (range.total >= 0 && range.last >= range.total)) {
        return std::nullopt;
    }
    return range;
}

// The length in "bytes */LENGTH" of a 416 answer; -1 when it gives none.
std::int64_t UnsatisfiedLength(std::string_view text) {
    if (!TakePrefix(text, "bytes */")) {
        return -1;
    }
    return Count(Trim(text));
}

bool IsStrongETag(std::string_view validator) {
    return !validator.empty() && validator.front() == '"';
}

bool IsDate(std::string_view validator) {
    return !validator.empty() && validator.front() != '"' && !validator.starts_with("W/");
}

std::optional<std::string_view> CleanHeader(const HeaderList& headers, std::string_view name) {
    const auto value = Header(headers, name);
    if (!value || value->empty() || !HasNoControlByte(*value)) {
        return std::nullopt;
    }
    return value;
}

// What tells one version of the recording from another: a strong ETag, or else the time of the
// last change (both good for If-Range), or else a weak ETag (which says no more than that the
// bytes may differ: it goes into no request).
std::string ValidatorOf(const HeaderList& headers) {
    const auto etag = CleanHeader(headers, "ETag");
    if (etag && IsStrongETag(*etag)) {
        return std::string(*etag);
    }
    if (const auto modified = CleanHeader(headers, "Last-Modified")) {
        return std::string(*modified);
    }
    return etag ? std::string(*etag) : std::string();
}

enum class Version { kSame, kChanged, kUnknown };

// Whether a piece of the recording comes from the version whose validator is kept: the same
// strong ETag, or the same time of the last change, prove it. Without a validator on either side
// nothing tells versions apart, and the lengths alone are checked; a validator on one side only,
// or a weak one, proves nothing.
Version VersionOf(const std::string& kept, const HeaderList& headers) {
    const auto etag = CleanHeader(headers, "ETag");
    const auto modified = CleanHeader(headers, "Last-Modified");
    if (kept.empty()) {
        return !etag && !modified ? Version::kSame : Version::kUnknown;
    }
    if (IsStrongETag(kept)) {
        if (etag && IsStrongETag(*etag)) {
            return *etag == kept ? Version::kSame : Version::kChanged;
        }
        return Version::kUnknown;
    }
    if (IsDate(kept) && modified) {
        return *modified == kept ? Version::kSame : Version::kChanged;
    }
    return Version::kUnknown;
}

// Bytes the transfers of this process have been promised by their answers and not yet written:
// each transfer's free space is what the disk has less what the others will still take.
class Promised {
public:
    static Promised& Process() {
        static Promised promised;
        return promised;
    }
    std::int64_t Total() {
        const std::lock_guard lock(mutex_);
        return total_;
    }
    void Add(std::int64_t bytes) {
        const std::lock_guard lock(mutex_);
        total_ += bytes;
    }

private:
    std::mutex mutex_;
    std::int64_t total_ = 0;
};

SaveProblem StatusProblem(const TransferAnswer& answer) {
    return {.kind = SaveProblemKind::kHttpStatus, .status = answer.status, .phrase = answer.reason};
}

}  // namespace

TransferPolicy::TransferPolicy(std::string url, TransferLimits limits, KeptPart kept)
    : url_(std::move(url)),
      current_(url_),
      limits_(limits),
      received_(std::max<std::int64_t>(kept.size, 0)),
      most_(received_),
      total_(kept.total),
      validator_(std::move(kept.validator)) {
    if (!HasNoControlByte(validator_)) {
        // Kept data that do not parse cleanly are no start to build on: the file is emptied
        // before the first byte goes in, and nothing of what was kept goes into a request.
        emptyFirst_ = received_ > 0;
        received_ = 0;
        most_ = 0;
        total_ = -1;
        validator_.clear();
        keptChanged_ = true;
    }
}

TransferPolicy::~TransferPolicy() {
    Promise(0);
}

void TransferPolicy::Promise(std::int64_t bytes) {
    Promised::Process().Add(bytes - promised_);
    promised_ = bytes;
}

TransferRequest TransferPolicy::NextRequest() {
    TransferRequest request;
    request.url = current_;
    // The bytes as the server keeps them: a compressed answer would not match the length the
    // server gives, nor could it be resumed by byte.
    request.headers.emplace_back("Accept-Encoding", "identity");
    request.headers.emplace_back("User-Agent", "zintra");
    askedFrom_ = received_;
    if (received_ > 0) {
        request.headers.emplace_back("Range", "bytes=" + std::to_string(received_) + "-");
        // Should the recording have changed since, the server sends it whole. A weak ETag is no
        // validator for a range, and a value that would break the header is never sent.
        if ((IsStrongETag(validator_) || IsDate(validator_)) && HasNoControlByte(validator_)) {
            request.headers.emplace_back("If-Range", validator_);
        }
    }
    phase_ = Phase::kWaiting;
    answerLength_ = -1;
    answerBytes_ = 0;
    return request;
}

TransferStep TransferPolicy::OnAnswer(const TransferAnswer& answer, std::int64_t freeSpace) {
    if (phase_ != Phase::kWaiting || answer.status < 200) {
        return {};  // an interim answer: the real one follows
    }
    answerBytes_ = 0;
    Promise(0);
    const auto length = Header(answer.headers, "Content-Length");
    answerLength_ = length ? Count(*length) : -1;
    if (answer.status == 200 || answer.status == 206) {
        return OnDataAnswer(answer, freeSpace);
    }
    return OtherAnswer(answer);
}

TransferStep TransferPolicy::OnDataAnswer(const TransferAnswer& answer, std::int64_t freeSpace) {
    if (const auto type = Header(answer.headers, "Content-Type")) {
        const std::string_view mime = Trim(type->substr(0, type->find(';')));
        if (SameName(mime, "text/html")) {
            return Fail({.kind = SaveProblemKind::kNotARecording, .detail = std::string(mime)});
        }
    }
    TransferStep step;
    step.kind = StepKind::kWrite;
    const std::string validator = ValidatorOf(answer.headers);
    std::int64_t freed = 0;  // what emptying the file gives back
    // Asked for what follows a body whose length nobody gave, a server that sends the whole
    // again without a length gives one more body to hold against that one.
    confirming_ = answer.status == 200 && askingRest_ && answerLength_ < 0 ? received_ : -1;
    askingRest_ = false;
    if (answer.status == 200) {
        freed = received_;
        // The whole recording from its first byte, whatever was asked (a server that takes no
        // ranges, or a recording that changed since the bytes on disk came): what is held goes,
        // since nothing says it is of the same version, nor that it was whole.
        step.truncate = received_ > 0;
        const bool same = validator == validator_;
        received_ = 0;
        if (answerLength_ >= 0) {
            total_ = answerLength_;
        } else if (!same) {
            total_ = -1;
        }
        if (answerLength_ == 0) {
            return Fail({.kind = SaveProblemKind::kEmptyFile}, true);
        }
        keptChanged_ = keptChanged_ || !same || total_ >= 0;
        validator_ = validator;
    } else {
        const auto range = ParseContentRange(Header(answer.headers, "Content-Range").value_or(""));
        if (!range || range->first != askedFrom_) {
            return Retry({.kind = SaveProblemKind::kOtherPiece}, true);
        }
        // Two versions are never joined: a piece that is not proven to be of the version held
        // starts the recording again from its first byte (a server may ignore If-Range).
        switch (VersionOf(validator_, answer.headers)) {
            case Version::kSame:
                break;
            case Version::kChanged:
                return Retry({.kind = SaveProblemKind::kRecordingChanged}, true);
            case Version::kUnknown:
                return Retry({.kind = SaveProblemKind::kVersionUnknown}, true);
        }
        if (total_ >= 0 && range->total >= 0 && range->total != total_) {
            return Retry({.kind = SaveProblemKind::kLengthsDisagree,
                          .expected = total_,
                          .actual = range->total},
                         true);
        }
        if (answerLength_ >= 0 && answerLength_ != range->last - range->first + 1) {
            return Retry({.kind = SaveProblemKind::kPieceLengthDisagrees,
                          .expected = answerLength_,
                          .actual = range->last - range->first + 1},
                         true);
        }
        if (range->total >= 0 && total_ < 0) {
            total_ = range->total;
            keptChanged_ = true;
        }
    }
    // What the answer says is coming, as far as it says.
    const std::int64_t coming =
        total_ >= 0 ? total_ - received_ : (answerLength_ >= 0 ? answerLength_ : -1);
    const std::int64_t whole = total_ >= 0 ? total_ : (coming >= 0 ? received_ + coming : -1);
    if (whole > limits_.maxSize) {
        return Fail({.kind = SaveProblemKind::kTooBig, .actual = whole, .limit = limits_.maxSize},
                    true);
    }
    // What the other transfers under way were promised is theirs, though not on the disk yet.
    const std::int64_t others = Promised::Process().Total();
    if (coming >= 0 && freeSpace >= 0 && coming > freeSpace + freed - others) {
        return Fail({.kind = SaveProblemKind::kNoRoom,
                     .actual = coming,
                     .room = std::max<std::int64_t>(freeSpace + freed - others, 0),
                     .others = std::max<std::int64_t>(others, 0)},
                    emptyFirst_);
    }
    if (coming >= 0) {
        Promise(coming);
    }
    if (emptyFirst_) {
        step.truncate = true;
        emptyFirst_ = false;
    }
    phase_ = Phase::kWriting;
    return step;
}

TransferStep TransferPolicy::OtherAnswer(const TransferAnswer& answer) {
    const int status = answer.status;
    const auto location = Header(answer.headers, "Location");
    if (status >= 300 && status < 400 && status != 304 && location && !location->empty()) {
        const std::string next = ResolveUrl(current_, std::string(*location));
        const std::string scheme = UrlScheme(next);
        if (scheme != "http" && scheme != "https") {
            pending_ = Fail({.kind = SaveProblemKind::kRedirectScheme, .detail = next});
        } else if (++redirects_ > kMaxRedirects) {
            pending_ = Fail({.kind = SaveProblemKind::kTooManyRedirects, .limit = kMaxRedirects});
        } else {
            pending_ = {};
            pending_.kind = StepKind::kRedirect;
            pending_.url = next;
        }
    } else if (status == 416 && askedFrom_ > 0) {
        const std::int64_t length =
            UnsatisfiedLength(Header(answer.headers, "Content-Range").value_or(""));
        // Asked for what follows a body whose length nobody gave, a server that states no
        // length says no more than that nothing follows.
        if ((length == received_ || (length < 0 && askingRest_)) &&
            (total_ < 0 || total_ == received_)) {
            // The part file holds the whole recording already: an earlier transfer got all of
            // it but never gave it its name.
            total_ = received_;
            pending_ = {};
            pending_.kind = StepKind::kComplete;
        } else {
            pending_ = Retry(length >= 0 && total_ >= 0
                                 ? SaveProblem{.kind = SaveProblemKind::kLengthsDisagree,
                                               .expected = total_,
                                               .actual = length}
                                 : StatusProblem(answer),
                             true);
        }
    } else if (status >= 500 || status == 408 || status == 429) {
        pending_ = Retry(StatusProblem(answer), false);
    } else {
        pending_ = Fail(StatusProblem(answer));
    }
    // Decided, but the body is read (a little) first, so that the connection can serve again.
    phase_ = Phase::kDiscarding;
    TransferStep step;
    step.kind = StepKind::kDiscard;
    return step;
}

TransferStep TransferPolicy::OnBody(std::int64_t size) {
    if (phase_ == Phase::kDiscarding) {
        answerBytes_ += size;
        return answerBytes_ >= kMaxDiscardedBody ? Done(pending_) : TransferStep{};
    }
    if (phase_ != Phase::kWriting) {
        return {};
    }
    answerBytes_ += size;
    received_ += size;
    if (received_ > limits_.maxSize) {
        return Fail({.kind = SaveProblemKind::kGrewTooBig, .limit = limits_.maxSize}, true);
    }
    const bool beyondTotal = total_ >= 0 && received_ > total_;
    if (beyondTotal || (answerLength_ >= 0 && answerBytes_ > answerLength_)) {
        received_ -= size;  // not written
        // The length that was passed: the recording's, or where its total is not known, the
        // answer's own.
        return Retry({.kind = SaveProblemKind::kLongerThanAnnounced,
                      .expected = beyondTotal ? total_ : answerLength_},
                     true);
    }
    Promise(std::max<std::int64_t>(promised_ - size, 0));
    TransferStep step;
    step.kind = StepKind::kWrite;
    return step;
}

TransferStep TransferPolicy::OnEnd(ExchangeEnd end, const std::string& detail) {
    switch (phase_) {
        case Phase::kDiscarding:
            // The status decided it; how its body ended makes no difference.
            return Done(pending_);
        case Phase::kWaiting:
        case Phase::kWriting:
            break;
        case Phase::kIdle:
        case Phase::kDone:
            return {};
    }
    switch (end) {
        case ExchangeEnd::kStalled:
            return Retry({.kind = SaveProblemKind::kStalled, .timeout = limits_.timeout}, false);
        case ExchangeEnd::kFailed:
            return Fail({.kind = SaveProblemKind::kConnectFailed, .detail = detail});
        case ExchangeEnd::kFramingBroken:
            return Retry({.kind = SaveProblemKind::kFramingBroken, .detail = detail}, false);
        case ExchangeEnd::kDropped:
        case ExchangeEnd::kDeadline: {
            // How much of the recording is held, where its whole length is known.
            const bool held = phase_ == Phase::kWriting && total_ >= 0;
            return Retry({.kind = SaveProblemKind::kConnectionDropped,
                          .detail = detail,
                          .expected = held ? total_ : -1,
                          .actual = held ? received_ : -1},
                         false);
        }
        case ExchangeEnd::kEnded:
            break;
    }
    if (phase_ == Phase::kWaiting) {
        return Retry({.kind = SaveProblemKind::kClosedUnanswered}, false);
    }
    // A connection that ends early is not always reported as an error: the lengths tell.
    if (answerLength_ >= 0 && answerBytes_ != answerLength_) {
        return Retry({.kind = SaveProblemKind::kShorterThanAnnounced,
                      .expected = answerLength_,
                      .actual = answerBytes_},
                     false);
    }
    if (total_ >= 0 && received_ != total_) {
        return Retry({.kind = SaveProblemKind::kShorterThanAnnounced,
                      .expected = total_,
                      .actual = received_},
                     false);
    }
    if (received_ == 0) {
        return Fail({.kind = SaveProblemKind::kEmptyFile}, true);
    }
    TransferStep step;
    step.kind = StepKind::kComplete;
    if (total_ < 0) {
        // Nothing stated the length, and the network cannot always tell a body that ended from
        // one whose connection closed half-way (an HTTP library may report a chunked body cut
        // short as whole): the server, asked for what follows, says which.
        if (answerBytes_ == 0) {
            return Retry({.kind = SaveProblemKind::kEmptyPiece}, false);
        }
        const std::int64_t before = std::exchange(confirming_, -1);
        if (before == received_) {
            // Sent whole twice, ended both times at the same byte: that is where it ends.
            total_ = received_;
            keptChanged_ = true;
            return Done(step);
        }
        if (before >= 0) {
            // Sent whole again, and of another length: the longest is what counts, and one that
            // brings nothing longer is a failed try.
            if (received_ <= most_) {
                return Retry({.kind = SaveProblemKind::kLengthsDisagree,
                              .expected = before,
                              .actual = received_},
                             false);
            }
            most_ = received_;
            failures_ = 0;
        }
        askingRest_ = true;
        step.kind = StepKind::kAskRest;
    }
    return Done(step);
}

bool TransferPolicy::TakeKeptChange() {
    return std::exchange(keptChanged_, false);
}

TransferStep TransferPolicy::Retry(SaveProblem problem, bool fromZero) {
    // A try that brought bytes never held before is no failure: a server that sends a recording
    // in pieces gets there, and the most it can cost is bounded by the recording's size.
    if (received_ > most_) {
        most_ = received_;
        failures_ = 0;
    } else {
        ++failures_;
    }
    if (fromZero) {
        contradiction_ = problem;
    }
    if (failures_ > limits_.retries) {
        // Once the server's answers contradicted each other, the bytes on disk are no start to
        // build on, and the contradiction is the cause to name.
        const bool contradicted = contradiction_.kind != SaveProblemKind::kNone;
        SaveProblem last = contradicted ? contradiction_ : std::move(problem);
        last.retried = retries_;
        return Fail(std::move(last), contradicted);
    }
    ++retries_;
    TransferStep step;
    step.kind = StepKind::kRetry;
    step.problem = std::move(problem);
    step.truncate = fromZero;
    const int doublings = std::clamp(failures_ - 1, 0, 20);
    step.pause = limits_.retryPause * (std::int64_t{1} << doublings);
    current_ = url_;
    redirects_ = 0;
    if (fromZero) {
        // What is on disk is no start to build on, nor is what was known of it.
        received_ = 0;
        total_ = -1;
        validator_.clear();
        keptChanged_ = true;
    }
    return Done(step);
}

TransferStep TransferPolicy::Fail(SaveProblem problem, bool removePart) {
    TransferStep step;
    step.kind = StepKind::kFail;
    step.problem = std::move(problem);
    step.removePart = removePart;
    return Done(step);
}

TransferStep TransferPolicy::Done(TransferStep step) {
    Promise(0);
    if (step.kind == StepKind::kRedirect) {
        current_ = step.url;
    }
    phase_ = step.kind == StepKind::kRedirect || step.kind == StepKind::kRetry ||
                     step.kind == StepKind::kAskRest
                 ? Phase::kIdle
                 : Phase::kDone;
    return step;
}

}  // namespace zintra
