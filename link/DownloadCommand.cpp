#include "link/DownloadCommand.h"

#include "link/AddressConversion.h"
#include "link/EscapeText.h"

namespace zintra {

// The lines of a message are its own; a line break or an escape sequence in a folder's name is
// shown, not obeyed.
Text PageNotWrittenMessage(const PageWriteResult& result) {
    return u"링크 페이지를 저장하지 못했습니다.\n경로: " + EscapeText(result.path) + u"\n이유: " +
           EscapeText(result.reason);
}

Text PageNotOpenedMessage(const Text& path) {
    return u"링크 페이지를 열지 못했습니다. 브라우저에서 직접 열어주세요.\n경로: " +
           EscapeText(path);
}

namespace {

DownloadOutcome Convert(const Text& address, DownloadUi& ui, LinkPageWriter& writer,
                        LinkPageOpener& opener) {
    switch (ClassifyAddress(address)) {
        case AddressKind::Empty:
            ui.ShowMessage(kMsgEmpty);
            return DownloadOutcome::Empty;
        case AddressKind::NotLinkTag:
            ui.ShowMessage(kMsgNotLinkTag);
            return DownloadOutcome::NotLinkTag;
        case AddressKind::LinkTag:
            break;
    }
    const PageWriteResult page = writer.WriteLinkPage(LinkTextForAddress(address));
    // An unwritten page is never opened: the file there may still hold the previous recording's
    // link, and showing it would pass that off as this one.
    if (!page.written) {
        ui.ShowMessage(PageNotWrittenMessage(page));
        return DownloadOutcome::PageNotWritten;
    }
    if (!opener.OpenLinkPage()) {
        ui.ShowMessage(PageNotOpenedMessage(writer.PagePath()));
        return DownloadOutcome::PageNotOpened;
    }
    return DownloadOutcome::PageOpened;
}

}  // namespace

DownloadOutcome OnBnClickedDownload(DownloadUi& ui, LinkPageWriter& writer,
                                    LinkPageOpener& opener) {
    const DownloadOutcome outcome = Convert(ui.ReadAddress(), ui, writer, opener);
    ui.SetAddress(u"");
    return outcome;
}

}  // namespace zintra
