#include "link/LinkPageFile.h"

#include "link/Utf8.h"

namespace zintra {

std::string CurrentDirectoryBytes(platform::FileCalls& calls) {
    std::string directory;
    return platform::CurrentDirectory(directory, calls) == 0 ? directory : std::string();
}

namespace {

std::string LinkPagePathBytes(std::string directory) {
    // At the root of a drive (C:\ on Windows) or of the file system (/) it is there already.
    if (!directory.ends_with(platform::kPathSeparator)) {
        directory += platform::kPathSeparator;
    }
    return directory + kLinkPageName;
}

Text ForDisplay(const std::string& pathBytes) {
    return Utf8ToWide(pathBytes);
}

// The system's words for its error code, in the user's language where the system has them.
Text SystemReason(platform::SystemError error) {
    return Utf8ToWide(platform::SystemErrorText(error));
}

}  // namespace

std::string LinkPagePath(platform::FileCalls& calls) {
    const std::string directory = CurrentDirectoryBytes(calls);
    return directory.empty() ? std::string() : LinkPagePathBytes(directory);
}

LinkPageFileWriter::LinkPageFileWriter(platform::FileCalls& calls) : calls_(calls) {
    const platform::DirectoryHandle directory(".");
    ShownPagePath(directory);
}

// The directory's path as the user knows it: the shell's name when it still names this very
// directory (the user went there by it, links and all), else the system's.
std::string LinkPageFileWriter::UserDirectoryPath(const platform::FileStatus& directory) {
    const std::string shell = platform::ShellDirectory();
    platform::FileStatus named;
    if (!shell.empty() && platform::StatusOfPath(shell, named, calls_) == 0 &&
        named.device == directory.device && named.inode == directory.inode) {
        return shell;
    }
    return CurrentDirectoryBytes(calls_);
}

ShownPath LinkPageFileWriter::ShownPagePath(const platform::DirectoryHandle& directory) {
    platform::FileStatus status;
    const bool found = directory.valid() && platform::StatusOf(directory, status, calls_) == 0;
    const bool removed = found && status.links == 0;
    if (found && !removed) {
        const std::string path = UserDirectoryPath(status);
        if (!path.empty()) {
            lastKnownDirectory_ = path;
            return ForDisplay(LinkPagePathBytes(path));
        }
    }
    // A directory that is gone has no path any more; the one it had is what the user knows.
    const std::string last =
        lastKnownDirectory_.empty() ? platform::ShellDirectory() : lastKnownDirectory_;
    return {last.empty() ? Text(u"click.html") : ForDisplay(LinkPagePathBytes(last)), removed};
}

ShownPath LinkPageFileWriter::PagePath() {
    const platform::DirectoryHandle directory(".");
    return ShownPagePath(directory);
}

PageWriteResult LinkPageFileWriter::WriteLinkPage(const Text& linkText) {
    // Everything below reaches the directory through this one handle: if the directory is
    // renamed or another one takes its name meanwhile, the page still lands where the user is.
    const platform::DirectoryHandle directory(".");
    if (!directory.valid()) {
        return {false, ShownPagePath(directory), SystemReason(directory.error())};
    }
    const platform::SystemError error =
        platform::ReplaceFileAt(directory, kLinkPageName, WideToUtf8(linkText), calls_);
    if (error != 0) {
        return {false, ShownPagePath(directory), SystemReason(error)};
    }
    return {true, {}, {}};
}

}  // namespace zintra
