#include "link/LinkPageFile.h"

#include <cstring>

#include "link/Utf8.h"

namespace zintra {

std::string CurrentDirectoryBytes(platform::FileCalls& calls) {
    std::string directory;
    return platform::CurrentDirectory(directory, calls) == 0 ? directory : std::string();
}

std::string FileUrl(std::string_view pathBytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    url.reserve(url.size() + pathBytes.size());
    for (const char c : pathBytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                          byte == '_' || byte == '~' || byte == '/';
        if (kept) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0xF];
        }
    }
    return url;
}

namespace {

std::string LinkPagePathBytes(std::string directory) {
    if (!directory.ends_with('/')) {
        directory += '/';
    }
    return directory + kLinkPageName;
}

Text ForDisplay(const std::string& pathBytes) {
    return Utf8ToWide(pathBytes);
}

// The system's words for an errno, in the user's language where the system has it.
Text SystemReason(int error) {
    return Utf8ToWide(std::strerror(error));
}

}  // namespace

std::string LinkPageUrl(platform::FileCalls& calls) {
    const std::string directory = CurrentDirectoryBytes(calls);
    return directory.empty() ? std::string() : FileUrl(LinkPagePathBytes(directory));
}

LinkPageFileWriter::LinkPageFileWriter(platform::FileCalls& calls) : calls_(calls) {
    const platform::DirectoryHandle directory(".");
    ShownPagePath(directory.fd());
}

// The directory's path as the user knows it: the shell's name when it still names this very
// directory (the user went there by it, links and all), else the system's.
std::string LinkPageFileWriter::UserDirectoryPath(const platform::FileStatus& directory) {
    const std::string shell = platform::ShellDirectory();
    platform::FileStatus named;
    if (!shell.empty() && calls_.Stat(shell, named) == 0 && named.device == directory.device &&
        named.inode == directory.inode) {
        return shell;
    }
    return CurrentDirectoryBytes(calls_);
}

Text LinkPageFileWriter::ShownPagePath(int directory) {
    platform::FileStatus status;
    const bool found = calls_.Fstat(directory, status) == 0;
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
    Text shown = last.empty() ? Text(u"click.html") : ForDisplay(LinkPagePathBytes(last));
    if (removed) {
        shown += kDirectoryRemoved;
    }
    return shown;
}

Text LinkPageFileWriter::PagePath() {
    const platform::DirectoryHandle directory(".");
    return ShownPagePath(directory.fd());
}

PageWriteResult LinkPageFileWriter::WriteLinkPage(const Text& linkText) {
    // Everything below reaches the directory through this one descriptor: if the directory is
    // renamed or another one takes its name meanwhile, the page still lands where the user is.
    const platform::DirectoryHandle directory(".");
    if (!directory.valid()) {
        return {false, ShownPagePath(directory.fd()), SystemReason(directory.error())};
    }
    const int error =
        platform::ReplaceFileAt(directory.fd(), kLinkPageName, WideToUtf8(linkText), calls_);
    if (error != 0) {
        return {false, ShownPagePath(directory.fd()), SystemReason(error)};
    }
    return {true, {}, {}};
}

}  // namespace zintra
