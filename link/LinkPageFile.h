// The page file "click.html" in the working directory: written whole or not at all, named for the
// user the way the user knows its folder, and handed to the desktop to open.
#pragma once

#include <string>

#include "link/DownloadCommand.h"
#include "platform/AtomicFile.h"

namespace zintra {

inline constexpr char kLinkPageName[] = "click.html";

// The working directory as the file system names it (raw bytes, any length); empty when the
// directory cannot be read, for instance after it was removed.
std::string CurrentDirectoryBytes(platform::FileCalls& calls = platform::SystemFileCalls());

// The path of click.html in the working directory, as the system names it (the bytes the desktop
// is given to open); empty when the directory cannot be read.
std::string LinkPagePath(platform::FileCalls& calls = platform::SystemFileCalls());

class LinkPageFileWriter final : public LinkPageWriter {
public:
    // Notes where the working directory is, so that a message can still name it after it has
    // been removed.
    explicit LinkPageFileWriter(platform::FileCalls& calls = platform::SystemFileCalls());

    // Replaces the entry click.html of the working directory atomically, whatever it is (a link
    // is replaced, not followed): a reader sees the old page or the new one, never a part, and a
    // failed write leaves the old page and no temporary file. A written page costs no look at
    // where the folder is: that is worked out only for a message.
    PageWriteResult WriteLinkPage(const Text& linkText) override;

    ShownPath PagePath() override;

private:
    ShownPath ShownPagePath(const platform::DirectoryHandle& directory);
    std::string UserDirectoryPath(const platform::FileStatus& directory);

    platform::FileCalls& calls_;
    std::string lastKnownDirectory_;  // as the user knows it
};

class DesktopLinkPageOpener final : public LinkPageOpener {
public:
    bool OpenLinkPage() override;
};

}  // namespace zintra
