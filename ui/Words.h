// The program's words for what the layers below it report as values: a press of Download, an
// address that is no link-tag address, and the few words the platform shows of its own. The
// window, the command line and the window's save all speak through here, so a text is written
// once.
#pragma once

#include "link/AddressConversion.h"
#include "link/DownloadCommand.h"

namespace zintra {

inline constexpr char16_t kMsgEmpty[] = u"빈칸입니다. 주소를 입력해주세요.";
inline constexpr char16_t kMsgNotLinkTag[] = u"주소를 제대로 입력하지 않으셨습니다.";
// Added to the page's path when the working directory no longer exists.
inline constexpr char16_t kDirectoryRemoved[] = u" (작업 폴더가 삭제되었습니다)";
inline constexpr char16_t kOkText[] = u"확인";
inline constexpr char16_t kCancelText[] = u"취소";

// What is wrong with an address of that kind; empty for a link-tag address.
Text AddressKindMessage(AddressKind kind);

// The page's path as a message names it; what comes from outside (a folder's name) is escaped.
Text ShownPathText(const ShownPath& where);

// The lines of a message are its own: a line break or an escape sequence in a folder's name or in
// the system's reason is shown, not obeyed.
Text PageNotWrittenMessage(const PageWriteResult& result);
Text PageNotOpenedMessage(const ShownPath& where);

// What the user is told of a press; empty when there is nothing to tell.
Text DownloadMessage(const DownloadReport& report);

// Hands the platform the words it shows of its own (message box buttons, Cancel, the system
// menu's Minimize and Close).
void GivePlatformItsWords();

}  // namespace zintra
