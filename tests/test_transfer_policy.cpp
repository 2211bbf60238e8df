// The transfer policy alone, case by case: what a transfer asks for, and what it does with each
// answer, body and end, without a network or a disk. Each case is a script of exchanges; each
// exchange is the request the policy makes, what the server answers, and the step that ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "link/SafeFileName.h"
#include "save/SaveNames.h"
#include "save/SaveProblem.h"
#include "save/SaveQueue.h"
#include "save/TransferPolicy.h"
#include "save/Url.h"

namespace zintra {

// A problem as a failed expectation shows it (found by gtest next to the type).
void PrintTo(const SaveProblem& p, std::ostream* os) {
    *os << "{kind " << static_cast<int>(p.kind) << ", status " << p.status << " '" << p.phrase
        << "', detail '" << p.detail << "', path '" << p.path << "', error " << p.error
        << ", expected " << p.expected << ", actual " << p.actual << ", limit " << p.limit
        << ", room " << p.room << ", others " << p.others << ", held " << p.held << ", timeout "
        << p.timeout.count() << "ms, retried " << p.retried << "}";
}

namespace {

// The policies in these tests start from this address. Relative redirects resolve against its
// path, so "../moved/x.mp3?a=1" leaves /vr/dir1/ and becomes /vr/moved/x.mp3?a=1.
constexpr char kUrl[] = "http://media.example.com/vr/dir1/voice7.mp3";
// What the HTTP client says of every connection that ends badly in these cases.
constexpr char kEndDetail[] = "Host not found";

using enum SaveProblemKind;

// What the policy reports of a failed try: its kind and every detail.
SaveProblem Problem(SaveProblemKind kind) {
    // Fields not named here keep SaveProblem's defaults, which is how a case says that the policy
    // must report no further detail.
    return {.kind = kind};
}

// A failure the server itself reported, with its status and phrase carried over unchanged. An
// empty phrase is a valid input, as in Answered(503, "").
SaveProblem Answered(int status, const std::string& phrase) {
    return {.kind = kHttpStatus, .status = status, .phrase = phrase};
}

// `expected` is the length relied on so far and `actual` the one that contradicts it: a kept total
// of 300 met by an answer for 400 is Sizes(kLengthsDisagree, 300, 400). Cases of a body that runs
// too long give no `actual`, so it stays at -1.
SaveProblem Sizes(SaveProblemKind kind, std::int64_t expected, std::int64_t actual = -1) {
    return {.kind = kind, .expected = expected, .actual = actual};
}

// A connection dropped while the part file held `held` of `total` bytes (-1, -1: not writing, or
// the whole length unknown).
SaveProblem Dropped(std::int64_t total = -1, std::int64_t held = -1) {
    // The detail is the fixed text that the test hands to OnEnd, so a match also shows that the
    // client's words reach the report. A drop at 150 of 300 bytes is Dropped(300, 150).
    return {.kind = kConnectionDropped, .detail = kEndDetail, .expected = total, .actual = held};
}

// Adds the number of retries made before the policy gave up. The problem is taken by value, so the
// caller's copy stays as it was. Zero is spelled out too, for a retryable answer under a limit of
// no retries.
SaveProblem Retried(SaveProblem problem, int times) {
    problem.retried = times;
    return problem;
}

// One turn of the script: the first three fields check the request, the next ones are fed to the
// policy, and those from `step` on check the outcome. The defaults describe an exchange that ends
// normally and completes the recording, so a row names only what differs. Rows use designated
// initializers, which C++ accepts only in declaration order, so moving a field here breaks rows
// that name it.
struct Exchange {
    // What the request must carry; nullopt: unchecked; "": the header must be absent.
    std::optional<std::string> url = std::nullopt;
    // Compared with the whole header value, such as "bytes=150-": an open range that begins at the
    // first byte not yet held.
    std::optional<std::string> range = std::nullopt;
    // The validator as it must be sent, with the quotes of an ETag being part of the value.
    std::optional<std::string> ifRange = std::nullopt;
    std::vector<TransferAnswer> answers = {};  // interim ones first; none: no answer came
    std::vector<std::int64_t> body = {};       // the pieces of the body, in order
    // With nullopt the test does not call OnEnd at all, so the step that ends the exchange has to
    // come from an answer or a piece of the body. The 64 KB cases use this: 40000 + 30000 bytes
    // pass the limit before any end is reported.
    std::optional<ExchangeEnd> end = ExchangeEnd::kEnded;
    // Handed to OnAnswer with each answer of the exchange. Cases that leave it at -1 expect no
    // refusal for want of room.
    std::int64_t freeSpace = -1;
    // The step that ends the exchange.
    StepKind step = StepKind::kComplete;
    SaveProblem problem = {};  // none, but for kRetry and kFail
    // Whether what is held must be cut to nothing. For a retry this is looked up in the ending
    // step, otherwise in the step that the last answer gave, because that comes before the first
    // new byte is written.
    std::optional<bool> truncate = std::nullopt;
    // Whether a failure takes the part file with it; looked up in the ending step, and left alone
    // when unset.
    std::optional<bool> removePart = std::nullopt;
    // The resolved absolute address, not the Location text the server sent. Empty means unchecked.
    std::string redirectTo = {};
    // The wait before the next try, read from the step that ends the exchange.
    std::optional<std::int64_t> pauseMs = std::nullopt;
    int bodyPiecesWritten = -1;  // -1: all of them
};

// A script run from top to bottom on a single policy, so an exchange may rely on the bytes,
// validator and retry count left by those before it. `kept` and `limits` go into the constructor;
// the three optionals at the end are compared after the last exchange and skipped when unset.
struct PolicyCase {
    // Becomes part of the gtest name, so it must be unique within the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<Exchange> exchanges;
    // What an earlier run left behind: the size of the part file, with the validator and total
    // known for it. Left at its default, the first request asks for no range.
    KeptPart kept = {};
    // The defaults matter to the table: its rows count on five retries, a first pause of 1000 ms,
    // five redirects and a timeout of 30000 ms. Changing a default in TransferLimits changes what
    // those rows must expect.
    TransferLimits limits = {};
    // Bytes held at the end, including those from an earlier run: 100 kept and 200 received make
    // 300.
    std::optional<std::int64_t> received = std::nullopt;
    std::optional<std::int64_t> total = std::nullopt;
    // An empty string is a real expectation here: no validator may have been kept.
    std::optional<std::string> validator = std::nullopt;
};

// gtest finds this by argument-dependent lookup, so a failing row is shown by its name instead of
// as a dump of the struct's bytes.
void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << c.name;
}

// A negative length leaves Content-Length out, as in a chunked answer, while 0 still announces an
// empty body. The two take different paths in the policy, so the test for the header is >= 0 and
// not > 0. Headers in `more` come after the standard ones.
TransferAnswer Ok(std::int64_t length, HeaderList more = {}) {
    TransferAnswer a{200, "OK", {{"Content-Type", "audio/mpeg"}}};
    if (length >= 0) {
        a.headers.emplace_back("Content-Length", std::to_string(length));
    }
    a.headers.insert(a.headers.end(), more.begin(), more.end());
    return a;
}

TransferAnswer Partial(const std::string& range, std::int64_t length, HeaderList more = {}) {
    TransferAnswer a{206, "Partial Content", {{"Content-Type", "audio/mpeg"}}};
    if (!range.empty()) {
        a.headers.emplace_back("Content-Range", range);
    }
    if (length >= 0) {
        a.headers.emplace_back("Content-Length", std::to_string(length));
    }
    a.headers.insert(a.headers.end(), more.begin(), more.end());
    return a;
}

// Carries only the headers passed in, not even a Content-Type, so a case built on it shows what
// the status alone leads to.
TransferAnswer Status(int status, const std::string& phrase, HeaderList headers = {}) {
    return {status, phrase, std::move(headers)};
}

// The location goes in as written, relative or absolute, because resolving it is the policy's
// work. The announced length is 0, yet a case may still feed a body, as RedirectBodyIsDroppedToo
// does with 70000 bytes.
TransferAnswer Redirect(const std::string& location) {
    return Status(302, "Found", {{"Location", location}, {"Content-Length", "0"}});
}

// Marks an exchange as one that ends in another try. `truncate` is a plain bool, so every row
// built with this also checks it: false says that the bytes held stay and the next request
// resumes, true that it starts from zero. A value set in the exchange itself is overwritten.
Exchange Retry(Exchange e, SaveProblem problem, bool truncate = false) {
    e.step = StepKind::kRetry;
    e.problem = std::move(problem);
    e.truncate = truncate;
    return e;
}

// Marks an exchange as the end of the transfer. `remove` has three states: true wants the part
// file gone, as after an empty body; false wants it left, as when the disk lacks room; unset does
// not check.
Exchange Fail(Exchange e, SaveProblem problem, std::optional<bool> remove = std::nullopt) {
    e.step = StepKind::kFail;
    e.problem = std::move(problem);
    e.removePart = remove;
    return e;
}

// The default retry allowance used up exactly: one more failed try after these must end in kFail.
// Placed in the middle of a script, it also shows whether the exchanges around it were counted as
// failures.
const std::vector<Exchange> FiveServerErrors() {
    std::vector<Exchange> e;
    for (int i = 0; i < 5; ++i) {
        e.push_back(Retry({.answers = {Status(503, "Busy")}, .body = {10}}, Answered(503, "Busy")));
        // The wait doubles with each failure in a row: 1000, 2000, 4000, 8000 and 16000 ms.
        e.back().pauseMs = 1000 << i;
    }
    return e;
}

// A chain of `count` hops, numbered from 1, each naming the next by an absolute path that must
// resolve on the same host. The address asked for is not checked inside the chain, so a row that
// cares sets `url` in the exchange that follows, such as .../chain/5.mp3 after five hops.
std::vector<Exchange> Redirects(int count) {
    std::vector<Exchange> e;
    for (int i = 1; i <= count; ++i) {
        e.push_back(
            {.answers = {Redirect("/vr/chain/" + std::to_string(i) + ".mp3")},
             .step = StepKind::kRedirect,
             .redirectTo = "http://media.example.com/vr/chain/" + std::to_string(i) + ".mp3"});
    }
    return e;
}

// Takes the first script by value and extends that copy, so calls can be nested to join several
// parts without changing the originals.
std::vector<Exchange> Concat(std::vector<Exchange> a, const std::vector<Exchange>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// In DroppedHalfWayResumesWithRangeAndIfRange the server announces 300 bytes and the connection
// drops after 150; the next request must ask for "bytes=150-" with the ETag as If-Range, and 150
// more bytes make 300. Rows are built when the program starts, calling the helpers above, so those
// must not rely on run-time initialised objects of other source files, whose order of
// initialisation is not fixed.
const PolicyCase kCases[] = {
    {.name = "WholeRecording",
     .exchanges =
         {{.url = kUrl, .range = "", .ifRange = "", .answers = {Ok(300)}, .body = {100, 200}}},
     .received = 300,
     .total = 300},
    {.name = "InterimAnswersArePassedOver",
     .exchanges = {{.answers = {Status(100, "Continue"), Status(103, "Early Hints"), Ok(10)},
                    .body = {10}}},
     .received = 10},
    {.name = "DroppedHalfWayResumesWithRangeAndIfRange",
     .exchanges = {Retry({.range = "",
                          .answers = {Ok(300, {{"ETag", "\"v1\""}})},
                          .body = {150},
                          .end = ExchangeEnd::kDropped},
                         Dropped(300, 150)),
                   {.range = "bytes=150-",
                    .ifRange = "\"v1\"",
                    .answers = {Partial("bytes 150-299/300", 150, {{"ETag", "\"v1\""}})},
                    .body = {150}}},
     .received = 300,
     .validator = "\"v1\""},
    {.name = "WeakETagGivesWayToLastModified",
     .exchanges = {Retry(
                       {.answers = {Ok(300, {{"ETag", "W/\"v1\""},
                                             {"Last-Modified", "Tue, 01 Jul 2025 10:00:00 GMT"}})},
                        .body = {100},
                        .end = ExchangeEnd::kDropped},
                       Dropped(300, 100)),
                   {.range = "bytes=100-",
                    .ifRange = "Tue, 01 Jul 2025 10:00:00 GMT",
                    .answers = {Partial("bytes 100-299/300",
                                        200, {{"Last-Modified", "Tue, 01 Jul 2025 10:00:00 GMT"}})},
                    .body = {200}}}},
    {.name = "KeptValidatorIsSentInALaterRun",
     .exchanges = {{.range = "bytes=100-",
                    .ifRange = "\"v1\"",
                    .answers = {Partial("bytes 100-299/300", 200, {{"ETag", "\"v1\""}})},
                    .body = {200}}},
     .kept = {.size = 100, .validator = "\"v1\"", .total = 300},
     .received = 300},
    {.name = "ServerThatIgnoresRangeStartsFromZero",
     .exchanges = {{.range = "bytes=100-", .answers = {Ok(300)}, .body = {300}, .truncate = true}},
     .kept = {.size = 100},
     .received = 300,
     .total = 300},
    {.name = "ChangedRecordingComesWholeAfterIfRange",
     .exchanges = {{.range = "bytes=100-",
                    .ifRange = "\"v1\"",
                    .answers = {Ok(500, {{"ETag", "\"v2\""}})},
                    .body = {500},
                    .truncate = true}},
     .kept = {.size = 100, .validator = "\"v1\"", .total = 300},
     .received = 500,
     .total = 500,
     .validator = "\"v2\""},
    {.name = "PartialAnswerForAnotherRangeStartsFromZero",
     .exchanges = {Retry({.range = "bytes=100-", .answers = {Partial("bytes 0-299/300", 300)}},
                         Problem(kOtherPiece), true),
                   {.range = "", .answers = {Ok(300)}, .body = {300}}},
     .kept = {.size = 100}},
    {.name = "PartialAnswerWithoutContentRangeStartsFromZero",
     .exchanges = {Retry({.answers = {Partial("", 200)}}, Problem(kOtherPiece), true),
                   {.range = "", .answers = {Ok(300)}, .body = {300}}},
     .kept = {.size = 100}},
    {.name = "PartialAnswerWithAnotherETagStartsFromZero",
     .exchanges = {Retry({.answers = {Partial("bytes 100-299/300", 200, {{"ETag", "\"v2\""}})}},
                         Problem(kRecordingChanged), true)},
     .kept = {.size = 100, .validator = "\"v1\"", .total = 300}},
    {.name = "UnknownTotalInContentRangeKeepsTheKnownOne",
     .exchanges = {{.range = "bytes=100-",
                    .answers = {Partial("bytes 100-299/*", 200)},
                    .body = {200}}},
     .kept = {.size = 100, .total = 300},
     .received = 300,
     .total = 300},
    {.name = "KnownTotalIsCheckedEvenWhenTheAnswerGivesNone",
     .exchanges = {Retry({.answers = {Partial("bytes 100-199/*", 100)}, .body = {100}},
                         Sizes(kShorterThanAnnounced, 300, 200)),
                   {.range = "bytes=200-",
                    .answers = {Partial("bytes 200-299/*", 100)},
                    .body = {100}}},
     .kept = {.size = 100, .total = 300}},
    {.name = "ResumeWithoutValidatorWhoseTotalDiffersStartsFromZero",
     .exchanges = {Retry({.range = "bytes=100-",
                          .ifRange = "",
                          .answers = {Partial("bytes 100-399/400", 300)}},
                         Sizes(kLengthsDisagree, 300, 400), true),
                   {.range = "", .answers = {Ok(400)}, .body = {400}}},
     .kept = {.size = 100, .total = 300},
     .received = 400},
    {.name = "PartialAnswerShortOfWhatWasAskedIsNoFailedTry",
     // Five failed tries are allowed; the pieces in between bring bytes, so they are none.
     .exchanges = Concat(
         Concat({Retry({.answers = {Partial("bytes 100-149/400", 50)}, .body = {50}},
                       Sizes(kShorterThanAnnounced, 400, 150))},
                FiveServerErrors()),
         {Retry({.range = "bytes=150-",
                 .answers = {Partial("bytes 150-199/400", 50)},
                 .body = {50},
                 .pauseMs = 1000},
                Sizes(kShorterThanAnnounced, 400, 200)),
          {.range = "bytes=200-", .answers = {Partial("bytes 200-399/400", 200)}, .body = {200}}}),
     .kept = {.size = 100}},
    {.name = "LengthThatGrowsBeyondTheTotalStartsFromZero",
     .exchanges = {Retry({.answers = {Ok(-1)}, .body = {200, 200}, .bodyPiecesWritten = 1},
                         Sizes(kLongerThanAnnounced, 300), true)},
     .kept = {.size = 0, .total = 300}},
    // A piece of a recording of unknown total, longer than the piece said: the length told is the
    // piece's own.
    {.name = "PieceLongerThanItsOwnLengthIsToldByThatLength",
     .exchanges = {Retry({.answers = {Partial("bytes 100-199/*", 100)}, .body = {150}},
                         Sizes(kLongerThanAnnounced, 100), true)},
     .kept = {.size = 100}},
    {.name = "TotalThatChangesBetweenAnswersStartsFromZero",
     .exchanges = {Retry({.answers = {Ok(300)}, .body = {100}, .end = ExchangeEnd::kDropped},
                         Dropped(300, 100)),
                   Retry({.range = "bytes=100-", .answers = {Partial("bytes 100-499/500", 400)}},
                         Sizes(kLengthsDisagree, 300, 500), true)}},
    {.name = "BodyShorterThanItsLengthIsRetried",
     .exchanges =
         {Retry({.answers = {Ok(300)}, .body = {100}}, Sizes(kShorterThanAnnounced, 300, 100)),
          {.range = "bytes=100-", .answers = {Partial("bytes 100-299/300", 200)}, .body = {200}}},
     .received = 300},
    // A body whose length nobody gave is whole once the server, asked for what follows it, has
    // nothing more; a connection closed half-way can look like its end.
    {.name = "ChunkedBodyWithoutLengthIsWholeWhenNothingFollows",
     .exchanges = {{.answers = {Ok(-1, {{"ETag", "\"v1\""}})},
                    .body = {100, 100},
                    .step = StepKind::kAskRest},
                   {.range = "bytes=200-",
                    .ifRange = "\"v1\"",
                    .answers = {Status(416, "Range Not Satisfiable",
                                       {{"Content-Range", "bytes */200"}})}}},
     .received = 200,
     .total = 200},
    {.name = "ChunkedBodyCutShortThatLookedWholeIsResumed",
     .exchanges = {{.answers = {Ok(-1)}, .body = {100}, .step = StepKind::kAskRest},
                   {.range = "bytes=100-",
                    .answers = {Partial("bytes 100-299/300", 200)},
                    .body = {200}}},
     .received = 300,
     .total = 300},
    {.name = "RestAskedInPiecesUntilNothingFollows",
     .exchanges = {{.answers = {Ok(-1)}, .body = {100}, .step = StepKind::kAskRest},
                   {.range = "bytes=100-",
                    .answers = {Partial("bytes 100-149/*", -1)},
                    .body = {50},
                    .step = StepKind::kAskRest},
                   {.range = "bytes=150-", .answers = {Status(416, "Range Not Satisfiable")}}},
     .received = 150,
     .total = 150},
    {.name = "RestAskedOfAServerWithoutRangesOfTheSameLength",
     .exchanges = {{.answers = {Ok(-1)}, .body = {100}, .step = StepKind::kAskRest},
                   {.range = "bytes=100-", .answers = {Ok(100)}, .body = {100}}},
     .received = 100,
     .total = 100},
    {.name = "RestAskedOfAServerWithoutRangesOrLength",
     .exchanges = {{.answers = {Ok(-1)}, .body = {100}, .step = StepKind::kAskRest},
                   {.range = "bytes=100-", .answers = {Ok(-1)}, .body = {100}}},
     .received = 100},
    {.name = "RestAskedOfAServerWithoutRangesOfAnotherLengthStartsOver",
     .exchanges = {{.answers = {Ok(-1)}, .body = {100}, .step = StepKind::kAskRest},
                   {.range = "bytes=100-", .answers = {Ok(300)}, .body = {300}, .truncate = true}},
     .received = 300,
     .total = 300},
    {.name = "EmptyRestIsAFailedTry",
     .exchanges = {{.answers = {Ok(-1)}, .body = {100}, .step = StepKind::kAskRest},
                   Retry({.range = "bytes=100-", .answers = {Partial("bytes 100-149/*", -1)}},
                         Problem(kEmptyPiece))}},
    {.name = "RestAskedAgainAfterAServerError",
     .exchanges =
         {{.answers = {Ok(-1)}, .body = {100}, .step = StepKind::kAskRest},
          Retry({.range = "bytes=100-", .answers = {Status(503, "Busy")}}, Answered(503, "Busy")),
          {.range = "bytes=100-",
           .answers = {Status(416, "Range Not Satisfiable", {{"Content-Range", "bytes */100"}})}}},
     .received = 100},
    {.name = "BrokenChunkFramingIsAFailedTry",
     .exchanges = {Retry({.answers = {Ok(-1)}, .body = {100}, .end = ExchangeEnd::kFramingBroken},
                         {.kind = kFramingBroken, .detail = kEndDetail}),
                   {.range = "bytes=100-",
                    .answers = {Partial("bytes 100-199/200", 100)},
                    .body = {100}}}},
    {.name = "EmptyBodyIsNeverARecording",
     .exchanges = {Fail({.answers = {Ok(0)}}, Problem(kEmptyFile), true)}},
    {.name = "EmptyChunkedBodyIsNeverARecording",
     .exchanges = {Fail({.answers = {Ok(-1)}}, Problem(kEmptyFile), true)}},
    {.name = "WebPageIsNoRecording",
     .exchanges = {Fail({.answers = {TransferAnswer{200,
                                                    "OK",
                                                    {{"Content-Type", "Text/HTML; charset=utf-8"},
                                                     {"Content-Length", "500"}}}}},
                        {.kind = kNotARecording, .detail = "Text/HTML"})}},
    {.name = "NotFoundIsNotRetried",
     .exchanges = {Fail({.answers = {Status(404, "Not Found")}, .body = {20}},
                        Answered(404, "Not Found"))}},
    {.name = "ServerErrorThenSuccess",
     .exchanges = {Retry({.answers = {Status(500, "Oops")}}, Answered(500, "Oops")),
                   {.range = "", .answers = {Ok(10)}, .body = {10}}}},
    {.name = "ServerErrorEveryTimeGivesUpAfterFiveRetries",
     .exchanges = Concat(FiveServerErrors(), {Fail({.answers = {Status(503, "Busy")}},
                                                   Retried(Answered(503, "Busy"), 5))})},
    {.name = "RetriesAndPauseComeFromTheCaller",
     .exchanges = {Retry({.answers = {Status(503, "")}, .pauseMs = 250}, Answered(503, "")),
                   Retry({.answers = {Status(503, "")}, .pauseMs = 500}, Answered(503, "")),
                   Fail({.answers = {Status(503, "")}}, Retried(Answered(503, ""), 2))},
     .limits = {.retries = 2, .retryPause = std::chrono::milliseconds(250)}},
    {.name = "NoRetriesAtAll",
     .exchanges = {Fail({.answers = {Status(500, "")}}, Retried(Answered(500, ""), 0))},
     .limits = {.retries = 0}},
    {.name = "StallBeforeTheAnswerIsRetried",
     .exchanges = {Retry({.end = ExchangeEnd::kStalled},
                         {.kind = kStalled, .timeout = std::chrono::milliseconds(700)})},
     .limits = {.timeout = std::chrono::milliseconds(700)}},
    {.name = "StallInTheBodyResumes",
     .exchanges = {Retry({.answers = {Ok(300)}, .body = {100}, .end = ExchangeEnd::kStalled},
                         {.kind = kStalled, .timeout = std::chrono::milliseconds(30000)}),
                   {.range = "bytes=100-",
                    .answers = {Partial("bytes 100-299/300", 200)},
                    .body = {200}}}},
    {.name = "ConnectionThatCannotBeMadeFails",
     .exchanges = {Fail({.end = ExchangeEnd::kFailed},
                        {.kind = kConnectFailed, .detail = kEndDetail})}},
    {.name = "AnswerlessCloseIsRetried",
     .exchanges = {Retry({.end = ExchangeEnd::kEnded}, Problem(kClosedUnanswered))}},
    {.name = "RedirectIsFollowedFromWhereItCameFrom",
     .exchanges = {{.answers = {Redirect("../moved/x.mp3?a=1")},
                    .step = StepKind::kRedirect,
                    .redirectTo = "http://media.example.com/vr/moved/x.mp3?a=1"},
                   {.url = "http://media.example.com/vr/moved/x.mp3?a=1",
                    .answers = {Ok(5)},
                    .body = {5}}}},
    {.name = "FiveRedirectsAreFollowed",
     .exchanges = Concat(
         Redirects(5),
         {{.url = "http://media.example.com/vr/chain/5.mp3", .answers = {Ok(5)}, .body = {5}}})},
    {.name = "SixRedirectsAreTooMany",
     .exchanges = Concat(Redirects(5), {Fail({.answers = {Redirect("/vr/chain/6.mp3")}},
                                             {.kind = kTooManyRedirects, .limit = 5})})},
    {.name = "RedirectsAreCountedPerAttempt",
     .exchanges =
         Concat(Concat(Redirects(4), {Retry({.answers = {Status(502, "")}}, Answered(502, ""))}),
                Concat(Redirects(5), {{.url = "http://media.example.com/vr/chain/5.mp3",
                                       .answers = {Ok(5)},
                                       .body = {5}}}))},
    {.name = "RetryGoesBackToTheFirstAddress",
     .exchanges = {{.answers = {Redirect("https://other.example.com/x.mp3")},
                    .step = StepKind::kRedirect,
                    .redirectTo = "https://other.example.com/x.mp3"},
                   Retry({.url = "https://other.example.com/x.mp3", .answers = {Status(500, "")}},
                         Answered(500, "")),
                   {.url = kUrl, .answers = {Ok(5)}, .body = {5}}}},
    {.name = "RedirectToAnotherSchemeIsRefused",
     .exchanges = {Fail({.answers = {Redirect("file:///etc/passwd")}},
                        {.kind = kRedirectScheme, .detail = "file:///etc/passwd"})}},
    {.name = "RedirectWithoutLocationFails",
     .exchanges = {Fail({.answers = {Status(302, "Found")}}, Answered(302, "Found"))}},
    {.name = "WholePartFileGetsItsName",
     .exchanges = {{.range = "bytes=300-",
                    .answers = {Status(416, "", {{"Content-Range", "bytes */300"}})}}},
     .kept = {.size = 300},
     .received = 300,
     .total = 300},
    {.name = "PartFileLongerThanTheRecordingStartsFromZero",
     .exchanges = {Retry({.range = "bytes=400-",
                          .answers = {Status(416, "", {{"Content-Range", "bytes */300"}})}},
                         Answered(416, ""), true),
                   {.range = "", .answers = {Ok(300)}, .body = {300}}},
     .kept = {.size = 400}},
    {.name = "WrongLengthEveryTimeEndsWithNothingKept",
     // The server says 1300 and sends 1000: a resume meets 416 for 1000 every time. The first
     // drop brought bytes and is no failed try; after five failed tries the contradiction is
     // the reason, and what is on disk goes.
     .exchanges =
         [] {
             std::vector<Exchange> e;
             // One full download that goes wrong. It asks for no range, since the retry before it
             // threw away what was held, and gets 1000 of the 1300 bytes announced. `truncate`
             // stays unset because Retry is not used here.
             const Exchange drop{.range = "",
                                 .answers = {Ok(1300)},
                                 .body = {1000},
                                 .end = ExchangeEnd::kDropped,
                                 .step = StepKind::kRetry,
                                 .problem = Dropped(1300, 1000)};
             e.push_back(drop);
             // Each round is a resume and a fresh start. The resume from 1000 is told by 416 that
             // the recording has 1000 bytes, which contradicts the 1300 known, so the part is
             // dropped; the download from zero then breaks off at the same place. One drop and
             // three rounds make seven exchanges.
             for (int i = 0; i < 3; ++i) {
                 e.push_back(
                     Retry({.range = "bytes=1000-",
                            .answers = {Status(416, "", {{"Content-Range", "bytes */1000"}})}},
                           Sizes(kLengthsDisagree, 1300, 1000), true));
                 e.push_back(drop);
             }
             // The seventh exchange is fed the same data as the other drops but must end
             // differently. Six retries came before it; the first followed a drop that brought new
             // bytes and used none of the allowance, so five failed tries were spent and this one
             // is the sixth. The report names the two lengths in conflict and not the dropped
             // connection.
             e.back() = Fail(drop, Retried(Sizes(kLengthsDisagree, 1300, 1000), 6), true);
             return e;
         }()},
    {.name = "AnnouncedLengthBeyondMaxSizeFails",
     .exchanges = {Fail({.answers = {Ok(2000)}}, {.kind = kTooBig, .actual = 2000, .limit = 1000},
                        true)},
     .limits = {.maxSize = 1000}},
    {.name = "AnnouncedTotalBeyondMaxSizeFails",
     .exchanges = {Fail({.answers = {Partial("bytes 100-1999/2000", 1900)}},
                        {.kind = kTooBig, .actual = 2000, .limit = 1000}, true)},
     .kept = {.size = 100},
     .limits = {.maxSize = 1000}},
    {.name = "BodyBeyondMaxSizeFailsAsItComes",
     .exchanges = {Fail({.answers = {Ok(-1)}, .body = {600, 600}, .bodyPiecesWritten = 1},
                        {.kind = kGrewTooBig, .limit = 1000}, true)},
     .limits = {.maxSize = 1000}},
    {.name = "AnnouncedLengthBeyondFreeSpaceFailsAtOnce",
     .exchanges = {Fail({.answers = {Ok(5000)}, .freeSpace = 4999},
                        {.kind = kNoRoom, .actual = 5000, .room = 4999}, false)}},
    {.name = "RestOfTheRecordingWithinFreeSpaceGoesOn",
     .exchanges = {{.answers = {Partial("bytes 4000-4999/5000", 1000)},
                    .body = {1000},
                    .freeSpace = 1000}},
     .kept = {.size = 4000}},
    {.name = "ErrorBodyIsReadOnlyUpTo64KB",
     .exchanges = {Fail(
         {.answers = {Status(404, "Not Found")}, .body = {40000, 30000}, .end = std::nullopt},
         Answered(404, "Not Found"))}},
    {.name = "ErrorBodyIsReadOnlyFor30Seconds",
     .exchanges = {Fail({.answers = {Status(404, "Not Found")},
                         .body = {1024, 1024},
                         .end = ExchangeEnd::kDeadline},
                        Answered(404, "Not Found"))}},
    {.name = "RedirectBodyIsDroppedToo",
     .exchanges = {{.answers = {Redirect("/vr/x.mp3")},
                    .body = {70000},
                    .end = std::nullopt,
                    .step = StepKind::kRedirect,
                    .redirectTo = "http://media.example.com/vr/x.mp3"}}},
    {.name = "ManyRequestsAreRetriedLater",
     .exchanges = {Retry({.answers = {Status(429, "Too Many Requests")}},
                         Answered(429, "Too Many Requests"))}},
    // A 200 to a request for a range is the whole recording: what was held goes, and a whole
    // answer without a length is held against the one before it.
    {.name = "LengthlessWholeAnswerToTheRestIsWrittenFromZeroAndHeldAgainstAnother",
     .exchanges =
         {{.answers = {Ok(-1)}, .body = {150}, .step = StepKind::kAskRest},
          {.range = "bytes=150-",
           .answers = {Ok(-1)},
           .body = {100000, 200},
           .step = StepKind::kAskRest,
           .truncate = true},
          {.range = "bytes=100200-", .answers = {Ok(-1)}, .body = {100000, 200}, .truncate = true}},
     .received = 100200,
     .total = 100200},
    {.name = "LengthlessWholeAnswersThatNeverAgreeAreFailedTries",
     .exchanges =
         {{.answers = {Ok(-1)}, .body = {150}, .step = StepKind::kAskRest},
          {.range = "bytes=150-", .answers = {Ok(-1)}, .body = {300}, .step = StepKind::kAskRest},
          Retry({.range = "bytes=300-", .answers = {Ok(-1)}, .body = {200}},
                Sizes(kLengthsDisagree, 300, 200))},
     .received = 200},
    // Two versions are never joined: a piece whose validators do not prove it is of the
    // version held (the server may ignore If-Range) starts the recording again.
    {.name = "PartialAnswerWithAnotherLastModifiedStartsFromZero",
     .exchanges =
         {Retry({.answers = {Ok(300, {{"Last-Modified", "Tue, 01 Jul 2025 10:00:00 GMT"}})},
                 .body = {100},
                 .end = ExchangeEnd::kDropped},
                Dropped(300, 100)),
          Retry({.range = "bytes=100-",
                 .ifRange = "Tue, 01 Jul 2025 10:00:00 GMT",
                 .answers = {Partial("bytes 100-299/300", 200,
                                     {{"Last-Modified", "Wed, 02 Jul 2025 10:00:00 GMT"}})}},
                Problem(kRecordingChanged), true),
          {.range = "", .ifRange = "", .answers = {Ok(300)}, .body = {300}}},
     .received = 300},
    {.name = "PartialAnswerWithoutTheKeptETagStartsFromZero",
     .exchanges = {Retry({.ifRange = "\"v1\"", .answers = {Partial("bytes 100-299/300", 200)}},
                         Problem(kVersionUnknown), true),
                   {.range = "", .ifRange = "", .answers = {Ok(300)}, .body = {300}}},
     .kept = {.size = 100, .validator = "\"v1\"", .total = 300}},
    {.name = "PartialAnswerWithAWeakETagForTheKeptOneStartsFromZero",
     .exchanges = {Retry({.answers = {Partial("bytes 100-299/300", 200, {{"ETag", "W/\"v1\""}})}},
                         Problem(kVersionUnknown), true)},
     .kept = {.size = 100, .validator = "\"v1\"", .total = 300}},
    {.name = "PartialAnswerWithALastModifiedWhenAnETagWasKeptStartsFromZero",
     .exchanges = {Retry(
         {.answers = {Partial("bytes 100-299/300", 200,
                              {{"Last-Modified", "Tue, 01 Jul 2025 10:00:00 GMT"}})}},
         Problem(kVersionUnknown), true)},
     .kept = {.size = 100, .validator = "\"v1\"", .total = 300}},
    {.name = "PartialAnswerWithAValidatorWhenNoneWasKeptStartsFromZero",
     .exchanges = {Retry({.answers = {Partial("bytes 100-299/300", 200, {{"ETag", "\"v2\""}})}},
                         Problem(kVersionUnknown), true)},
     .kept = {.size = 100, .total = 300}},
    {.name = "WeakETagAloneGoesIntoNoRequestAndProvesNoPiece",
     .exchanges = {Retry({.answers = {Ok(300, {{"ETag", "W/\"v1\""}})},
                          .body = {100},
                          .end = ExchangeEnd::kDropped},
                         Dropped(300, 100)),
                   Retry({.range = "bytes=100-",
                          .ifRange = "",
                          .answers = {Partial("bytes 100-299/300", 200, {{"ETag", "W/\"v1\""}})}},
                         Problem(kVersionUnknown), true)}},
    // What was kept goes into a request only as a clean header value; kept data that do not
    // parse cleanly are no start to build on.
    {.name = "KeptValidatorWithALineBreakIsNeverSent",
     .exchanges = {{.range = "",
                    .ifRange = "",
                    .answers = {Ok(300, {{"ETag", "\"v1\""}})},
                    .body = {300},
                    .truncate = true}},
     .kept = {.size = 100, .validator = "\"v1\"\r\nX-Injected: yes", .total = 300},
     .received = 300,
     .validator = "\"v1\""},
    {.name = "KeptValidatorWithAControlByteIsNeverSent",
     .exchanges = {{.range = "",
                    .ifRange = "",
                    .answers = {Partial("bytes 0-299/300", 300)},
                    .body = {300},
                    .truncate = true}},
     .kept = {.size = 100, .validator = std::string("\"v1\x7F\""), .total = 300},
     .received = 300},
    {.name = "ValidatorWithAControlByteFromTheServerIsNotKept",
     .exchanges = {Retry({.answers = {Ok(300, {{"ETag", "\"v\x1B[2J\""}})},
                          .body = {100},
                          .end = ExchangeEnd::kDropped},
                         Dropped(300, 100)),
                   {.range = "bytes=100-",
                    .ifRange = "",
                    .answers = {Partial("bytes 100-299/300", 200)},
                    .body = {200}}},
     .validator = ""},
};

// Holds no state of its own: it ties the suite to its parameter type, and each test builds a fresh
// policy in its body.
class Policy : public ::testing::TestWithParam<PolicyCase> {};

// Returns the value of the first header with exactly this name; the comparison respects letter
// case. Nullopt stands for an absent header, which the callers turn into "" so that a row can
// demand absence with an empty string.
std::optional<std::string> HeaderOf(const TransferRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

// Plays the part of the caller that owns the connection: ask for the request, feed the answers,
// then the sizes of the body pieces, then the way the exchange ended. The first step whose Ends()
// is true closes the exchange, and what is left of its script is not fed. The expectations of that
// exchange are then compared with this step.
TEST_P(Policy, StepsOfEachExchange) {
    const PolicyCase& c = GetParam();
    // Created once per row and not per exchange, because resuming, counting retries and limiting
    // redirects all depend on what the policy remembers.
    TransferPolicy policy(kUrl, c.limits, c.kept);
    for (std::size_t i = 0; i < c.exchanges.size(); ++i) {
        // Adds the index, counted from 0, to any failure message below, since the same lines run
        // for all exchanges of a row.
        SCOPED_TRACE("exchange " + std::to_string(i));
        const Exchange& e = c.exchanges[i];
        const TransferRequest request = policy.NextRequest();
        // Asks for the recording without a content coding. Ranges and lengths count the bytes as
        // sent, so offsets into a compressed form would not match those of the part file.
        EXPECT_EQ(HeaderOf(request, "Accept-Encoding"), "identity");
        if (e.url) {
            EXPECT_EQ(request.url, *e.url);
        }
        if (e.range) {
            EXPECT_EQ(HeaderOf(request, "Range").value_or(""), *e.range);
        }
        if (e.ifRange) {
            EXPECT_EQ(HeaderOf(request, "If-Range").value_or(""), *e.ifRange);
        }
        // Empty as long as the exchange goes on. Once set, the body loop stops and OnEnd is
        // skipped, so the policy gets no event after the step that closed the exchange.
        std::optional<TransferStep> last;
        int written = 0;
        for (const TransferAnswer& answer : e.answers) {
            const TransferStep step = policy.OnAnswer(answer, e.freeSpace);
            // An answer can settle the matter without its body: one announcing more bytes than the
            // disk has room for fails right here.
            if (step.Ends()) {
                last = step;
                break;
            }
            // Compares addresses and not values, so an interim answer equal to the final one would
            // still be told apart. This works because the loop variable is a reference into the
            // vector.
            if (&answer != &e.answers.back()) {
                EXPECT_EQ(step.kind, StepKind::kNone) << "an interim answer is passed over";
            } else if (e.truncate && e.step != StepKind::kRetry) {
                // The condition asks whether a value was given, not whether it is true, so a row
                // can also demand false. With 100 bytes held, a 200 answer for 300 must say here
                // that the file is to be emptied, ahead of the first write.
                EXPECT_EQ(step.truncate, *e.truncate);
            }
        }
        // Without an answer there can be no body, so the pieces are skipped for exchanges that
        // stall or close before one.
        for (std::size_t p = 0; !last && !e.answers.empty() && p < e.body.size(); ++p) {
            // The policy learns only the size of a piece; the bytes themselves play no part in its
            // decisions.
            const TransferStep step = policy.OnBody(e.body[p]);
            if (step.Ends()) {
                last = step;
            } else if (step.kind == StepKind::kWrite) {
                // Counts the pieces the policy wanted stored. With a known total of 300 and two
                // pieces of 200, the first is written, while the second would reach 400 and ends
                // the exchange, so the count is 1.
                ++written;
            }
        }
        if (!last && e.end) {
            // The detail goes along with each kind of end. Rows that end in a clean close expect
            // it to be left out of the report, while a drop or broken framing must carry it.
            last = policy.OnEnd(*e.end, kEndDetail);
        }
        // Has to be an ASSERT, because the lines below dereference `last`. It leaves the test when
        // a script runs out before the policy has decided.
        ASSERT_TRUE(last.has_value()) << "the exchange did not end";
        // Cast to int so that a mismatch shows the numbers of the two kinds.
        EXPECT_EQ(static_cast<int>(last->kind), static_cast<int>(e.step));
        // Compared for successful steps as well: their expected problem is the default one, so a
        // completed exchange must not carry a leftover from an earlier failure.
        EXPECT_EQ(last->problem, e.problem);
        if (e.step == StepKind::kRetry && e.truncate) {
            // For a retry the decision to start from zero belongs to the ending step, after the
            // answer and body have been judged.
            EXPECT_EQ(last->truncate, *e.truncate);
        }
        if (e.removePart) {
            EXPECT_EQ(last->removePart, *e.removePart);
        }
        if (!e.redirectTo.empty()) {
            EXPECT_EQ(last->url, e.redirectTo);
        }
        if (e.pauseMs) {
            EXPECT_EQ(last->pause.count(), *e.pauseMs);
        }
        if (e.bodyPiecesWritten >= 0) {
            // Reached only for a count of zero or more; a row with a negative count says nothing
            // about the pieces written.
            EXPECT_EQ(written, e.bodyPiecesWritten);
        }
    }
    if (c.received) {
        // Read after the last exchange, so it shows the sum over all resumes less whatever was
        // thrown away in between.
        EXPECT_EQ(policy.Received(), *c.received);
    }
    if (c.total) {
        // The total need not come from a Content-Length. After 200 bytes of unknown length, a 416
        // to the request for the rest fixes it at 200; where the 416 names no length, the bytes
        // held become the total.
        EXPECT_EQ(policy.Total(), *c.total);
    }
    if (c.validator) {
        EXPECT_EQ(policy.Validator(), *c.validator);
    }
}

// Makes one test per row and names it after the row, so a single case can be picked with a gtest
// filter. The inner `param` is the row held in gtest's parameter info.
INSTANTIATE_TEST_SUITE_P(Cases, Policy, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The validator and the total are handed out to be kept with the part file when they change.
TEST(PolicyKept, ChangesAreReportedOnce) {
    TransferPolicy policy(kUrl, {});
    policy.NextRequest();
    policy.OnAnswer(Ok(300, {{"ETag", "\"v1\""}}));
    // The answer brought a validator and a total at once, yet there is one change to collect.
    // Taking it clears the mark, so the second call returns false until something else changes.
    EXPECT_TRUE(policy.TakeKeptChange());
    EXPECT_FALSE(policy.TakeKeptChange());
    policy.OnBody(100);
    // Bytes coming in move the position but neither the validator nor the total, so nothing needs
    // to be stored again.
    EXPECT_FALSE(policy.TakeKeptChange());
    EXPECT_EQ(policy.Total(), 300);
    EXPECT_EQ(policy.Validator(), "\"v1\"");
}

// Transfers under way at once share the disk: what the answers of the others announced and
// they have not written yet is not free for another.
TEST(PolicySpace, TransfersUnderWayCountAgainstTheFreeSpace) {
    // The policies in this test do not know each other, yet the outcome of one depends on the
    // others: the promised bytes are accounted for across objects. `first` must therefore stay
    // alive, with its answer accepted, while the later ones are tried.
    TransferPolicy first(kUrl, {});
    first.NextRequest();
    // 1500 bytes fit into the 2000 free, and from here on they count as promised to this transfer.
    ASSERT_EQ(first.OnAnswer(Ok(1500), 2000).kind, StepKind::kWrite);

    TransferPolicy second(kUrl, {});
    second.NextRequest();
    // The free space passed in is again 2000, since nothing has been written yet; the policy
    // itself takes off the 1500 promised and finds room for 500.
    const TransferStep refused = second.OnAnswer(Ok(1500), 2000);
    EXPECT_EQ(refused.kind, StepKind::kFail);
    // 1500 to come, 2000 free of which the first will still take 1500.
    EXPECT_EQ(refused.problem,
              (SaveProblem{.kind = kNoRoom, .actual = 1500, .room = 500, .others = 1500}));

    // What the first wrote is on the disk now, and no longer promised.
    ASSERT_EQ(first.OnBody(1000).kind, StepKind::kWrite);
    TransferPolicy third(kUrl, {});
    third.NextRequest();
    // The first still has 1500 - 1000 = 500 bytes to come, so of the 1000 free now only 500 are
    // left for others, and 600 is too much.
    EXPECT_EQ(third.OnAnswer(Ok(600), 1000).kind, StepKind::kFail);
    third.NextRequest();
    // Exactly 500 is accepted: a recording may fill the room to the last byte.
    EXPECT_EQ(third.OnAnswer(Ok(500), 1000).kind, StepKind::kWrite);
    third.OnBody(500);
    EXPECT_EQ(third.OnEnd(ExchangeEnd::kEnded).kind, StepKind::kComplete);

    // A transfer that ends, however it ends, or goes, gives back what it still had promised.
    ASSERT_EQ(first.OnEnd(ExchangeEnd::kDropped, "reset").kind, StepKind::kRetry);
    {
        // Lives only inside these braces, with its 1500 bytes accepted and none of them written.
        // Leaving the block destroys it without any call to OnEnd, which is the way of ending
        // tested here.
        TransferPolicy gone(kUrl, {});
        gone.NextRequest();
        ASSERT_EQ(gone.OnAnswer(Ok(1500), 2000).kind, StepKind::kWrite);
    }
    TransferPolicy fourth(kUrl, {});
    fourth.NextRequest();
    // Had the destroyed transfer left its 1500 promised, there would be room for only 500 of the
    // 2000 and this answer would be refused.
    EXPECT_EQ(fourth.OnAnswer(Ok(1500), 2000).kind, StepKind::kWrite);
}

// A batch's names: each address one of its own, the same at every run.
TEST(SaveNames, EachAddressANameOfItsOwn) {
    NameBook book;
    // The first address to want a name gets it unchanged. The book remembers the pair, so the
    // third call, from the same address, gets the same answer and no new number.
    EXPECT_EQ(book.Reserve("http://m/a/voice7.mp3", "voice7.mp3"), "voice7.mp3");
    EXPECT_EQ(book.Reserve("http://m/b/voice7.mp3", "voice7.mp3"), "voice7 (2).mp3");
    EXPECT_EQ(book.Reserve("http://m/a/voice7.mp3", "voice7.mp3"), "voice7.mp3");
    // A name that another address has as its own is not handed out again.
    EXPECT_EQ(book.Reserve("http://m/c/voice7 (3).mp3", "voice7 (3).mp3"), "voice7 (3).mp3");
    // "voice7.mp3" and the names numbered 2 and 3 all belong to other addresses by now, so 4 is
    // the first one free.
    EXPECT_EQ(book.Reserve("http://m/d/voice7.mp3", "voice7.mp3"), "voice7 (4).mp3");
    // Found taken on disk by a file from elsewhere: the next one no address of the batch has.
    EXPECT_EQ(book.Another("http://m/a/voice7.mp3", "voice7.mp3"), "voice7 (5).mp3");
    // Another moves the address for good: a later Reserve returns the new name and not the one
    // first given.
    EXPECT_EQ(book.Reserve("http://m/a/voice7.mp3", "voice7.mp3"), "voice7 (5).mp3");
    // Without an extension the number goes at the very end of the name.
    EXPECT_EQ(book.Reserve("http://m/x", "noextension"), "noextension");
    EXPECT_EQ(book.Reserve("http://m/y", "noextension"), "noextension (2)");

    // A new book asked in the same order gives the same names; the numbers depend on nothing but
    // the order of the calls.
    NameBook again;
    EXPECT_EQ(again.Reserve("http://m/a/voice7.mp3", "voice7.mp3"), "voice7.mp3");
    EXPECT_EQ(again.Reserve("http://m/b/voice7.mp3", "voice7.mp3"), "voice7 (2).mp3");
}

// One address is one recording: a second transfer of it, finding the name it was given taken by
// a file from elsewhere, goes where the first one went; a number is given once per address.
TEST(SaveNames, OneAddressOneNumber) {
    NameBook book;
    const std::string a = "http://m/a/x.mp3";
    EXPECT_EQ(book.Reserve(a, "x.mp3"), "x.mp3");
    // The third argument is the name found taken. It is the one this address has at the moment, so
    // the address moves on to the next number.
    EXPECT_EQ(book.Another(a, "x.mp3", "x.mp3"), "x (2).mp3");
    // The same report comes again, as from a second transfer. The address has already left
    // "x.mp3", so it is told its present name and no number is used up.
    EXPECT_EQ(book.Another(a, "x.mp3", "x.mp3"), "x (2).mp3");
    // That one held another recording too: the next, and the names found taken are given to
    // no address.
    EXPECT_EQ(book.Another(a, "x.mp3", "x (2).mp3"), "x (3).mp3");
    // A late report about a name given up two steps ago also leads to the present one.
    EXPECT_EQ(book.Another(a, "x.mp3", "x.mp3"), "x (3).mp3");
    // "x.mp3" and "x (2).mp3" were found taken on disk and "x (3).mp3" belongs to the first
    // address, so another address starts at 4.
    EXPECT_EQ(book.Reserve("http://m/b/x.mp3", "x.mp3"), "x (4).mp3");
}

// Where the file system takes names that differ in letter case only as one (Windows), the book
// and the queue do too.
TEST(SaveNames, NamesThatDifferInCaseOnlyAreOneWhereTheSystemSaysSo) {
    NameBook folded(NameCase::kFolded);
    EXPECT_EQ(folded.Reserve("http://m/A/Voice.mp3", "Voice.mp3"), "Voice.mp3");
    // The clash is found on the folded form, but the name handed out keeps the spelling this
    // address asked for.
    EXPECT_EQ(folded.Reserve("http://m/B/voice.mp3", "voice.mp3"), "voice (2).mp3");
    // Folded, this equals the "voice (2).mp3" just handed out. It is treated as a plain name that
    // is taken, so its own "(2)" stays and a second number is added.
    EXPECT_EQ(folded.Reserve("http://m/C/VOICE (2).MP3", "VOICE (2).MP3"), "VOICE (2) (2).MP3");
    // The bare name and number 2 are taken in folded form, which leaves 3; the extension keeps its
    // capitals.
    EXPECT_EQ(folded.Reserve("http://m/D/voice.MP3", "voice.MP3"), "voice (3).MP3");
    // The name reported as taken is also matched in folded form: "VOICE (2).mp3" is this address's
    // present name, so it must move, and with 3 in use it gets 4.
    EXPECT_EQ(folded.Another("http://m/B/voice.mp3", "voice.mp3", "VOICE (2).mp3"),
              "voice (4).mp3");

    NameBook exact(NameCase::kExact);
    EXPECT_EQ(exact.Reserve("http://m/A/Voice.mp3", "Voice.mp3"), "Voice.mp3");
    EXPECT_EQ(exact.Reserve("http://m/B/voice.mp3", "voice.mp3"), "voice.mp3");

    // Job 1 has to wait although job 2 behind it may start, because job 0 is running under what
    // counts as the same name.
    SaveQueue queue(NameCase::kFolded);
    queue.Add(0, "Voice.mp3");
    queue.Add(1, "voice.MP3");
    queue.Add(2, "other.mp3");
    EXPECT_EQ(queue.Next(), 0u);
    EXPECT_EQ(queue.Next(), 2u);
    EXPECT_FALSE(queue.Next().has_value()) << "two of one name at once";
    // Releases the name by its folded form; this spelling is neither of the two that were added.
    // Job 1 can start only after this call.
    queue.Finished("VOICE.mp3");
    EXPECT_EQ(queue.Next(), 1u);

    // Folding goes to upper case and covers the extension too. The key is for comparing, while the
    // names handed out keep their own case.
    EXPECT_EQ(NameKey("Voice 7.Mp3", NameCase::kFolded), "VOICE 7.MP3");
    EXPECT_EQ(NameKey("Voice 7.Mp3", NameCase::kExact), "Voice 7.Mp3");
    EXPECT_EQ(NameKey("\xEB\x85\xB9\xEC\x9D\x8C.mp3", NameCase::kFolded),
              "\xEB\x85\xB9\xEC\x9D\x8C.MP3");  // 녹음: no case to fold
}

// The system's own way: on Windows letters of any script, as its file systems compare them.
TEST(SaveNames, TheSystemsOwnWay) {
    // Neither the book nor the queue is told a case rule here, so both use their default, and the
    // expectations split by platform.
    NameBook book;
    book.Reserve("http://m/A/Voice.mp3", "Voice.mp3");
    const std::string b = book.Reserve("http://m/B/voice.mp3", "voice.mp3");
    SaveQueue queue;
    queue.Add(0, "Voice.mp3");
    queue.Add(1, "voice.mp3");
    // Starts job 0 and leaves it running, so that the next call shows whether job 1 counts as the
    // same name.
    queue.Next();
#ifdef _WIN32
    EXPECT_EQ(b, "voice (2).mp3");
    EXPECT_FALSE(queue.Next().has_value());
    // äöü ωя éñ, and in upper case
    EXPECT_EQ(
        NameKey("\xC3\xA4\xC3\xB6\xC3\xBC \xCF\x89\xD1\x8F \xC3\xA9\xC3\xB1.mp3", kSystemNameCase),
        NameKey("\xC3\x84\xC3\x96\xC3\x9C \xCE\xA9\xD0\xAF \xC3\x89\xC3\x91.MP3", kSystemNameCase));
#else
    EXPECT_EQ(b, "voice.mp3");
    EXPECT_EQ(queue.Next(), 1u);
#endif
}

TEST(SaveNames, NumberedNamesStayWithinTheLimit) {
    std::string stem;
    for (int i = 0; i < 65; ++i) {
        stem += "\xEA\xB0\x80";  // 가: three bytes
    }
    const std::string name = stem + ".mp3";  // 199 bytes
    // " (12).mp3" takes 9 bytes, which leaves 191 of the 200 for the stem. At three bytes a
    // character at most 63 fit, 189 bytes, so at least two of the 65 must go.
    const std::string numbered = NumberedName(name, 12);
    EXPECT_LE(numbered.size(), 200u);
    EXPECT_TRUE(numbered.ends_with(" (12).mp3")) << numbered;
    // What stands before the suffix must be a whole number of three-byte characters; filling all
    // 191 bytes would leave two bytes of a broken one.
    EXPECT_EQ((numbered.size() - std::string(" (12).mp3").size()) % 3, 0u)
        << "cut inside a character";
}

// A numbered name made from a name that is safe on Windows is safe there too: never a device's
// name, nor a dot or a space at its end.
TEST(SaveNames, NumberedNamesOfSafeNamesStaySafeOnWindows) {
    // The inputs aim at the places where numbering could undo the cleaning: device names with and
    // without an extension, trailing dots, and long runs where shortening the stem can leave a
    // space at the cut.
    const std::string names[] = {
        SafeFileName("con.mp3", FileNameRules::kWindows),
        SafeFileName("LPT1", FileNameRules::kWindows),
        SafeFileName("voice7.mp3.", FileNameRules::kWindows),
        SafeFileName("a.", FileNameRules::kWindows),
        SafeFileName(std::string(300, 'a') + " .mp3", FileNameRules::kWindows),
        SafeFileName("x" + std::string(300, ' ') + "y", FileNameRules::kWindows),
        "recording.mp3",
    };
    for (const std::string& name : names) {
        // One, two and three digits make the suffix longer by a byte each time, so long stems are
        // cut at different places.
        for (const int number : {2, 10, 999}) {
            const std::string numbered = NumberedName(name, number);
            // Cleaning the numbered name once more must change nothing, which covers all the rules
            // of SafeFileName without listing them here.
            EXPECT_EQ(SafeFileName(numbered, FileNameRules::kWindows), numbered) << numbered;
        }
    }
}

// Many addresses under one name take turns, and each step costs the same however many wait.
TEST(SaveQueue, ManyUnderOneNameTakeTurnsInLinearWork) {
    constexpr std::size_t kJobs = 40000;
    SaveQueue queue;
    for (std::size_t i = 0; i < kJobs; ++i) {
        // These jobs can only run one after another. A queue that searched past all the waiting
        // ones at each step would do work that grows with the square of their number.
        queue.Add(i, "voice7.mp3");
    }
    // Added last, behind 40000 jobs that block each other, to see whether it can still start at
    // once.
    queue.Add(kJobs, "other.mp3");
    std::vector<std::size_t> started;
    std::vector<std::size_t> running;
    while (started.size() < kJobs + 1) {
        // Models eight transfers at a time. Next gives nothing when the jobs left all share a name
        // with a running one, and the inner loop then stops short of eight.
        while (running.size() < 8) {
            const auto next = queue.Next();
            if (!next) {
                break;
            }
            running.push_back(*next);
            started.push_back(*next);
        }
        // With nothing running, no name can be blocked, so Next must have given a job. Without
        // this stop the front() below would read an empty vector.
        ASSERT_FALSE(running.empty());
        // Never two of one name at once.
        EXPECT_LE(
            std::count_if(running.begin(), running.end(), [](std::size_t j) { return j < kJobs; }),
            1);
        const std::size_t done = running.front();
        running.erase(running.begin());
        // The queue is told the name and not the job number; this is what lets the next job of
        // that name start.
        queue.Finished(done < kJobs ? "voice7.mp3" : "other.mp3");
    }
    EXPECT_EQ(started[0], 0u);
    EXPECT_EQ(started[1], kJobs) << "a job of another name does not wait behind them";
    for (std::size_t i = 2; i < started.size(); ++i) {
        // Job kJobs took place 1, so the jobs of the shared name follow one place late: started[2]
        // is 1 and started[3] is 2. Being an ASSERT, it stops at the first mismatch instead of
        // reporting thousands.
        ASSERT_EQ(started[i], i - 1);
    }
    EXPECT_FALSE(queue.Next().has_value());
    // Checks counted work instead of time, so the result does not depend on the machine. For 40001
    // jobs the bound is 120003, about three looks per job, while looking through the waiting jobs
    // each time would take hundreds of millions.
    EXPECT_LE(queue.Looked(), 3 * (kJobs + 1));
}

TEST(Url, ResolvesReferences) {
    struct Case {
        const char* base;
        const char* reference;
        const char* resolved;
    };
    // A reference replaces what follows the last slash of the base, so "g" takes the place of
    // "d;p?q". Each ".." removes one more directory, and surplus ones stop at the root:
    // "../../../g" gives "/g". A query alone keeps the path, a fragment is dropped, and spaces
    // around the reference are ignored. A base without a path gets a slash before the name.
    const Case cases[] = {
        {"http://a/b/c/d;p?q", "g", "http://a/b/c/g"},
        {"http://a/b/c/d;p?q", "./g", "http://a/b/c/g"},
        {"http://a/b/c/d;p?q", "g/", "http://a/b/c/g/"},
        {"http://a/b/c/d;p?q", "/g", "http://a/g"},
        {"http://a/b/c/d;p?q", "//g", "http://g"},
        {"http://a/b/c/d;p?q", "?y", "http://a/b/c/d;p?y"},
        {"http://a/b/c/d;p?q", "g?y#s", "http://a/b/c/g?y"},
        {"http://a/b/c/d;p?q", "", "http://a/b/c/d;p?q"},
        {"http://a/b/c/d;p?q", "..", "http://a/b/"},
        {"http://a/b/c/d;p?q", "../../../g", "http://a/g"},
        {"http://a/b/c/d;p?q", "/./g/../h", "http://a/h"},
        {"http://a/b/c/d;p?q", "  https://x:81/y  ", "https://x:81/y"},
        {"http://a/b/c/d;p?q", "file:///etc/passwd", "file:///etc/passwd"},
        {"http://a", "x.mp3", "http://a/x.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveUrl(c.base, c.reference), c.resolved) << c.reference;
    }
    // The scheme comes back in lower case, so callers can compare it directly.
    EXPECT_EQ(UrlScheme("HTTPS://x/"), "https");
    // A colon after a slash belongs to the path, so this reference has no scheme.
    EXPECT_EQ(UrlScheme("/x:y"), "");
    // Any well-formed scheme is reported, whatever it is. Deciding which ones may be followed is
    // left to the caller, as the transfer policy does when a redirect leads to a file address.
    EXPECT_EQ(UrlScheme("javascript:alert(1)"), "javascript");
}

}  // namespace
}  // namespace zintra
