// The record kept beside a part file, NAME.part.meta, where the folder keeps no extended
// attributes or streams: read only when it is the user's own file of one link and parses
// cleanly, written whole and moved into place, and replaced or removed only when what stands
// under its name is one. save/PartRecordFile.cpp is the POSIX one, save/PartRecordFileWin32.cpp
// the Windows one.
#pragma once

#include <string>

#include "platform/AtomicFile.h"
#include "save/PartRecord.h"

#ifdef _WIN32
#include "platform/win32/FileCalls.h"
#else
#include <sys/stat.h>

#include "platform/posix/FileCalls.h"
#endif

namespace zintra {

enum class RecordRead { kAbsent, kBad, kRead };

#ifdef _WIN32
// Whether the open file is the user's own (owned by the user, or for an elevated administrator
// by the Administrators group) and has one link: only such a file is resumed or trusted.
bool IsUsersOwn(::HANDLE file, const BY_HANDLE_FILE_INFORMATION& info);
// path: the record's full path.
RecordRead ReadRecordBeside(platform::FileCalls& calls, const std::wstring& path,
                            PartRecord& record);
// 0, or the error code.
platform::SystemError WriteRecordBeside(platform::FileCalls& calls, const std::wstring& path,
                                        const PartRecord& record);
void RemoveRecordBeside(platform::FileCalls& calls, const std::wstring& path);
#else
// Whether the file is a regular file of one link owned by the user running zintra: only such a
// file is resumed or trusted.
bool IsUsersOwn(platform::FileCalls& calls, const struct stat& info);
// part: the part file's name in the open directory.
RecordRead ReadRecordBeside(platform::FileCalls& calls, int directory, const std::string& part,
                            PartRecord& record);
// 0, or the errno.
int WriteRecordBeside(platform::FileCalls& calls, int directory, const std::string& part,
                      const PartRecord& record);
void RemoveRecordBeside(platform::FileCalls& calls, int directory, const std::string& part);
#endif

}  // namespace zintra
