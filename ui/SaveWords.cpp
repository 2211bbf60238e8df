#include "ui/SaveWords.h"

#include <initializer_list>
#include <string_view>

#include "save/FormatBytes.h"

namespace zintra {

namespace {

// The format with {1} to {9} replaced by the parts, in one pass: what a part holds (a path, the
// server's words) is never read as a place of its own.
std::string Fill(std::string_view format, std::initializer_list<std::string_view> parts) {
    std::string text;
    text.reserve(format.size() + 64);
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] == '{' && at + 2 < format.size() && format[at + 2] == '}' &&
            format[at + 1] >= '1' && format[at + 1] <= '9') {
            const auto index = static_cast<std::size_t>(format[at + 1] - '1');
            if (index < parts.size()) {
                text += parts.begin()[index];
                at += 2;
                continue;
            }
        }
        text += format[at];
    }
    return text;
}

std::string Count(std::int64_t n) {
    return std::to_string(n);
}

// "30", "0.7": whole seconds, and tenths where there are any.
std::string Seconds(std::chrono::milliseconds time) {
    const auto ms = time.count();
    std::string seconds = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        seconds += "." + std::to_string(ms % 1000 / 100);
    }
    return seconds;
}

// What the system said of a file call, after the sentence that names the file; and what is kept
// of the recording when the disk filled up.
std::string OnDisk(const SaveProblem& p, const std::string& failed) {
    std::string text = failed;
    if (platform::IsDiskFull(p.error)) {
        text =
            Fill("디스크가 가득 찼습니다. {1} ({2})", {failed, platform::SystemErrorText(p.error)});
    } else if (p.error != 0) {
        text = Fill("{1} ({2})", {failed, platform::SystemErrorText(p.error)});
    }
    if (p.held > 0) {
        text =
            Fill("{1}; 받아 둔 {2}는 다음에 이어 받도록 남겨 둡니다", {text, FormatBytes(p.held)});
    }
    return text;
}

std::string Sentence(const SaveProblem& p) {
    using enum SaveProblemKind;
    switch (p.kind) {
        case kNone:
            return {};
        case kHttpStatus:
            return p.phrase.empty()
                       ? Fill("서버가 HTTP {1}(으)로 답했습니다", {Count(p.status)})
                       : Fill("서버가 HTTP {1} {2}(으)로 답했습니다", {Count(p.status), p.phrase});
        case kNotARecording:
            return Fill("서버가 녹음 파일 대신 {1} 문서를 보냈습니다", {p.detail});
        case kEmptyFile:
            return "서버가 빈 파일을 보냈습니다";
        case kEmptyPiece:
            return "서버가 빈 부분을 보냈습니다";
        case kOtherPiece:
            return "서버가 요청과 다른 부분을 보냈습니다";
        case kRecordingChanged:
            return "서버의 녹음 파일이 그 사이에 바뀌었습니다";
        case kVersionUnknown:
            return "서버의 녹음 파일이 그 사이에 바뀌지 않았는지 알 수 없습니다";
        case kLengthsDisagree:
            return Fill("서버가 알린 길이가 서로 다릅니다({1}바이트, 그 뒤 {2}바이트)",
                        {Count(p.expected), Count(p.actual)});
        case kPieceLengthDisagrees:
            return Fill("서버가 알린 길이가 서로 다릅니다({1}바이트, 그 부분은 {2}바이트)",
                        {Count(p.expected), Count(p.actual)});
        case kLongerThanAnnounced:
            return Fill("받은 길이가 서버가 알린 길이보다 깁니다({1}바이트)", {Count(p.expected)});
        case kShorterThanAnnounced:
            return Fill("받은 길이가 서버가 알린 길이와 다릅니다({1}바이트 중 {2}바이트)",
                        {Count(p.expected), Count(p.actual)});
        case kTooBig:
            return Fill("녹음 파일이 너무 큽니다({1}, 최대 {2})",
                        {FormatBytes(p.actual), FormatBytes(p.limit)});
        case kGrewTooBig:
            return Fill("녹음 파일이 너무 큽니다({1}를 넘었습니다)", {FormatBytes(p.limit)});
        case kNoRoom:
            return p.others > 0
                       ? Fill(
                             "디스크가 가득 찼습니다: 남은 {1}를 받을 자리가 {2}밖에 "
                             "없습니다(함께 받고 있는 파일들이 {3}를 더 받습니다)",
                             {FormatBytes(p.actual), FormatBytes(p.room), FormatBytes(p.others)})
                       : Fill("디스크가 가득 찼습니다: 남은 {1}를 받을 자리가 {2}밖에 없습니다",
                              {FormatBytes(p.actual), FormatBytes(p.room)});
        case kRedirectScheme:
            return Fill("http나 https가 아닌 주소로 넘기려 해서 따르지 않았습니다: {1}",
                        {p.detail});
        case kTooManyRedirects:
            return Fill("다른 주소로 넘기기가 {1}번을 넘었습니다", {Count(p.limit)});
        case kNoHttpClient:
            return Fill("녹음 파일을 받는 모듈을 불러오지 못했습니다: {1}", {p.detail});
        case kConnectFailed:
            return Fill("연결하지 못했습니다: {1}", {p.detail});
        case kFramingBroken:
            return p.detail.empty()
                       ? "서버가 보낸 데이터의 형식이 깨졌습니다"
                       : Fill("서버가 보낸 데이터의 형식이 깨졌습니다: {1}", {p.detail});
        case kConnectionDropped:
            return p.expected >= 0
                       ? Fill("연결에 문제가 생겼습니다: {1} ({2}바이트 중 {3}바이트를 받음)",
                              {p.detail, Count(p.expected), Count(p.actual)})
                       : Fill("연결에 문제가 생겼습니다: {1}", {p.detail});
        case kClosedUnanswered:
            return "연결에 문제가 생겼습니다: 서버가 답하지 않고 연결을 닫았습니다";
        case kStalled:
            return Fill("{1}초 동안 받은 데이터가 없습니다(시간 초과)", {Seconds(p.timeout)});
        case kCreateFailed:
            return OnDisk(p, Fill("파일을 만들지 못했습니다: {1}", {p.path}));
        case kInspectFailed:
            return OnDisk(p, Fill("파일을 살펴보지 못했습니다: {1}", {p.path}));
        case kWriteFailed:
            return OnDisk(p, Fill("파일에 쓰지 못했습니다: {1}", {p.path}));
        case kEmptyingFailed:
            return OnDisk(p, Fill("파일을 비우지 못했습니다: {1}", {p.path}));
        case kKeepFailed:
            return OnDisk(p, Fill("이어 받는 데 필요한 정보를 적지 못했습니다: {1}", {p.path}));
        case kRenameFailed:
            return OnDisk(p, Fill("파일 이름을 바꾸지 못했습니다: {1}", {p.path}));
        case kNotAFileThere:
            return Fill("같은 이름으로 일반 파일이 아닌 것이 있어 저장하지 않았습니다: {1}",
                        {p.path});
        case kPartBusy:
            return Fill("다른 저장이 이미 이 파일을 받고 있어 건너뜁니다: {1}", {p.path});
        case kPartNotOurs:
            return Fill(
                "다른 사용자의 파일이거나 다른 이름으로도 연결된 파일이어서 이어 받지 "
                "않았습니다: {1}",
                {p.path});
        case kPartNotAFile:
            return Fill("일반 파일이 아니어서 쓰지 않았습니다: {1}", {p.path});
        case kNoFreeName:
            return Fill("저장할 이름을 찾지 못했습니다: {1}", {p.path});
        case kPartNameLost:
            return Fill("받는 동안 다른 파일이 그 이름을 차지해 저장하지 않았습니다: {1}",
                        {p.path});
        case kNameTaken:
            return Fill("받는 동안 같은 이름의 파일이 생겼습니다: {1}", {p.path});
        case kSizeMismatch:
            return Fill("파일의 크기({1}바이트)가 받은 길이({2}바이트)와 다릅니다: {3}",
                        {Count(p.actual), Count(p.expected), p.path});
    }
    return {};
}

}  // namespace

std::string SaveProblemText(const SaveProblem& problem) {
    std::string text = Sentence(problem);
    if (problem.retried >= 0) {
        text = Fill("{1} ({2}번 다시 시도함)", {text, Count(problem.retried)});
    }
    return text;
}

std::string RetryNote(int retry, const SaveProblem& problem) {
    return Fill("다시 시도 {1}: {2}", {Count(retry), SaveProblemText(problem)});
}

}  // namespace zintra
