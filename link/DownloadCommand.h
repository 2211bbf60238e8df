// What one press of the Download button does, written against small interfaces so that the
// same steps run behind the real window, behind the command line and behind test fakes.
#pragma once

#include <utility>

#include "link/TextOps.h"

namespace zintra {

enum class DownloadOutcome { Empty, NotLinkTag, PageNotWritten, PageNotOpened, PageOpened };

// Where the page is, as the user knows its folder, and whether that folder has been removed since
// (its path is then the one it had).
struct ShownPath {
    // A plain path converts: most are of a folder that is still there.
    ShownPath(Text shown = {}, bool removed = false)
        : path(std::move(shown)), directoryRemoved(removed) {}
    bool operator==(const ShownPath&) const = default;

    Text path;
    bool directoryRemoved;
};

struct PageWriteResult {
    bool written = false;
    ShownPath where;  // where the page was meant to be; empty when written
    Text reason;      // why it could not be written, in the system's words; empty when written
};

// What a press has to tell the user: what happened, and where and why. The words are those of
// the layer that shows it.
struct DownloadReport {
    DownloadOutcome outcome = DownloadOutcome::PageOpened;
    ShownPath page;  // PageNotWritten, PageNotOpened
    Text reason;     // PageNotWritten
};

// The address box and the message box of whoever runs the command.
class DownloadUi {
public:
    virtual ~DownloadUi() = default;
    virtual Text ReadAddress() = 0;
    virtual void Tell(const DownloadReport& report) = 0;  // returns once the user has seen it
    virtual void SetAddress(const Text& text) = 0;
};

class LinkPageWriter {
public:
    virtual ~LinkPageWriter() = default;
    virtual PageWriteResult WriteLinkPage(const Text& linkText) = 0;
    // Where the page is, for the user; asked only when a message names it.
    virtual ShownPath PagePath() = 0;
};

class LinkPageOpener {
public:
    virtual ~LinkPageOpener() = default;
    // False when the desktop could not be asked to open the page.
    virtual bool OpenLinkPage() = 0;
};

// Reads the box, checks and converts the address, writes and opens the page (or tells the user
// why not) and always ends with the box emptied.
DownloadOutcome OnBnClickedDownload(DownloadUi& ui, LinkPageWriter& writer, LinkPageOpener& opener);

}  // namespace zintra
