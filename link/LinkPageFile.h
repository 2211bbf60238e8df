// The page file "click.html" in the working directory: written whole or not at all, and handed
// to the desktop to open.
#pragma once

#include <QByteArray>
#include <QUrl>

#include "link/DownloadCommand.h"
#include "platform/AtomicFile.h"

namespace zintra {

inline constexpr char kLinkPageName[] = "click.html";

// Added to the page's path in messages when the working directory no longer exists.
inline constexpr char16_t kDirectoryRemoved[] = u" (작업 폴더가 삭제되었습니다)";

// The working directory as the file system names it (raw bytes, any length); empty when the
// directory cannot be read, for instance after it was removed.
QByteArray CurrentDirectoryBytes();

// file:// address of click.html in the working directory, built from the raw bytes of the
// directory name so that a name that is not valid UTF-8 still reaches the opener unchanged.
QUrl LinkPageUrl();

class LinkPageFileWriter final : public LinkPageWriter {
public:
    // Notes where the working directory is, so that a message can still name it after it has
    // been removed.
    explicit LinkPageFileWriter(platform::FileCalls& calls = platform::SystemFileCalls());

    // Replaces the entry click.html of the working directory atomically, whatever it is (a link
    // is replaced, not followed): a reader sees the old page or the new one, never a part, and a
    // failed write leaves the old page and no temporary file.
    PageWriteResult WriteLinkPage(const Text& linkText) override;

private:
    Text ShownPagePath(int directory);

    platform::FileCalls& calls_;
    QByteArray lastKnownDirectory_;  // as the user knows it
};

class DesktopLinkPageOpener final : public LinkPageOpener {
public:
    bool OpenLinkPage() override;
};

}  // namespace zintra
