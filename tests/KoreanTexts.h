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
    {Word::kHelpUsage, "사용법: {1} [옵션] [ADDRESS]"},
    {Word::kHelpIntro,
     "ADDRESS로 준 음성 댓글 링크태그 주소에서 녹음 파일로 가는 링크 하나가 든 "
     "페이지 click.html을 작업 디렉터리에 만들고 브라우저로 엽니다. ADDRESS가 없으면 창을 "
     "엽니다."},
    {Word::kOptionsHeading, "옵션:"},
    {Word::kArgumentsHeading, "인수:\n  ADDRESS  사이트에서 복사한 음성 댓글 링크태그 주소."},
    {Word::kOptionDefault, "(기본값: {1})"},
    {Word::kHelpOption, "옵션과 종료 상태를 보여 줍니다."},
    {Word::kVersionOption, "버전을 보여 줍니다."},
    {Word::kCompletionOption, "SHELL(bash 또는 zsh)의 자동 완성 스크립트를 표준 출력에 씁니다."},
    {Word::kNoOpenOption, "페이지를 만들기만 하고 열지 않습니다."},
    {Word::kPrintOption,
     "페이지를 만들지 않고 녹음 파일의 주소를 표준 출력에 씁니다. ADDRESS 자리에 -를 주면 표준 "
     "입력의 주소 한 줄마다 한 줄씩 씁니다."},
    {Word::kSaveOption,
     "페이지 대신 녹음 파일을 저장합니다. ADDRESS는 여러 개 줄 수 있고, -는 표준 입력에서 한 줄에 "
     "주소 하나씩 읽습니다."},
    {Word::kOutputDirOption, "--save: 저장할 폴더(없으면 만듭니다). 기본값은 작업 디렉터리입니다."},
    {Word::kInputFileOption, "--save: FILE에서 한 줄에 주소 하나씩 읽습니다(-는 표준 입력)."},
    {Word::kJobsOption, "--save: 한 번에 받을 녹음 파일 수, 1부터 {1}까지."},
    {Word::kForceOption, "--save: 이미 저장된 녹음 파일을 건너뛰지 않고 새로 받아 바꿉니다."},
    {Word::kQuietOption,
     "--save: 오류 말고는 아무것도 쓰지 않습니다(진행 상황, 결과 줄, 요약 없음)."},
    {Word::kVerboseOption,
     "--save: 무엇을 요청하고 받았는지, 언제 왜 다시 시도하는지 표준 오류에 자세히 씁니다."},
    {Word::kRetriesOption,
     "--save: 연결이 끊기거나 멈추거나 서버 오류가 났을 때 다시 시도하는 횟수, 0부터 {1}까지."},
    {Word::kRetryPauseOption,
     "--save: 첫 재시도 전에 기다리는 초. 재시도할 때마다 두 배가 됩니다."},
    {Word::kTimeoutOption,
     "--save: 데이터가 오지 않은 채 이 초만큼 지나면 전송이 멈춘 것으로 봅니다."},
    {Word::kMaxSizeOption,
     "--save: 받을 녹음 파일의 최대 크기. 바이트 수, 또는 K, M, G(KiB, MiB, GiB)를 붙여 씁니다."},
    {Word::kSeeHelp, "{1} (--help 참고)"},
    {Word::kUnknownOption, "알 수 없는 옵션 '{1}'"},
    {Word::kUnknownOptions, "알 수 없는 옵션: {1}"},
    {Word::kMissingValue, "'{1}' 뒤에 값이 없습니다"},
    {Word::kUnexpectedValue, "'{1}' 옵션은 값을 받지 않습니다"},
    {Word::kGoesWithSave, "{1} 옵션은 --save와 함께 써야 합니다"},
    {Word::kNotTogether, "{1} 옵션과 {2} 옵션은 함께 쓸 수 없습니다"},
    {Word::kNumberRange, "{1} 옵션에는 {2}부터 {3}까지의 수를 주세요"},
    {Word::kSecondsRange, "{1} 옵션에는 {2}부터 {3}까지의 초를 주세요"},
    {Word::kSecondsAboveZero, "{1} 옵션에는 0보다 크고 {2} 이하인 초를 주세요"},
    {Word::kSizeAboveZero,
     "{1} 옵션에는 0보다 큰 크기를 바이트 수로, 또는 K, M, G(KiB, MiB, GiB)를 붙여 주세요"},
    {Word::kFolderNeeded, "{1} 옵션에는 폴더를 주세요"},
    {Word::kFileNeeded, "{1} 옵션에는 파일을 주세요"},
    {Word::kShellNeeded, "{1} 옵션에는 bash나 zsh를 주세요"},
    {Word::kSaveNeedsAddress, "--save에는 ADDRESS나 -, 또는 --input-file을 주세요"},
    {Word::kAddressNeeded, "ADDRESS를 주세요"},
    {Word::kOneAddress, "ADDRESS는 한 번에 하나만 받습니다"},
    {Word::kInputLine, "표준 입력 {1}번째 줄: "},
    {Word::kFileLine, "{1} {2}번째 줄: "},
    {Word::kSavedLine, "저장했습니다: {1} ({2})"},
    {Word::kSkippedLine, "이미 저장되어 있어 건너뜁니다: {1}"},
    {Word::kFailedLine, "저장하지 못했습니다: {1}"},
    {Word::kSaveSummary, "저장 {1}, 건너뜀 {2}, 실패 {3}"},
    {Word::kBadAddressCount, ", 잘못된 주소 {1}"},
    {Word::kRetryNote, "다시 시도 {1}: {2}"},
    {Word::kFolderNotMade, "폴더를 만들지 못했습니다: {1} ({2})"},
    {Word::kTimeLeft, "남은 시간 {1}"},
    {Word::kOutputNotWritten, "표준 출력에 쓰지 못했습니다.\n이유: {1}"},
    {Word::kInputFileNotRead, "주소 파일을 읽지 못했습니다: {1}\n이유: {2}"},
    {Word::kAskingLine, "요청합니다: {1} → {2}"},
    {Word::kExitHeading, "종료 상태:"},
    {Word::kExitDone,
     "완료: 페이지를 만들었거나(--no-open이 아니면 열었거나), 주소나 도움말을 출력했거나, 모든 "
     "녹음 파일을 저장했거나 이미 있었습니다"},
    {Word::kExitNoWindow, "창을 열 수 없습니다(디스플레이 없음)"},
    {Word::kExitBadAddress, "주소가 비어 있거나 링크태그 주소가 아닙니다"},
    {Word::kExitNotWritten, "페이지를 저장하지 못했습니다"},
    {Word::kExitNotOpened, "페이지를 저장했지만 열지 못했습니다"},
    {Word::kExitSaveFailed, "--save: 저장하지 못한 녹음 파일이 있습니다"},
    {Word::kExitUsage, "명령줄을 이해하지 못했습니다"},
    {Word::kExitNoInput, "--input-file: 주소 파일을 읽지 못했습니다"},
    {Word::kExitOutputError,
     "표준 출력에 쓰지 못했습니다(--print, --help, --version, --completion)"},
    {Word::kCannotOpenWindow, "창을 열 수 없습니다: {1}"},
    {Word::kNoDisplay, "디스플레이가 없습니다(DISPLAY와 WAYLAND_DISPLAY가 설정되어 있지 않음)"},
    {Word::kAnsweredLine, "{1}: 응답 HTTP {2} {3}"},
};

class SpeakKorean : public ::testing::Environment {
public:
    void SetUp() override { SpeakLanguage("ko"); }
};

inline ::testing::Environment* const kSpeakKorean =
    ::testing::AddGlobalTestEnvironment(new SpeakKorean);

}  // namespace zintra::korean
