// The program's Korean texts, word for word, as the tests expect them; a test program that
// includes this speaks Korean from its first test on, whatever the machine's locale.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "ui/Catalogue.h"

namespace zintra::korean {

inline constexpr char16_t kMsgEmpty[] = u"빈칸입니다. 주소를 입력해주세요.";
inline constexpr char16_t kMsgNotLinkTag[] = u"주소를 제대로 입력하지 않으셨습니다.";
inline constexpr char16_t kDirectoryRemoved[] = u" (작업 폴더가 삭제되었습니다)";

// Every entry of the catalogue in Korean.
inline constexpr std::pair<Word, std::string_view> kEntries[] = {
    {Word::kDownloadButton, "다운로드"},
    {Word::kAddressName, "주소"},
    {Word::kAddressDescription, "음성 댓글 링크태그 페이지의 주소를 붙여 넣으세요"},
    {Word::kDownloadDescription, "주소에서 녹음 파일의 링크 페이지를 만들어 브라우저로 엽니다"},
    {Word::kAddressEmpty, "빈칸입니다. 주소를 입력해주세요."},
    {Word::kAddressNotLinkTag, "주소를 제대로 입력하지 않으셨습니다."},
    {Word::kPageNotWritten, "링크 페이지를 저장하지 못했습니다.\n경로: {1}\n이유: {2}"},
    {Word::kPageNotOpened,
     "링크 페이지를 열지 못했습니다. 브라우저에서 직접 열어주세요.\n경로: {1}"},
    {Word::kWorkingFolderRemoved, " (작업 폴더가 삭제되었습니다)"},
    {Word::kAboutMenu, "zintra 정보(&A)..."},
    {Word::kSaveRecordingMenu, "녹음 파일 저장(&S)..."},
    {Word::kMinimizeMenu, "최소화(&N)"},
    {Word::kCloseMenu, "닫기(&C)"},
    {Word::kAboutTitle, "zintra 정보"},
    {Word::kAboutVersion, "zintra, 버전 1.0"},
    {Word::kAboutNotice, "© 2026 zintra 개발팀"},
    {Word::kOkButton, "확인"},
    {Word::kCancelButton, "취소"},
    {Word::kYesButton, "예"},
    {Word::kNoButton, "아니요"},
    {Word::kSaveFolderTitle, "녹음 파일을 저장할 폴더"},
    {Word::kReplaceQuestion, "같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?\n파일: {1}"},
    {Word::kSaveProgressTitle, "녹음 파일 저장"},
    {Word::kSaveProgressText, "녹음 파일을 받고 있습니다.\n{1}\n{2}"},
    {Word::kSaveRetrying, "다시 시도하는 중: {1}"},
    {Word::kRecordingSaved, "녹음 파일을 저장했습니다.\n파일: {1}"},
    {Word::kRecordingAlreadySaved, "같은 이름의 파일이 이미 있어 저장하지 않았습니다.\n파일: {1}"},
    {Word::kRecordingNotSaved, "녹음 파일을 저장하지 못했습니다.\n파일: {1}\n이유: {2}"},
    {Word::kSaveHttpStatus, "서버가 HTTP {1}(으)로 답했습니다"},
    {Word::kSaveHttpStatusPhrase, "서버가 HTTP {1} {2}(으)로 답했습니다"},
    {Word::kSaveNotARecording, "서버가 녹음 파일 대신 {1} 문서를 보냈습니다"},
    {Word::kSaveEmptyFile, "서버가 빈 파일을 보냈습니다"},
    {Word::kSaveEmptyPiece, "서버가 빈 부분을 보냈습니다"},
    {Word::kSaveOtherPiece, "서버가 요청과 다른 부분을 보냈습니다"},
    {Word::kSaveRecordingChanged, "서버의 녹음 파일이 그 사이에 바뀌었습니다"},
    {Word::kSaveVersionUnknown, "서버의 녹음 파일이 그 사이에 바뀌지 않았는지 알 수 없습니다"},
    {Word::kSaveLengthsDisagree, "서버가 알린 길이가 서로 다릅니다({1}바이트, 그 뒤 {2}바이트)"},
    {Word::kSavePieceLengthDisagrees,
     "서버가 알린 길이가 서로 다릅니다({1}바이트, 그 부분은 {2}바이트)"},
    {Word::kSaveLongerThanAnnounced, "받은 길이가 서버가 알린 길이보다 깁니다({1}바이트)"},
    {Word::kSaveShorterThanAnnounced,
     "받은 길이가 서버가 알린 길이와 다릅니다({1}바이트 중 {2}바이트)"},
    {Word::kSaveTooBig, "녹음 파일이 너무 큽니다({1}, 최대 {2})"},
    {Word::kSaveGrewTooBig, "녹음 파일이 너무 큽니다({1}를 넘었습니다)"},
    {Word::kSaveNoRoom, "디스크가 가득 찼습니다: 남은 {1}를 받을 자리가 {2}밖에 없습니다"},
    {Word::kSaveNoRoomWithOthers,
     "디스크가 가득 찼습니다: 남은 {1}를 받을 자리가 {2}밖에 없습니다(함께 받고 있는 파일들이 "
     "{3}를 더 받습니다)"},
    {Word::kSaveRedirectScheme, "http나 https가 아닌 주소로 넘기려 해서 따르지 않았습니다: {1}"},
    {Word::kSaveTooManyRedirects, "다른 주소로 넘기기가 {1}번을 넘었습니다"},
    {Word::kSaveNoHttpClient, "녹음 파일을 받는 모듈을 불러오지 못했습니다: {1}"},
    {Word::kSaveConnectFailed, "연결하지 못했습니다: {1}"},
    {Word::kSaveFramingBroken, "서버가 보낸 데이터의 형식이 깨졌습니다"},
    {Word::kSaveFramingBrokenDetail, "서버가 보낸 데이터의 형식이 깨졌습니다: {1}"},
    {Word::kSaveConnectionDropped, "연결에 문제가 생겼습니다: {1}"},
    {Word::kSaveConnectionDroppedHeld,
     "연결에 문제가 생겼습니다: {1} ({2}바이트 중 {3}바이트를 받음)"},
    {Word::kSaveClosedUnanswered, "연결에 문제가 생겼습니다: 서버가 답하지 않고 연결을 닫았습니다"},
    {Word::kSaveStalled, "{1}초 동안 받은 데이터가 없습니다(시간 초과)"},
    {Word::kSaveCreateFailed, "파일을 만들지 못했습니다: {1}"},
    {Word::kSaveInspectFailed, "파일을 살펴보지 못했습니다: {1}"},
    {Word::kSaveWriteFailed, "파일에 쓰지 못했습니다: {1}"},
    {Word::kSaveEmptyingFailed, "파일을 비우지 못했습니다: {1}"},
    {Word::kSaveKeepFailed, "이어 받는 데 필요한 정보를 적지 못했습니다: {1}"},
    {Word::kSaveRenameFailed, "파일 이름을 바꾸지 못했습니다: {1}"},
    {Word::kSaveDiskFull, "디스크가 가득 찼습니다. {1} ({2})"},
    {Word::kSaveHeldForLater, "{1}; 받아 둔 {2}는 다음에 이어 받도록 남겨 둡니다"},
    {Word::kSaveNotAFileThere, "같은 이름으로 일반 파일이 아닌 것이 있어 저장하지 않았습니다: {1}"},
    {Word::kSavePartBusy, "다른 저장이 이미 이 파일을 받고 있어 건너뜁니다: {1}"},
    {Word::kSavePartNotOurs,
     "다른 사용자의 파일이거나 다른 이름으로도 연결된 파일이어서 이어 받지 않았습니다: {1}"},
    {Word::kSavePartNotAFile, "일반 파일이 아니어서 쓰지 않았습니다: {1}"},
    {Word::kSaveNoFreeName, "저장할 이름을 찾지 못했습니다: {1}"},
    {Word::kSavePartNameLost, "받는 동안 다른 파일이 그 이름을 차지해 저장하지 않았습니다: {1}"},
    {Word::kSaveNameTaken, "받는 동안 같은 이름의 파일이 생겼습니다: {1}"},
    {Word::kSaveSizeMismatch, "파일의 크기({1}바이트)가 받은 길이({2}바이트)와 다릅니다: {3}"},
    {Word::kSaveRetriedAndFailed, "{1} ({2}번 다시 시도함)"},
    {Word::kSaveRetryNote, "다시 시도 {1}: {2}"},
};

class SpeakKorean : public ::testing::Environment {
public:
    void SetUp() override { SpeakLanguage("ko"); }
};

inline ::testing::Environment* const kSpeakKorean =
    ::testing::AddGlobalTestEnvironment(new SpeakKorean);

}  // namespace zintra::korean
