// The system's side of a recording's part file: NAME.part held open and locked in a folder, what
// the system keeps with a file (extended attributes on POSIX, alternate data streams on Windows),
// a small file beside it where it keeps none, the free space, and the rename to the final name.
// Only the calls and what the system answers: whether a part is resumed, and what its kept data
// is worth, is for its caller to decide. The same words on every system; the calls behind them
// are platform/posix/PartFile.cpp and platform/win32/PartFile.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/AtomicFile.h"

namespace platform {

// Where a file came from, as kept with it.
struct KeptOrigin {
    // Whether it could be read at all: false where the file system keeps nothing, or the read
    // failed.
    bool read = false;
    std::string address;  // in full, where kept
    std::string digest;   // of the address, where kept (one too long to keep whole)
};

// What stands under a name in a folder: the entry itself, never what a link points to.
struct NameEntry {
    enum Kind { kFree, kFile, kLink, kOther, kError } kind = kFree;
    // A plain file at the first look, whose origin was looked for (it may have turned out to be
    // something else once opened).
    bool looked = false;
    KeptOrigin origin;
    SystemError error = 0;
};

// Looks at name in the open directory without following a link, and without opening anything
// that is not a plain file (opening a pipe would wait for a writer).
NameEntry LookAtEntry(FileCalls& calls, NativeHandle directory, const std::string& name);

// What a part file keeps with it, as the text the system holds: nothing here is checked.
struct KeptText {
    KeptOrigin origin;
    std::string validator;  // empty: none
    std::string total;      // empty: none
};

// What the part file finds on its own, in the system's codes (no call failed).
enum class PartFinding {
    kNotOpen,    // nothing is held
    kWrongSize,  // the file is not as long as the bytes counted into it
    kNameTaken,  // something that is not ours stands under a name we would replace
};
SystemError CodeOf(PartFinding finding);

class PartFile {
public:
    explicit PartFile(FileCalls& calls);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    enum class Opened { kOpened, kBusy, kNotAFile, kNotOurs, kFailed };
    // Opens (or creates) name in the directory for writing at its end, never through a link and
    // never a pipe or a device (kNotAFile), and locks it against every other part file. kBusy:
    // another one holds it; kNotOurs: it is not the user's own file of one link, and is left
    // alone. error says why for kBusy and kFailed, and is 0 otherwise.
    Opened Open(NativeHandle directory, const std::string& name, SystemError& error);
    bool IsOpen() const;
    // Bytes in the file as it was opened.
    std::int64_t SizeAtOpen() const;

    enum class Kept { kDone, kNotKept, kFailed };
    // What is kept with the file; kNotKept where the file system keeps nothing with files.
    Kept ReadKept(KeptText& kept, SystemError& error) const;
    // Keeps where the bytes come from with the file: the address, whole where the system takes
    // it, and its digest; kNotKept where the file system keeps nothing with files.
    Kept KeepOrigin(const std::string& address, const std::string& digest, SystemError& error);
    // Keeps the validator and total with the file; an empty validator and a negative total are
    // dropped. 0 or the error code.
    SystemError KeepResume(const std::string& validator, std::int64_t total);
    // Drops what KeepResume kept; where it came from stays.
    void DropResume();

    // Bytes in the file now: 0 or the error code.
    SystemError ReadSize(std::int64_t& size) const;
    // The same, -1 when it cannot be read.
    std::int64_t Size() const;
    // What the file system can still take; -1 when unknown.
    std::int64_t FreeSpace() const;
    // Empties the file. 0 or the error code.
    SystemError Truncate();
    // Writes go to the end from now on (nothing to do where the file is opened for appending).
    SystemError SeekToEnd();
    // Writes the bytes at the end, all of them or up to a failure; done counts those written.
    SystemError Write(const char* data, std::size_t size, std::size_t& done);
    // Starts writing what was written to the disk without waiting, where the system needs asking.
    void StartWriteback();
    // Waits until what was written is on the disk.
    SystemError Flush();
    // Gives the held file the name `to` in its folder, while still holding it; an existing file of
    // that name stays (and the move fails) unless replace. nameLost: the held file was no longer
    // under its name, or another file was swapped in as it was renamed (and went back).
    SystemError Rename(const std::string& to, bool replace, bool& nameLost);
    // After the rename: flushes the folder, and lets the file go. 0 or the error of the close.
    SystemError Settle();
    // Removes the held file's name, while still holding it, and only while the name is still the
    // held file's.
    void Unlink();
    // Lets the file go, kept under its name unless Unlink came first. 0 or the error of the close.
    SystemError Close();
    // Lets go of a file that the open will not keep; the file goes too when this open made it (and
    // it is still empty, under its name, and nobody else's). The system's last error stays.
    void Abandon();

    enum class Beside { kAbsent, kBad, kRead };
    // The text of the file `name` beside the held one, read only when it is the user's own plain
    // file of one link and at most `most` bytes long.
    Beside ReadBeside(const std::string& name, std::size_t most, std::string& text) const;
    // Writes text whole under another name beside the held file and renames it over `name`, so
    // that a crash leaves the old file or the new. 0 or the error code.
    SystemError WriteBeside(const std::string& name, const std::string& text);
    void RemoveBeside(const std::string& name);

private:
    struct Held;  // the system's own: handles, the file's identity, the folder's path
    std::unique_ptr<Held> held_;
};

}  // namespace platform
