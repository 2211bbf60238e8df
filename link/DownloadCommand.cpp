#include "link/DownloadCommand.h"

#include "link/AddressConversion.h"

namespace zintra {

namespace {

DownloadOutcome Convert(const Text& address, DownloadUi& ui, LinkPageWriter& writer,
                        LinkPageOpener& opener) {
    switch (ClassifyAddress(address)) {
        case AddressKind::Empty:
            ui.Tell({DownloadOutcome::Empty, {}, {}});
            return DownloadOutcome::Empty;
        case AddressKind::NotLinkTag:
            ui.Tell({DownloadOutcome::NotLinkTag, {}, {}});
            return DownloadOutcome::NotLinkTag;
        case AddressKind::LinkTag:
            break;
    }
    const PageWriteResult page = writer.WriteLinkPage(LinkTextForAddress(address));
    // An unwritten page is never opened: the file there may still hold the previous recording's
    // link, and showing it would pass that off as this one.
    if (!page.written) {
        ui.Tell({DownloadOutcome::PageNotWritten, page.where, page.reason});
        return DownloadOutcome::PageNotWritten;
    }
    if (!opener.OpenLinkPage()) {
        ui.Tell({DownloadOutcome::PageNotOpened, writer.PagePath(), {}});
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
