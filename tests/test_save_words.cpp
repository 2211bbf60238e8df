// The words for why a save failed: each kind of problem, with its details, as the command line and
// the window's save say it, word for word.
#include <gtest/gtest.h>

#include <string>

#include "KoreanTexts.h"
#include "platform/AtomicFile.h"
#include "save/SaveProblem.h"
#include "ui/SaveWords.h"

#ifdef _WIN32
#include <winerror.h>
#else
#include <cerrno>
#endif

namespace zintra {
namespace {

using enum SaveProblemKind;

#ifdef _WIN32
// The same two conditions in the numbering of the system being built for, so the table of cases is
// written once for both. EveryKindHasACase checks that IsDiskFull accepts this one and refuses
// kDenied.
constexpr platform::SystemError kDiskFull = ERROR_DISK_FULL;
constexpr platform::SystemError kDenied = ERROR_ACCESS_DENIED;
#else
constexpr platform::SystemError kDiskFull = ENOSPC;
constexpr platform::SystemError kDenied = EACCES;
#endif

// The folder has Korean letters and a space, so a sentence that escaped the path or cut it at the
// space would not compare equal. The rows give this path to problems with the file still being
// received, and kFinal to those about the name it is to be saved under.
constexpr char kPart[] = "/srv/받은 파일/voice7.mp3.part";
constexpr char kFinal[] = "/srv/받은 파일/voice7.mp3";

// One row of the table: a problem and the whole sentence expected for it.
struct WordsCase {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the table
    // and made of letters and digits, without spaces.
    const char* name;
    SaveProblem problem;
    // A std::string rather than a literal, because the rows with a path or a system message are
    // put together at run time.
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WordsCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const WordsCase& c, std::ostream* os) {
    *os << c.name;
}

// The system's message for a code differs between platforms, so it is asked for instead of written
// out. The rows using it therefore check where the message stands and its brackets, not its
// wording.
std::string Denied() {
    return " (" + platform::SystemErrorText(kDenied) + ")";
}

std::string Full() {
    return " (" + platform::SystemErrorText(kDiskFull) + ")";
}

// Designated initialisers must follow the order in which SaveProblem declares its fields; a field
// left out keeps its default. Leaving out differs from zero: .retried = 0 still adds the note of 0
// tries, while rows without it expect no note. Sizes go by 1024 with one decimal: 2000 bytes are
// 2.0 KiB, 1500000 are 1.4 MiB, 1000 stay bytes, and both 5000 and 4999 read 4.9 KiB. A timeout of
// 1250 ms is expected as 1.2 seconds, not 1.3.
const WordsCase kCases[] = {
    {"None", {}, ""},
    {"HttpStatus",
     {.kind = kHttpStatus, .status = 404, .phrase = "Not Found"},
     "서버가 HTTP 404 Not Found(으)로 답했습니다"},
    {"HttpStatusWithoutPhrase",
     {.kind = kHttpStatus, .status = 503},
     "서버가 HTTP 503(으)로 답했습니다"},
    {"NotARecording",
     {.kind = kNotARecording, .detail = "text/html"},
     "서버가 녹음 파일 대신 text/html 문서를 보냈습니다"},
    {"EmptyFile", {.kind = kEmptyFile}, "서버가 빈 파일을 보냈습니다"},
    {"EmptyPiece", {.kind = kEmptyPiece}, "서버가 빈 부분을 보냈습니다"},
    {"OtherPiece", {.kind = kOtherPiece}, "서버가 요청과 다른 부분을 보냈습니다"},
    {"RecordingChanged", {.kind = kRecordingChanged}, "서버의 녹음 파일이 그 사이에 바뀌었습니다"},
    {"VersionUnknown",
     {.kind = kVersionUnknown},
     "서버의 녹음 파일이 그 사이에 바뀌지 않았는지 알 수 없습니다"},
    {"LengthsDisagree",
     {.kind = kLengthsDisagree, .expected = 1300, .actual = 1000},
     "서버가 알린 길이가 서로 다릅니다(1300바이트, 그 뒤 1000바이트)"},
    {"PieceLengthDisagrees",
     {.kind = kPieceLengthDisagrees, .expected = 150, .actual = 200},
     "서버가 알린 길이가 서로 다릅니다(150바이트, 그 부분은 200바이트)"},
    {"LongerThanAnnounced",
     {.kind = kLongerThanAnnounced, .expected = 300},
     "받은 길이가 서버가 알린 길이보다 깁니다(300바이트)"},
    {"ShorterThanAnnounced",
     {.kind = kShorterThanAnnounced, .expected = 300, .actual = 100},
     "받은 길이가 서버가 알린 길이와 다릅니다(300바이트 중 100바이트)"},
    {"TooBig",
     {.kind = kTooBig, .actual = 2000, .limit = 1000},
     "녹음 파일이 너무 큽니다(2.0 KiB, 최대 1000 B)"},
    {"GrewTooBig",
     {.kind = kGrewTooBig, .limit = 1000},
     "녹음 파일이 너무 큽니다(1000 B를 넘었습니다)"},
    {"NoRoom",
     {.kind = kNoRoom, .actual = 5000, .room = 4999},
     "디스크가 가득 찼습니다: 남은 4.9 KiB를 받을 자리가 4.9 KiB밖에 없습니다"},
    {"NoRoomWithOthersInFlight",
     {.kind = kNoRoom, .actual = 1500, .room = 500, .others = 1500},
     "디스크가 가득 찼습니다: 남은 1.5 KiB를 받을 자리가 500 B밖에 없습니다(함께 받고 있는 "
     "파일들이 "
     "1.5 KiB를 더 받습니다)"},
    {"RedirectScheme",
     {.kind = kRedirectScheme, .detail = "file:///etc/passwd"},
     "http나 https가 아닌 주소로 넘기려 해서 따르지 않았습니다: file:///etc/passwd"},
    {"TooManyRedirects",
     {.kind = kTooManyRedirects, .limit = 5},
     "다른 주소로 넘기기가 5번을 넘었습니다"},
    {"NoHttpClient",
     {.kind = kNoHttpClient, .detail = "libzintra_fetch.so: not found"},
     "녹음 파일을 받는 모듈을 불러오지 못했습니다: libzintra_fetch.so: not found"},
    {"ConnectFailed",
     {.kind = kConnectFailed, .detail = "Host not found"},
     "연결하지 못했습니다: Host not found"},
    // What the server or a path holds is put in as it is, never read as a place of its own.
    {"DetailThatLooksLikeAPlace",
     {.kind = kConnectFailed, .detail = "{1} {2}"},
     "연결하지 못했습니다: {1} {2}"},
    {"FramingBroken", {.kind = kFramingBroken}, "서버가 보낸 데이터의 형식이 깨졌습니다"},
    {"FramingBrokenWithDetail",
     {.kind = kFramingBroken, .detail = "bad chunk"},
     "서버가 보낸 데이터의 형식이 깨졌습니다: bad chunk"},
    {"ConnectionDropped",
     {.kind = kConnectionDropped, .detail = "reset"},
     "연결에 문제가 생겼습니다: reset"},
    {"ConnectionDroppedWithoutDetail", {.kind = kConnectionDropped}, "연결에 문제가 생겼습니다: "},
    {"ConnectionDroppedHolding",
     {.kind = kConnectionDropped, .detail = "reset", .expected = 300, .actual = 150},
     "연결에 문제가 생겼습니다: reset (300바이트 중 150바이트를 받음)"},
    {"ClosedUnanswered",
     {.kind = kClosedUnanswered},
     "연결에 문제가 생겼습니다: 서버가 답하지 않고 연결을 닫았습니다"},
    {"StalledWholeSeconds",
     {.kind = kStalled, .timeout = std::chrono::milliseconds(30000)},
     "30초 동안 받은 데이터가 없습니다(시간 초과)"},
    {"StalledTenths",
     {.kind = kStalled, .timeout = std::chrono::milliseconds(700)},
     "0.7초 동안 받은 데이터가 없습니다(시간 초과)"},
    {"StalledTenthsOnly",
     {.kind = kStalled, .timeout = std::chrono::milliseconds(1250)},
     "1.2초 동안 받은 데이터가 없습니다(시간 초과)"},
    {"CreateFailed",
     {.kind = kCreateFailed, .path = kPart},
     std::string("파일을 만들지 못했습니다: ") + kPart},
    {"CreateFailedWithError",
     {.kind = kCreateFailed, .path = kPart, .error = kDenied},
     std::string("파일을 만들지 못했습니다: ") + kPart + Denied()},
    {"CreateFailedDiskFull",
     {.kind = kCreateFailed, .path = kPart, .error = kDiskFull},
     std::string("디스크가 가득 찼습니다. 파일을 만들지 못했습니다: ") + kPart + Full()},
    {"InspectFailed",
     {.kind = kInspectFailed, .path = kPart, .error = kDenied},
     std::string("파일을 살펴보지 못했습니다: ") + kPart + Denied()},
    {"WriteFailed",
     {.kind = kWriteFailed, .path = kPart, .error = kDenied},
     std::string("파일에 쓰지 못했습니다: ") + kPart + Denied()},
    {"WriteFailedDiskFullKeepingWhatCame",
     {.kind = kWriteFailed, .path = kPart, .error = kDiskFull, .held = 1500000},
     std::string("디스크가 가득 찼습니다. 파일에 쓰지 못했습니다: ") + kPart + Full() +
         "; 받아 둔 1.4 MiB는 다음에 이어 받도록 남겨 둡니다"},
    {"EmptyingFailed",
     {.kind = kEmptyingFailed, .path = kPart, .error = kDenied},
     std::string("파일을 비우지 못했습니다: ") + kPart + Denied()},
    {"KeepFailed",
     {.kind = kKeepFailed, .path = kPart, .error = kDiskFull},
     std::string("디스크가 가득 찼습니다. 이어 받는 데 필요한 정보를 적지 못했습니다: ") + kPart +
         Full()},
    {"RenameFailed",
     {.kind = kRenameFailed, .path = kPart, .error = kDenied},
     std::string("파일 이름을 바꾸지 못했습니다: ") + kPart + Denied()},
    {"NotAFileThere",
     {.kind = kNotAFileThere, .path = kFinal},
     std::string("같은 이름으로 일반 파일이 아닌 것이 있어 저장하지 않았습니다: ") + kFinal},
    {"PartBusy",
     {.kind = kPartBusy, .path = kPart},
     std::string("다른 저장이 이미 이 파일을 받고 있어 건너뜁니다: ") + kPart},
    {"PartNotOurs",
     {.kind = kPartNotOurs, .path = kPart},
     std::string(
         "다른 사용자의 파일이거나 다른 이름으로도 연결된 파일이어서 이어 받지 않았습니다: ") +
         kPart},
    {"PartNotAFile",
     {.kind = kPartNotAFile, .path = kPart},
     std::string("일반 파일이 아니어서 쓰지 않았습니다: ") + kPart},
    {"NoFreeName",
     {.kind = kNoFreeName, .path = kFinal},
     std::string("저장할 이름을 찾지 못했습니다: ") + kFinal},
    {"PartNameLost",
     {.kind = kPartNameLost, .path = kPart},
     std::string("받는 동안 다른 파일이 그 이름을 차지해 저장하지 않았습니다: ") + kPart},
    {"NameTaken",
     {.kind = kNameTaken, .path = kFinal},
     std::string("받는 동안 같은 이름의 파일이 생겼습니다: ") + kFinal},
    {"SizeMismatch",
     {.kind = kSizeMismatch, .path = kPart, .expected = 300, .actual = 299},
     std::string("파일의 크기(299바이트)가 받은 길이(300바이트)와 다릅니다: ") + kPart},
    // Given up after the tries again allowed: the cause, and how often it was tried again.
    {"GivenUp",
     {.kind = kHttpStatus, .status = 503, .phrase = "Busy", .retried = 5},
     "서버가 HTTP 503 Busy(으)로 답했습니다 (5번 다시 시도함)"},
    {"GivenUpWithoutATryAgain",
     {.kind = kHttpStatus, .status = 500, .retried = 0},
     "서버가 HTTP 500(으)로 답했습니다 (0번 다시 시도함)"},
    {"GivenUpOnAContradiction",
     {.kind = kLengthsDisagree, .expected = 1300, .actual = 1000, .retried = 6},
     "서버가 알린 길이가 서로 다릅니다(1300바이트, 그 뒤 1000바이트) (6번 다시 시도함)"},
};

// Empty because the cases need no set-up; it only carries the parameter type, and the test and its
// instantiation below must both name it.
class Words : public ::testing::TestWithParam<WordsCase> {};

// Runs once for each row. The whole string is compared, so a changed space, bracket or unit fails
// too. The expected texts are Korean, so the language must be Korean when this runs.
TEST_P(Words, EachKindItsSentence) {
    const WordsCase& c = GetParam();
    EXPECT_EQ(SaveProblemText(c.problem), c.text);
}

// The last argument names each test after its row, as in
// SaveWords/Words.EachKindItsSentence/TooBig, so one case can be picked with a filter. Without it
// the cases would go by their index, which shifts when a row is inserted.
INSTANTIATE_TEST_SUITE_P(SaveWords, Words, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The cases above cover every kind.
TEST(SaveWords, EveryKindHasACase) {
    // Walks the kinds by number, so they must run without gaps from 0. A kind added after
    // kSizeMismatch is not looked for until this bound is moved to it.
    for (int kind = 0; kind <= static_cast<int>(kSizeMismatch); ++kind) {
        bool found = false;
        for (const WordsCase& c : kCases) {
            // One row is enough; several kinds have more, for details present and absent.
            found = found || static_cast<int>(c.problem.kind) == kind;
        }
        // EXPECT rather than ASSERT, so a single run names each kind that lacks a row.
        EXPECT_TRUE(found) << "no case for kind " << kind;
    }
    // The system's codes the cases use say what the cases take them for.
    EXPECT_TRUE(platform::IsDiskFull(kDiskFull));
    // Rows with kDiskFull expect the words about a full disk in front and rows with kDenied do
    // not, so the two codes must fall on different sides.
    EXPECT_FALSE(platform::IsDiskFull(kDenied));
}

TEST(SaveWords, RetryNote) {
    // The number of the try is passed separately and leads the sentence. The problem's own retried
    // stays unset, so no closing note about tries follows.
    EXPECT_EQ(RetryNote(3, {.kind = kConnectionDropped, .detail = "reset"}),
              "다시 시도 3: 연결에 문제가 생겼습니다: reset");
    EXPECT_EQ(RetryNote(1, {.kind = kStalled, .timeout = std::chrono::milliseconds(30000)}),
              "다시 시도 1: 30초 동안 받은 데이터가 없습니다(시간 초과)");
}

// In English, the same sentences with their details where English puts them.
TEST(SaveWords, EnglishSentences) {
    // The language outlives this call and is shared by the tests in the process, so it is set back
    // at the end. The checks between are EXPECTs, which do not leave the test early; a failing
    // ASSERT would skip that step.
    SpeakLanguage("en");
    EXPECT_EQ(SaveProblemText({.kind = kHttpStatus, .status = 404, .phrase = "Not Found"}),
              "the server answered HTTP 404 Not Found");
    // The same fields in the other order: Korean puts the announced 1300 first, English the 1000
    // that arrived. A translation must be able to move its details, not just take them in turn.
    EXPECT_EQ(SaveProblemText({.kind = kShorterThanAnnounced, .expected = 1300, .actual = 1000}),
              "less arrived than the server announced (1000 of 1300 bytes)");
    EXPECT_EQ(SaveProblemText({.kind = kConnectionDropped, .detail = "reset", .retried = 5}),
              "the connection failed: reset (tried again 5 times)");
    EXPECT_EQ(SaveProblemText({.kind = kWriteFailed, .path = kPart, .error = kDenied}),
              std::string("couldn't write to the file: ") + kPart + " (" +
                  platform::SystemErrorText(kDenied) + ")");
    EXPECT_EQ(RetryNote(2, {.kind = kStalled, .timeout = std::chrono::milliseconds(500)}),
              "retry 2: no data for 0.5 seconds (timed out)");
    // Without this, tests that run later in the same process would get English where they expect
    // Korean.
    SpeakLanguage("ko");
}

}  // namespace
}  // namespace zintra
