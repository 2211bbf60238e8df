#include "save/PartRecordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace zintra {

// Another user's file, or one that is also reachable under another name, is none of ours to add
// to.
bool IsUsersOwn(platform::FileCalls& calls, const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == calls.EffectiveUser();
}

namespace {

std::string RecordName(const std::string& part) {
    return part + kRecordSuffix;
}

// The text of NAME.part.meta, read only when it is the user's own regular file of one link.
RecordRead ReadRecordText(platform::FileCalls& calls, int directory, const std::string& name,
                          std::string& text) {
    const int fd = calls.OpenAt(directory, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        return errno == ENOENT ? RecordRead::kAbsent : RecordRead::kBad;
    }
    struct stat info {};
    bool own = calls.FstatRaw(fd, &info) == 0 && IsUsersOwn(calls, info) &&
               info.st_size <= static_cast<off_t>(kMaxRecordBytes);
    if (own) {
        text.resize(kMaxRecordBytes + 1);
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                own = n == 0;
                break;
            }
            got += static_cast<std::size_t>(n);
            if (got == text.size()) {
                break;
            }
        }
        text.resize(got);
    }
    calls.Close(fd);
    return own ? RecordRead::kRead : RecordRead::kBad;
}

// Whether what stands under the record's name is nothing or a record of ours (whole, or cut
// short by a crash), which may be replaced: anything else there (a recording that happens to
// have that name, another user's file) is left alone.
bool MayReplaceRecord(platform::FileCalls& calls, int directory, const std::string& name) {
    std::string text;
    switch (ReadRecordText(calls, directory, name, text)) {
        case RecordRead::kAbsent:
            return true;
        case RecordRead::kBad:
            return false;
        case RecordRead::kRead:
            break;
    }
    return MayBeRecord(text);
}

}  // namespace

// The record beside the part, when it is ours and parses cleanly.
RecordRead ReadRecordBeside(platform::FileCalls& calls, int directory, const std::string& part,
                            PartRecord& record) {
    std::string text;
    const RecordRead read = ReadRecordText(calls, directory, RecordName(part), text);
    if (read != RecordRead::kRead) {
        return read;
    }
    const std::optional<PartRecord> parsed = ParsePartRecord(text);
    if (!parsed) {
        return RecordRead::kBad;
    }
    record = *parsed;
    return RecordRead::kRead;
}

int WriteRecordBeside(platform::FileCalls& calls, int directory, const std::string& part,
                      const PartRecord& record) {
    // Written whole under another name and renamed over the old one, so that a crash leaves the
    // old record or the new, never a mix; a record cut short does not parse, and is then none.
    const std::string name = RecordName(part);
    const std::string fresh = name + ".new";
    if (!MayReplaceRecord(calls, directory, name)) {
        return EEXIST;
    }
    if (calls.UnlinkAt(directory, fresh.c_str()) != 0 && errno != ENOENT) {
        return errno;
    }
    const int fd = calls.OpenAt(directory, fresh.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno;
    }
    const std::string text = FormatPartRecord(record);
    std::size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t n = calls.Write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (calls.Close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0 && calls.RenameAt(directory, fresh.c_str(), name.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        calls.UnlinkAt(directory, fresh.c_str());
    }
    return error;
}

void RemoveRecordBeside(platform::FileCalls& calls, int directory, const std::string& part) {
    const std::string name = RecordName(part);
    if (MayReplaceRecord(calls, directory, name)) {
        calls.UnlinkAt(directory, name.c_str());
    }
}

}  // namespace zintra
