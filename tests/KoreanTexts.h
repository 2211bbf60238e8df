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
};

class SpeakKorean : public ::testing::Environment {
public:
    void SetUp() override { SpeakLanguage("ko"); }
};

inline ::testing::Environment* const kSpeakKorean =
    ::testing::AddGlobalTestEnvironment(new SpeakKorean);

}  // namespace zintra::korean
