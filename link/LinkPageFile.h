// The page file "click.html" in the working directory: written whole or not at all, and handed
// to the desktop to open.
#pragma once

#include <QByteArray>
#include <QUrl>

#include "link/DownloadCommand.h"

namespace zintra {

inline constexpr char kLinkPageName[] = "click.html";

// The working directory as the file system names it (raw bytes, any length); empty when the
// directory cannot be read, for instance after it was removed.
QByteArray CurrentDirectoryBytes();

// file:// address of click.html in the working directory, built from the raw bytes of the
// directory name so that a name that is not valid UTF-8 still reaches the opener unchanged.
QUrl LinkPageUrl();

class LinkPageFileWriter final : public LinkPageWriter {
public:
    // Replaces click.html atomically: a reader sees the old page or the new one, never a part,
    // and a failed write leaves the old page and no temporary file.
    PageWriteResult WriteLinkPage(const Text& linkText) override;
};

class DesktopLinkPageOpener final : public LinkPageOpener {
public:
    bool OpenLinkPage() override;
};

}  // namespace zintra
