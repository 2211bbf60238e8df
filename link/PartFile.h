// The file a recording is written to while it arrives, NAME.part beside NAME, and the step that
// gives it its final name once it is whole. Kept when a transfer fails, so that a later one can
// go on from where it stopped.
#pragma once

#include <QString>

namespace zintra {

class PartFile {
public:
    PartFile() = default;
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Opens (or creates) the file for writing at its end, never through a symbolic link, so that
    // a link planted under the partial file's name cannot send the recording elsewhere. With
    // fresh, whatever an earlier transfer left in it is dropped.
    bool Open(const QString& path, bool fresh);
    bool IsOpen() const { return fd_ >= 0; }

    // Bytes in the file now; -1 when that cannot be read.
    qint64 Size() const;
    // Empties the file, for a transfer that starts again from the first byte.
    bool Truncate();
    // All of the bytes, or false (and Error() says why).
    bool Write(const char* data, qint64 size);
    void Close();
    // Gives the file its final name. Without replace an existing file of that name stays and the
    // move fails (Error() is EEXIST); with replace it is replaced in one step, so that a reader
    // sees the old file or the new one, never a part.
    bool MoveTo(const QString& finalPath, bool replace);
    // Removes the partial file (after Close).
    void Remove();

    const QString& Path() const { return path_; }
    int Error() const { return error_; }

private:
    QString path_;
    int fd_ = -1;
    int error_ = 0;
};

// The system's wording of an errno value.
QString SystemErrorText(int error);

}  // namespace zintra
