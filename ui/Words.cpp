#include "ui/Words.h"

#include "link/EscapeText.h"
#include "platform/SystemWords.h"

namespace zintra {

Text AddressKindMessage(AddressKind kind) {
    switch (kind) {
        case AddressKind::Empty:
            return kMsgEmpty;
        case AddressKind::NotLinkTag:
            return kMsgNotLinkTag;
        case AddressKind::LinkTag:
            break;
    }
    return {};
}

Text ShownPathText(const ShownPath& where) {
    return EscapeText(where.path) + (where.directoryRemoved ? Text(kDirectoryRemoved) : Text());
}

Text PageNotWrittenMessage(const PageWriteResult& result) {
    return u"링크 페이지를 저장하지 못했습니다.\n경로: " + ShownPathText(result.where) +
           u"\n이유: " + EscapeText(result.reason);
}

Text PageNotOpenedMessage(const ShownPath& where) {
    return u"링크 페이지를 열지 못했습니다. 브라우저에서 직접 열어주세요.\n경로: " +
           ShownPathText(where);
}

Text DownloadMessage(const DownloadReport& report) {
    switch (report.outcome) {
        case DownloadOutcome::Empty:
            return AddressKindMessage(AddressKind::Empty);
        case DownloadOutcome::NotLinkTag:
            return AddressKindMessage(AddressKind::NotLinkTag);
        case DownloadOutcome::PageNotWritten:
            return PageNotWrittenMessage({false, report.page, report.reason});
        case DownloadOutcome::PageNotOpened:
            return PageNotOpenedMessage(report.page);
        case DownloadOutcome::PageOpened:
            break;
    }
    return {};
}

void GivePlatformItsWords() {
    platform::SetSystemWords({.ok = kOkText,
                              .yes = u"예",
                              .no = u"아니요",
                              .cancel = kCancelText,
                              .minimize = u"최소화(&N)",
                              .close = u"닫기(&C)"});
}

}  // namespace zintra
