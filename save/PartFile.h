// The file a recording is written to while it arrives, NAME.part beside NAME, and the step that
// gives it its final name once it is whole. It is held locked for the whole transfer, so that
// two runs never write the same one; it keeps, where the system keeps such things, what a later
// run needs to resume it safely (the recording's validator and length) and where it came from,
// and beside it in NAME.part.meta where the folder keeps nothing with files. What is resumed and
// what kept data is worth is decided here; the system's calls are platform/PartFile.h's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/PartFile.h"
#include "save/PartRecord.h"
#include "save/TransferPolicy.h"

namespace zintra {

// What stands under a name in the folder.
struct NameInUse {
    enum Kind { kFree, kFile, kLink, kOther, kError } kind = kFree;
    // Of a file, where it came from: the address asked about, another, none recorded (the folder
    // keeps origins, and this file has none: put there by hand), or unknown (the folder keeps
    // none, or what it keeps could not be read).
    enum Whose { kNoOrigin, kThisOrigin, kOtherOrigin, kUnknownOrigin } whose = kNoOrigin;
    std::string origin;               // of a file: the address it came from, where kept in full
    platform::SystemError error = 0;  // kError
};

// Looks at name in the open directory without following a link, and without opening anything
// that is not a plain file (opening a pipe would wait for a writer); a file's origin is compared
// with the one given.
NameInUse LookAtName(platform::FileCalls& calls, platform::NativeHandle directory,
                     const std::string& name, const std::string& origin = {});

// Bytes written between two starts of the disk's writeback: the flush before the rename then
// finds most of the recording on the disk already, instead of all of it in memory.
inline constexpr std::int64_t kWritebackStep = std::int64_t{1} << 20;

class PartFile {
public:
    explicit PartFile(platform::FileCalls& calls = platform::SystemFileCalls(),
                      std::int64_t writebackStep = kWritebackStep);
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    enum class Opened { kOpened, kBusy, kOtherOrigin, kNotAFile, kNotOurs, kFailed };
    // Opens (or creates) NAME.part in the directory for writing at its end, never through a
    // link and never a pipe or a device (kNotAFile), and locks it. kBusy: another transfer
    // holds it; kOtherOrigin: it holds part of a recording from another address; kNotOurs: it is
    // not the user's own file of one link, and is neither written nor resumed. With fresh, what
    // an earlier transfer left in it is dropped; so is what was kept with it that does not parse
    // cleanly (a validator with a control byte). Where the folder keeps nothing with files, what
    // is kept goes into NAME.part.meta beside it. path names it in messages.
    Opened Open(platform::NativeHandle directory, const std::string& path, const std::string& name,
                const std::string& origin, bool fresh);
    bool IsOpen() const { return file_.IsOpen(); }

    // What the file holds, and what was kept with it.
    KeptPart Kept() const;
    // Keeps the validator and total with the file (for a later run); empty ones are dropped.
    // False (and Error() says why) when they could not be kept: the part is then no start for a
    // later run.
    bool Keep(const std::string& validator, std::int64_t total);
    // Bytes in the file now; -1 when that cannot be read.
    std::int64_t Size() const;
    // What the file system can still take; -1 when unknown.
    std::int64_t FreeSpace() const;
    // Empties the file, for a transfer that starts again from the first byte.
    bool Truncate();
    // All of the bytes, or false (and Error() says why).
    bool Write(const char* data, std::size_t size);
    // Gives the file its final name, once it holds exactly size bytes: flushed to the disk,
    // renamed while still locked, the folder flushed after. Without replace an existing file of
    // that name stays and the move fails (platform::IsNameTaken(Error())); with replace it is
    // replaced in one step.
    bool MoveTo(std::int64_t size, bool replace);
    // Closes it, kept for a later run; one with nothing in it is removed (it would only be
    // litter).
    void Close();
    // Removes the partial file.
    void Remove();

    const std::string& Path() const { return path_; }
    platform::SystemError Error() const { return error_; }
    // Whether MoveTo failed because another file had taken the partial name meanwhile.
    bool NameLost() const { return nameLost_; }

private:
    bool Fail(platform::SystemError error);
    Opened Failed(platform::SystemError error);
    // Writes where the bytes came from, and the validator and total, where they are kept.
    bool WriteOrigin();
    bool WriteRecord();
    void RemoveRecord();

    platform::PartFile file_;
    std::string name_;  // the final name; the file is name_ + ".part"
    std::string path_;
    platform::SystemError error_ = 0;
    std::int64_t writebackStep_;
    std::int64_t unflushed_ = 0;  // bytes written since the writeback was last started
    std::string origin_;
    std::string validator_;
    std::int64_t total_ = -1;
    bool besideFile_ = false;  // kept in NAME.part.meta, not with the file
    bool nameLost_ = false;
};

}  // namespace zintra
