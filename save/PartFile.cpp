#include "save/PartFile.h"

#include <algorithm>
#include <optional>

#include "save/PartRecordFile.h"

namespace zintra {

namespace {

std::string PartName(const std::string& name) {
    return name + ".part";
}

// Whose bytes a file holds, by what was kept with it: each of the address and its digest that
// is kept must agree (the digest stands for an address too long to keep whole).
NameInUse::Whose WhoseOf(const platform::KeptOrigin& kept, const std::string& origin) {
    if (!kept.read) {
        return NameInUse::kUnknownOrigin;
    }
    if (kept.address.empty() && kept.digest.empty()) {
        return NameInUse::kNoOrigin;
    }
    if ((!kept.digest.empty() && kept.digest != OriginDigest(origin)) ||
        (!kept.address.empty() && kept.address != origin)) {
        return NameInUse::kOtherOrigin;
    }
    return NameInUse::kThisOrigin;
}

NameInUse::Kind KindOf(platform::NameEntry::Kind kind) {
    switch (kind) {
        case platform::NameEntry::kFree:
            return NameInUse::kFree;
        case platform::NameEntry::kFile:
            return NameInUse::kFile;
        case platform::NameEntry::kLink:
            return NameInUse::kLink;
        case platform::NameEntry::kOther:
            return NameInUse::kOther;
        case platform::NameEntry::kError:
            break;
    }
    return NameInUse::kError;
}

}  // namespace

NameInUse LookAtName(platform::FileCalls& calls, platform::NativeHandle directory,
                     const std::string& name, const std::string& origin) {
    const platform::NameEntry entry = platform::LookAtEntry(calls, directory, name);
    NameInUse use;
    use.kind = KindOf(entry.kind);
    use.error = entry.error;
    if (entry.looked) {
        use.whose = WhoseOf(entry.origin, origin);
        use.origin = entry.origin.address;
    }
    return use;
}

PartFile::PartFile(platform::FileCalls& calls, std::int64_t writebackStep)
    : file_(calls), writebackStep_(writebackStep) {}

PartFile::Opened PartFile::Failed(platform::SystemError error) {
    error_ = error;
    return Opened::kFailed;
}

bool PartFile::Fail(platform::SystemError error) {
    error_ = error;
    return false;
}

PartFile::Opened PartFile::Open(platform::NativeHandle directory, const std::string& path,
                                const std::string& name, const std::string& origin, bool fresh) {
    name_ = name;
    path_ = path;
    error_ = 0;
    const std::string part = PartName(name);
    switch (file_.Open(directory, part, error_)) {
        case platform::PartFile::Opened::kOpened:
            break;
        case platform::PartFile::Opened::kBusy:
            return Opened::kBusy;
        case platform::PartFile::Opened::kNotAFile:
            return Opened::kNotAFile;
        case platform::PartFile::Opened::kNotOurs:
            return Opened::kNotOurs;
        case platform::PartFile::Opened::kFailed:
            return Opened::kFailed;
    }
    // Whose bytes these are must be known before they are added to: a failure to read what was
    // kept is not taken for its absence.
    platform::KeptText text;
    platform::SystemError readError = 0;
    const platform::PartFile::Kept read = file_.ReadKept(text, readError);
    if (read == platform::PartFile::Kept::kFailed) {
        file_.Abandon();
        return Failed(readError);
    }
    besideFile_ = read == platform::PartFile::Kept::kNotKept;
    NameInUse::Whose whose = NameInUse::kNoOrigin;
    bool clean = true;
    PartRecord kept;
    if (besideFile_) {
        // A record beside an empty part is an older one's, left when that part went: stale.
        switch (file_.SizeAtOpen() > 0 ? ReadRecordBeside(file_, part, kept)
                                       : RecordRead::kAbsent) {
            case RecordRead::kAbsent:
                break;
            case RecordRead::kBad:
                clean = false;
                break;
            case RecordRead::kRead:
                whose = kept.originDigest == OriginDigest(origin) ? NameInUse::kThisOrigin
                                                                  : NameInUse::kOtherOrigin;
                break;
        }
    } else {
        whose = WhoseOf(text.origin, origin);
        kept.validator = text.validator;
        clean = kept.validator.empty() || IsCleanValue(kept.validator);
        if (!text.total.empty()) {
            const std::optional<std::int64_t> parsed = ParseTotal(text.total);
            clean = clean && parsed.has_value();
            kept.total = parsed.value_or(-1);
        }
    }
    if (whose == NameInUse::kOtherOrigin) {
        file_.Close();
        return Opened::kOtherOrigin;
    }
    unflushed_ = 0;
    nameLost_ = false;
    origin_ = origin;
    validator_.clear();
    total_ = -1;
    // Kept data that does not parse cleanly is nobody's word: the bytes beside it are no start
    // either.
    if (fresh || !clean) {
        if (const platform::SystemError error = file_.Truncate(); error != 0) {
            file_.Close();
            return Failed(error);
        }
    }
    if (!fresh && clean) {
        validator_ = kept.validator;
        total_ = kept.total;
    }
    if (const platform::SystemError error = file_.SeekToEnd(); error != 0) {
        file_.Abandon();
        return Failed(error);
    }
    // Where it came from is kept before a byte is added: a later run that cannot tell would
    // take another recording's bytes for these.
    if (!WriteOrigin()) {
        const platform::SystemError error = error_;
        file_.Abandon();
        return Failed(error);
    }
    return Opened::kOpened;
}

bool PartFile::WriteOrigin() {
    if (!besideFile_) {
        platform::SystemError error = 0;
        switch (file_.KeepOrigin(origin_, OriginDigest(origin_), error)) {
            case platform::PartFile::Kept::kDone:
                break;
            case platform::PartFile::Kept::kNotKept:
                besideFile_ = true;
                break;
            case platform::PartFile::Kept::kFailed:
                return Fail(error);
        }
    }
    if (besideFile_) {
        return WriteRecord();
    }
    return Keep(validator_, total_);
}

bool PartFile::WriteRecord() {
    const platform::SystemError error =
        WriteRecordBeside(file_, PartName(name_), {OriginDigest(origin_), validator_, total_});
    return error == 0 || Fail(error);
}

void PartFile::RemoveRecord() {
    if (besideFile_) {
        RemoveRecordBeside(file_, PartName(name_));
    }
}

KeptPart PartFile::Kept() const {
    KeptPart kept;
    kept.size = std::max<std::int64_t>(Size(), 0);
    kept.validator = validator_;
    kept.total = total_;
    return kept;
}

bool PartFile::Keep(const std::string& validator, std::int64_t total) {
    if (!file_.IsOpen()) {
        return Fail(platform::CodeOf(platform::PartFinding::kNotOpen));
    }
    // A validator that could not be sent back as it is (a line break in it would also end a
    // kept line) is not kept.
    validator_ = IsCleanValue(validator) ? validator : std::string();
    total_ = total;
    if (besideFile_) {
        return WriteRecord();
    }
    const platform::SystemError error = file_.KeepResume(validator_, total_);
    return error == 0 || Fail(error);
}

std::int64_t PartFile::Size() const {
    return file_.Size();
}

std::int64_t PartFile::FreeSpace() const {
    return file_.FreeSpace();
}

bool PartFile::Truncate() {
    const platform::SystemError error = file_.Truncate();
    return error == 0 || Fail(error);
}

bool PartFile::Write(const char* data, std::size_t size) {
    std::size_t done = 0;
    const platform::SystemError error = file_.Write(data, size, done);
    unflushed_ += static_cast<std::int64_t>(done);
    if (error != 0) {
        return Fail(error);
    }
    if (unflushed_ >= writebackStep_) {
        file_.StartWriteback();
        unflushed_ = 0;
    }
    return true;
}

bool PartFile::MoveTo(std::int64_t size, bool replace) {
    if (!file_.IsOpen()) {
        return Fail(platform::CodeOf(platform::PartFinding::kNotOpen));
    }
    std::int64_t held = 0;
    if (const platform::SystemError error = file_.ReadSize(held); error != 0) {
        return Fail(error);
    }
    // Only the bytes that were counted in: a file that is shorter or longer (cut or added to
    // by someone else meanwhile) never gets the name.
    if (held != size) {
        return Fail(platform::CodeOf(platform::PartFinding::kWrongSize));
    }
    // On the disk before it has its name: a crash never leaves a short file under it.
    if (const platform::SystemError error = file_.Flush(); error != 0) {
        return Fail(error);
    }
    // What a later run needed goes; where it came from stays with the recording, as a browser's
    // mark does.
    if (!besideFile_) {
        file_.DropResume();
    }
    bool lost = false;
    if (const platform::SystemError error = file_.Rename(name_, replace, lost); error != 0) {
        nameLost_ = nameLost_ || lost;
        return Fail(error);
    }
    RemoveRecord();
    if (const platform::SystemError error = file_.Settle(); error != 0) {
        error_ = error;
    }
    return true;
}

void PartFile::Close() {
    if (!file_.IsOpen()) {
        return;
    }
    if (Size() == 0) {
        Remove();
        return;
    }
    if (const platform::SystemError error = file_.Close(); error != 0 && error_ == 0) {
        error_ = error;
    }
}

void PartFile::Remove() {
    if (!file_.IsOpen()) {
        return;
    }
    // Removed while still locked, so that no other transfer takes it up in between.
    file_.Unlink();
    RemoveRecord();
    file_.Close();
}

}  // namespace zintra
