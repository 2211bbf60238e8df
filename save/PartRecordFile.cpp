#include "save/PartRecordFile.h"

#include <optional>

namespace zintra {

namespace {

std::string RecordName(const std::string& part) {
    return part + kRecordSuffix;
}

// Whether what stands under the record's name is nothing or a record of ours (whole, or cut
// short by a crash), which may be replaced: anything else there (a recording that happens to
// have that name, another user's file) is left alone.
bool MayReplaceRecord(const platform::PartFile& file, const std::string& name) {
    std::string text;
    switch (file.ReadBeside(name, kMaxRecordBytes, text)) {
        case platform::PartFile::Beside::kAbsent:
            return true;
        case platform::PartFile::Beside::kBad:
            return false;
        case platform::PartFile::Beside::kRead:
            break;
    }
    return MayBeRecord(text);
}

}  // namespace

// The record beside the part, when it is ours and parses cleanly.
RecordRead ReadRecordBeside(const platform::PartFile& file, const std::string& part,
                            PartRecord& record) {
    std::string text;
    switch (file.ReadBeside(RecordName(part), kMaxRecordBytes, text)) {
        case platform::PartFile::Beside::kAbsent:
            return RecordRead::kAbsent;
        case platform::PartFile::Beside::kBad:
            return RecordRead::kBad;
        case platform::PartFile::Beside::kRead:
            break;
    }
    const std::optional<PartRecord> parsed = ParsePartRecord(text);
    if (!parsed) {
        return RecordRead::kBad;
    }
    record = *parsed;
    return RecordRead::kRead;
}

platform::SystemError WriteRecordBeside(platform::PartFile& file, const std::string& part,
                                        const PartRecord& record) {
    // Written whole and moved over the old one, so that a crash leaves the old record or the
    // new, never a mix; a record cut short does not parse, and is then none.
    const std::string name = RecordName(part);
    if (!MayReplaceRecord(file, name)) {
        return platform::CodeOf(platform::PartFinding::kNameTaken);
    }
    return file.WriteBeside(name, FormatPartRecord(record));
}

void RemoveRecordBeside(platform::PartFile& file, const std::string& part) {
    const std::string name = RecordName(part);
    if (MayReplaceRecord(file, name)) {
        file.RemoveBeside(name);
    }
}

}  // namespace zintra
