// The record kept beside a part file, NAME.part.meta, where the folder keeps nothing with files:
// read only when it is the user's own file of one link and parses cleanly, written whole and
// moved into place, and replaced or removed only when what stands under its name is one.
#pragma once

#include <string>

#include "platform/AtomicFile.h"
#include "platform/PartFile.h"
#include "save/PartRecord.h"

namespace zintra {

enum class RecordRead { kAbsent, kBad, kRead };

// part: the part file's name in its folder; file holds it.
RecordRead ReadRecordBeside(const platform::PartFile& file, const std::string& part,
                            PartRecord& record);
// 0, or the error code.
platform::SystemError WriteRecordBeside(platform::PartFile& file, const std::string& part,
                                        const PartRecord& record);
void RemoveRecordBeside(platform::PartFile& file, const std::string& part);

}  // namespace zintra
