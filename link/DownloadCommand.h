// What one press of the Download button does, written against small interfaces so that the
// same steps run behind the real window, behind the command line and behind test fakes.
#pragma once

#include "link/TextOps.h"

namespace zintra {

// The address box and the message box of whoever runs the command.
class DownloadUi {
public:
    virtual ~DownloadUi() = default;
    virtual Text ReadAddress() = 0;
    virtual void ShowMessage(const Text& message) = 0;  // returns once the user has seen it
    virtual void SetAddress(const Text& text) = 0;
};

struct PageWriteResult {
    bool written = false;
    Text path;    // where the page was meant to be, for the user; empty when written
    Text reason;  // why it could not be written; empty when written
};

class LinkPageWriter {
public:
    virtual ~LinkPageWriter() = default;
    virtual PageWriteResult WriteLinkPage(const Text& linkText) = 0;
    // Where the page is, for the user; asked only when a message names it.
    virtual Text PagePath() = 0;
};

class LinkPageOpener {
public:
    virtual ~LinkPageOpener() = default;
    // False when the desktop could not be asked to open the page.
    virtual bool OpenLinkPage() = 0;
};

enum class DownloadOutcome { Empty, NotLinkTag, PageNotWritten, PageNotOpened, PageOpened };

inline constexpr char16_t kMsgEmpty[] = u"빈칸입니다. 주소를 입력해주세요.";
inline constexpr char16_t kMsgNotLinkTag[] = u"주소를 제대로 입력하지 않으셨습니다.";
Text PageNotWrittenMessage(const PageWriteResult& result);
Text PageNotOpenedMessage(const Text& path);

// Reads the box, checks and converts the address, writes and opens the page (or tells the user
// why not) and always ends with the box emptied.
DownloadOutcome OnBnClickedDownload(DownloadUi& ui, LinkPageWriter& writer, LinkPageOpener& opener);

}  // namespace zintra
