// The part file on Windows: the recording byte for byte under its final name, a second transfer
// of the same name turned away while the first holds it, a file of the final name kept unless
// replacing was asked for, a folder under the partial name refused, the bytes of an earlier run
// resumed, and a failure of each Windows call it makes reaching the caller with nothing under the
// final name and no handle left holding the file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "save/PartFile.h"
#include "save/PartRecord.h"

#include "FaultyWin32FileCalls.h"
#include "PartFileRun.h"
#include "Win32FileTree.h"

namespace zintra::testing {
namespace {

using Names = std::vector<std::string>;
using platform::kKeptStream;
using platform::kOriginStream;

// Whether the file holds exactly these bytes (a recording is too long to show when it does not).
::testing::AssertionResult Holds(const std::string& path, const std::string& bytes) {
    const std::optional<std::string> there = ReadBytesW(path);
    if (!there) {
        return ::testing::AssertionFailure() << path << " cannot be read";
    }
    if (*there != bytes) {
        return ::testing::AssertionFailure()
               << path << " holds " << there->size() << " other bytes, not " << bytes.size();
    }
    return ::testing::AssertionSuccess();
}

// Whether a handle somewhere still holds the file for writing: then it cannot be opened by one
// that shares reading only.
bool Held(const std::string& path) {
    const ::HANDLE file = ::CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    }
    ::CloseHandle(file);
    return false;
}

// Whether the volume of the folder keeps alternate data streams (Wine's drives do not).
bool KeepsStreams(const std::string& folder) {
    const platform::DirectoryHandle directory(folder.c_str());
    ::DWORD flags = 0;
    return directory.valid() &&
           ::GetVolumeInformationByHandleW(directory.native(), nullptr, 0, nullptr, nullptr, &flags,
                                           nullptr, 0) &&
           (flags & FILE_NAMED_STREAMS) != 0;
}

constexpr char kNoStreams[] =
    "this volume keeps no alternate data streams (Wine's drives are folders of the host): the "
    "part file keeps nothing there, which the other tests check";

class PartFileWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeScratchFolder("zintra-part");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { RemoveTreeW(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "\\" + name; }

    std::string dir_;
};

// Where a run of the part file stopped.
PartRun SaveThrough(platform::FileCalls& calls, const std::string& dir, bool fresh,
                    bool replace = false) {
    return zintra::testing::SaveThrough(calls, dir, dir + "\\" + kPart, fresh, replace);
}

TEST_F(PartFileWin32, SavesExactlyTheBytesUnderTheFinalName) {
    FaultyWin32FileCalls calls;
    const PartRun run = SaveThrough(calls, dir_, true);
    ASSERT_EQ(run.stage, Stage::kSaved) << platform::SystemErrorText(run.error);
    EXPECT_TRUE(Holds(Path(kName), Recording()));
    EXPECT_EQ(ListW(dir_), Names{kName});  // no part file, no stream beside it as a file
    EXPECT_FALSE(Held(Path(kName)));
    // Renamed through its handle; moved by path is only the record kept beside it where the
    // volume keeps no streams (written at the open and with the validator).
    EXPECT_EQ(calls.Count(Win32Call::MoveFileExW), KeepsStreams(dir_) ? 0 : 2);
}

TEST_F(PartFileWin32, SizeFreeSpaceAndResumeFromWhatIsThere) {
    const platform::DirectoryHandle folder(dir_.c_str());
    {
        PartFile part;
        ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
                  PartFile::Opened::kOpened);
        EXPECT_EQ(part.Size(), 0);
        EXPECT_GT(part.FreeSpace(), 0);
        ASSERT_TRUE(part.Write("early", 5));
        EXPECT_EQ(part.Size(), 5);
        part.Close();
    }
    EXPECT_TRUE(Holds(Path(kPart), "early"));
    {
        PartFile part;
        ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, false),
                  PartFile::Opened::kOpened);
        EXPECT_EQ(part.Kept().size, 5);
        ASSERT_TRUE(part.Write(" late", 5));  // added at the end
        ASSERT_TRUE(part.MoveTo(10, false));
    }
    EXPECT_TRUE(Holds(Path(kName), "early late"));
    ::DeleteFileW(W(Path(kName)).c_str());

    // Emptied for a transfer that starts again; written from the first byte after that.
    ASSERT_TRUE(WriteBytesW(Path(kPart), "stale bytes"));
    {
        PartFile part;
        ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, false),
                  PartFile::Opened::kOpened);
        EXPECT_EQ(part.Size(), 11);
        ASSERT_TRUE(part.Truncate());
        EXPECT_EQ(part.Size(), 0);
        ASSERT_TRUE(part.Write("new", 3));
        part.Close();
    }
    EXPECT_TRUE(Holds(Path(kPart), "new"));
    {
        PartFile part;
        ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
                  PartFile::Opened::kOpened);
        EXPECT_EQ(part.Size(), 0);  // fresh: what was there is dropped
    }
}

// An empty part file is litter and goes on closing; Remove takes one with bytes too.
TEST_F(PartFileWin32, CloseRemovesAnEmptyOneAndRemoveRemovesAny) {
    const platform::DirectoryHandle folder(dir_.c_str());
    PartFile part;
    ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
              PartFile::Opened::kOpened);
    part.Close();
    EXPECT_EQ(ListW(dir_), Names{});
    ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
              PartFile::Opened::kOpened);
    ASSERT_TRUE(part.Write("bytes", 5));
    part.Remove();
    EXPECT_FALSE(part.IsOpen());
    EXPECT_EQ(ListW(dir_), Names{});
}

// A second transfer of the same name is turned away while the first holds the file, without
// touching its bytes, and takes it up once it is let go.
TEST_F(PartFileWin32, ASecondOpenIsBusyUntilTheFirstLetsGo) {
    const platform::DirectoryHandle folder(dir_.c_str());
    PartFile first;
    ASSERT_EQ(first.Open(folder.native(), Path(kPart), kName, kOrigin, true),
              PartFile::Opened::kOpened);
    ASSERT_TRUE(first.Write("early", 5));
    {
        PartFile second;
        EXPECT_EQ(second.Open(folder.native(), Path(kPart), kName, kOrigin, true),
                  PartFile::Opened::kBusy);
        EXPECT_EQ(second.Error(), ERROR_SHARING_VIOLATION);
        EXPECT_FALSE(second.IsOpen());
    }
    // Nor can any other program rename or delete it meanwhile.
    EXPECT_FALSE(::MoveFileExW(W(Path(kPart)).c_str(), W(Path("elsewhere")).c_str(), 0));
    EXPECT_FALSE(::DeleteFileW(W(Path(kPart)).c_str()));
    EXPECT_EQ(first.Size(), 5);
    first.Close();
    EXPECT_TRUE(Holds(Path(kPart), "early"));  // not emptied, though asked for a fresh start
    FaultyWin32FileCalls calls;
    EXPECT_EQ(SaveThrough(calls, dir_, true).stage, Stage::kSaved);
    EXPECT_TRUE(Holds(Path(kName), Recording()));
}

// A file that got the final name meanwhile stays, and says the name is taken; with replace it
// is replaced in one step.
TEST_F(PartFileWin32, AFileOfTheFinalNameStaysUnlessReplaced) {
    ASSERT_TRUE(WriteBytesW(Path(kName), "saved by someone else"));
    FaultyWin32FileCalls calls;
    const PartRun kept = SaveThrough(calls, dir_, true, false);
    EXPECT_EQ(kept.stage, Stage::kMove);
    EXPECT_TRUE(platform::IsNameTaken(kept.error)) << platform::SystemErrorText(kept.error);
    EXPECT_TRUE(Holds(Path(kName), "saved by someone else"));
    EXPECT_TRUE(Holds(Path(kPart), Recording()));
    EXPECT_FALSE(Held(Path(kPart)));

    const PartRun replaced = SaveThrough(calls, dir_, true, true);
    EXPECT_EQ(replaced.stage, Stage::kSaved) << platform::SystemErrorText(replaced.error);
    EXPECT_TRUE(Holds(Path(kName), Recording()));
    EXPECT_EQ(ListW(dir_), Names{kName});
}

// What stands under a name, as the fetch looks before it opens anything.
TEST_F(PartFileWin32, LooksAtANameWithoutTakingAFolderForAFile) {
    const platform::DirectoryHandle folder(dir_.c_str());
    platform::FileCalls& calls = platform::SystemFileCalls();
    EXPECT_EQ(LookAtName(calls, folder.native(), kName).kind, NameInUse::kFree);
    ASSERT_TRUE(WriteBytesW(Path(kName), "x"));
    const NameInUse file = LookAtName(calls, folder.native(), kName);
    EXPECT_EQ(file.kind, NameInUse::kFile);
    EXPECT_EQ(file.origin, "");  // made by hand: nobody said where it came from
    ASSERT_TRUE(::DeleteFileW(W(Path(kName)).c_str()));
    ASSERT_TRUE(::CreateDirectoryW(W(Path(kName)).c_str(), nullptr));
    EXPECT_EQ(LookAtName(calls, folder.native(), kName).kind, NameInUse::kOther);

    FaultyWin32FileCalls failing(Win32Fault{Win32Call::GetFileAttributesW, ERROR_ACCESS_DENIED});
    const NameInUse unknown = LookAtName(failing, folder.native(), kName);
    EXPECT_EQ(unknown.kind, NameInUse::kError);
    EXPECT_EQ(unknown.error, static_cast<platform::SystemError>(ERROR_ACCESS_DENIED));
}

// A folder under the partial name is not written into, nor removed.
TEST_F(PartFileWin32, AFolderUnderThePartialNameIsNotAFile) {
    ASSERT_TRUE(::CreateDirectoryW(W(Path(kPart)).c_str(), nullptr));
    ASSERT_TRUE(WriteBytesW(Path(kPart) + "\\inside", "kept"));
    const platform::DirectoryHandle folder(dir_.c_str());
    PartFile part;
    EXPECT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
              PartFile::Opened::kNotAFile);
    EXPECT_FALSE(part.IsOpen());
    EXPECT_TRUE(Holds(Path(kPart) + "\\inside", "kept"));
    EXPECT_EQ(ListW(dir_), Names{kPart});
}

// Where the recording came from and what a resume needs are kept with the file where the volume
// keeps streams, and beside it in NAME.part.meta where it keeps none; read back by a later run,
// which tells a file from another address apart, and gone with the partial name.
TEST_F(PartFileWin32, KeptDataGoesWithTheFileOrBesideIt) {
    const platform::DirectoryHandle folder(dir_.c_str());
    const bool streams = KeepsStreams(dir_);
    {
        PartFile part;
        ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
                  PartFile::Opened::kOpened);
        ASSERT_TRUE(part.Keep("\"v1\"", 1234));
        ASSERT_TRUE(part.Write("early", 5));
        part.Close();
    }
    EXPECT_EQ(ListW(dir_), (streams ? Names{kPart} : Names{kPart, kPart + ".meta"}));
    PartFile part;
    ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, false),
              PartFile::Opened::kOpened);
    const KeptPart kept = part.Kept();
    EXPECT_EQ(kept.size, 5);
    EXPECT_EQ(kept.validator, "\"v1\"");
    EXPECT_EQ(kept.total, 1234);
    part.Close();
    {
        PartFile other;
        EXPECT_EQ(
            other.Open(folder.native(), Path(kPart), kName, "http://127.0.0.1/other.mp3", false),
            PartFile::Opened::kOtherOrigin);
    }
    ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, false),
              PartFile::Opened::kOpened);
    ASSERT_TRUE(part.MoveTo(5, false));
    EXPECT_EQ(ListW(dir_), Names{kName});
    const NameInUse use = LookAtName(platform::SystemFileCalls(), folder.native(), kName, kOrigin);
    EXPECT_EQ(use.kind, NameInUse::kFile);
    if (!streams) {
        // Nothing says where it came from: not known to be this recording, nor any other.
        EXPECT_EQ(use.whose, NameInUse::kUnknownOrigin);
        GTEST_SKIP() << kNoStreams;
    }
    EXPECT_EQ(use.whose, NameInUse::kThisOrigin);
    EXPECT_EQ(use.origin, kOrigin);
    // What a resume needed is gone with the partial name; the origin stays, as a browser's does.
    EXPECT_EQ(ReadBytesW(Path(kName) + ":" + kKeptStream), std::nullopt);
    EXPECT_NE(ReadBytesW(Path(kName) + ":" + kOriginStream), std::nullopt);
}

// The calls of a volume that says it keeps streams. Wine's drives keep none, but take
// "NAME:stream" for a file of its own beside NAME, which serves as one here as long as the file
// keeps its name: what the part file writes to its streams and reads back is tried all the same.
class StreamVolumeCalls final : public platform::FileCalls {
public:
    ::BOOL GetVolumeInformationByHandleW(::HANDLE file, ::DWORD* flags) override {
        const ::BOOL ok = FileCalls::GetVolumeInformationByHandleW(file, flags);
        if (ok) {
            *flags |= FILE_NAMED_STREAMS;
        }
        return ok;
    }
    ::BOOL ReadFile(::HANDLE file, void* data, ::DWORD size, ::DWORD* read) override {
        if (readFails) {
            ::SetLastError(ERROR_IO_DEVICE);
            return FALSE;
        }
        return FileCalls::ReadFile(file, data, size, read);
    }

    bool readFails = false;
};

TEST_F(PartFileWin32, KeptDataRoundTripThroughTheStreams) {
    StreamVolumeCalls calls;
    const platform::DirectoryHandle folder(dir_.c_str());
    {
        PartFile part(calls);
        ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
                  PartFile::Opened::kOpened);
        part.Keep("\"v1\"", 1234);
        ASSERT_TRUE(part.Write("early", 5));
        part.Close();
    }
    // Where it came from, as a browser marks what it saved.
    const NameInUse use = LookAtName(calls, folder.native(), kPart);
    EXPECT_EQ(use.kind, NameInUse::kFile);
    EXPECT_EQ(use.origin, kOrigin);
    {
        PartFile part(calls);
        ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, false),
                  PartFile::Opened::kOpened);
        const KeptPart kept = part.Kept();
        EXPECT_EQ(kept.size, 5);
        EXPECT_EQ(kept.validator, "\"v1\"");
        EXPECT_EQ(kept.total, 1234);
        part.Keep("", 1234);
        EXPECT_EQ(part.Kept().validator, "");
        EXPECT_EQ(part.Kept().total, 1234);
        part.Keep("\"v2\"", -1);
        EXPECT_EQ(part.Kept().validator, "\"v2\"");
        EXPECT_EQ(part.Kept().total, -1);
        part.Close();
    }
    {
        // Bytes of another recording are not added to.
        PartFile other(calls);
        EXPECT_EQ(
            other.Open(folder.native(), Path(kPart), kName, "http://127.0.0.1/other.mp3", true),
            PartFile::Opened::kOtherOrigin);
        EXPECT_FALSE(other.IsOpen());
        EXPECT_TRUE(Holds(Path(kPart), "early"));
    }
    {
        // A mark that cannot be read is not taken for none: the file is left as it is.
        calls.readFails = true;
        PartFile part(calls);
        EXPECT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
                  PartFile::Opened::kFailed);
        EXPECT_EQ(part.Error(), static_cast<platform::SystemError>(ERROR_IO_DEVICE));
        EXPECT_TRUE(Holds(Path(kPart), "early"));
        calls.readFails = false;
    }
    {
        // A fresh start drops what was kept with the bytes.
        PartFile part(calls);
        ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
                  PartFile::Opened::kOpened);
        const KeptPart kept = part.Kept();
        EXPECT_EQ(kept.size, 0);
        EXPECT_EQ(kept.validator, "");
        EXPECT_EQ(kept.total, -1);
        part.Remove();
    }
}

struct FaultCase {
    const char* what;
    Win32Fault fault;
    Stage stage;           // where the run stops
    bool failsWithFault;   // the run reports the fault's error (else: saved)
    std::int64_t left;     // bytes in NAME.part afterwards; -1: none there
    bool earlier = false;  // an earlier run left bytes in NAME.part, and this one starts afresh
};

TEST_F(PartFileWin32, EachFailingCallReachesTheCallerAndLeavesNoNameAndNoHold) {
    // Two writes of kept data come before the recording's: into the streams where the volume
    // keeps them, into the record beside the file where it does not.
    const int kept = 2;
    const FaultCase cases[] = {
        {"the folder's path",
         {Win32Call::GetFinalPathNameByHandleW, ERROR_PATH_NOT_FOUND},
         Stage::kOpen,
         true,
         -1},
        {"the part file cannot be made",
         {Win32Call::CreateFileW, ERROR_ACCESS_DENIED},
         Stage::kOpen,
         true,
         -1},
        {"what it is cannot be read",
         {Win32Call::GetFileInformationByHandle, ERROR_IO_DEVICE},
         Stage::kOpen,
         true,
         -1},
        {"its type cannot be read",
         {Win32Call::GetFileType, ERROR_IO_DEVICE},
         Stage::kOpen,
         true,
         -1},
        {"its end cannot be found",
         {Win32Call::SetFilePointerEx, ERROR_IO_DEVICE},
         Stage::kOpen,
         true,
         -1},
        {"an earlier run's bytes cannot be dropped",
         {Win32Call::SetEndOfFile, ERROR_ACCESS_DENIED},
         Stage::kOpen,
         true,
         5,
         true},
        {"the disk fills up",
         {Win32Call::WriteFile, ERROR_DISK_FULL, kept + 2},
         Stage::kWrite,
         true,
         kChunk},
        {"the first piece does not fit",
         {Win32Call::WriteFile, ERROR_HANDLE_DISK_FULL, kept + 1},
         Stage::kWrite,
         true,
         -1},
        {"the size cannot be read before the rename",
         {Win32Call::GetFileSizeEx, ERROR_IO_DEVICE, 2},
         Stage::kMove,
         true,
         kSize},
        {"the flush to the disk",
         {Win32Call::FlushFileBuffers, ERROR_IO_DEVICE},
         Stage::kMove,
         true,
         kSize},
        {"the rename",
         {Win32Call::SetFileInformationByHandle, ERROR_ACCESS_DENIED},
         Stage::kMove,
         true,
         kSize},
        // Faults the save lives through.
        {"the volume's flags unknown: kept beside the file",
         {Win32Call::GetVolumeInformationByHandleW, ERROR_IO_DEVICE, 1, true},
         Stage::kSaved,
         false,
         -1},
        {"the free space unknown",
         {Win32Call::GetDiskFreeSpaceExW, ERROR_IO_DEVICE},
         Stage::kSaved,
         false,
         -1},
        {"the close after the rename",
         {Win32Call::CloseHandle, ERROR_IO_DEVICE, 1, true},
         Stage::kSaved,
         false,
         -1},
    };
    const std::string bytes = Recording();
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.earlier) {
            ASSERT_TRUE(WriteBytesW(Path(kPart), "early"));
        }
        FaultyWin32FileCalls calls(c.fault);
        const PartRun run = SaveThrough(calls, dir_, c.earlier);
        EXPECT_EQ(run.stage, c.stage) << platform::SystemErrorText(run.error);
        if (c.failsWithFault) {
            EXPECT_EQ(run.error, static_cast<platform::SystemError>(c.fault.error))
                << platform::SystemErrorText(run.error);
        }
        if (c.stage == Stage::kOpen) {
            EXPECT_EQ(run.opened, PartFile::Opened::kFailed);
        }
        if (c.stage == Stage::kSaved) {
            EXPECT_TRUE(Holds(Path(kName), bytes));
            EXPECT_FALSE(Held(Path(kName)));
        } else {
            EXPECT_EQ(AttributesOf(Path(kName)), INVALID_FILE_ATTRIBUTES);
        }
        if (c.left < 0) {
            EXPECT_EQ(AttributesOf(Path(kPart)), INVALID_FILE_ATTRIBUTES);
        } else {
            const std::optional<std::string> there = ReadBytesW(Path(kPart));
            ASSERT_TRUE(there.has_value());
            EXPECT_EQ(static_cast<std::int64_t>(there->size()), c.left);
            EXPECT_TRUE(Holds(Path(kPart),
                              c.earlier ? std::string("early") : bytes.substr(0, there->size())));
            EXPECT_FALSE(Held(Path(kPart)));
        }
        RemoveTreeW(dir_);
        ASSERT_TRUE(::CreateDirectoryW(W(dir_).c_str(), nullptr));
    }
}

// A system without the rename by handle: the name is given by path instead, never over a file
// that is there unless replacing was asked for.
TEST_F(PartFileWin32, WithoutRenameByHandleTheNameIsGivenByPath) {
    FaultyWin32FileCalls calls(
        Win32Fault{Win32Call::SetFileInformationByHandle, ERROR_INVALID_PARAMETER});
    const PartRun run = SaveThrough(calls, dir_, true);
    EXPECT_EQ(run.stage, Stage::kSaved) << platform::SystemErrorText(run.error);
    EXPECT_TRUE(Holds(Path(kName), Recording()));
    EXPECT_EQ(ListW(dir_), Names{kName});

    ASSERT_TRUE(::DeleteFileW(W(Path(kName)).c_str()));
    ASSERT_TRUE(WriteBytesW(Path(kName), "saved by someone else"));
    FaultyWin32FileCalls again(
        Win32Fault{Win32Call::SetFileInformationByHandle, ERROR_INVALID_PARAMETER});
    const PartRun taken = SaveThrough(again, dir_, true);
    EXPECT_EQ(taken.stage, Stage::kMove);
    EXPECT_TRUE(platform::IsNameTaken(taken.error)) << platform::SystemErrorText(taken.error);
    EXPECT_TRUE(Holds(Path(kName), "saved by someone else"));
    EXPECT_TRUE(Holds(Path(kPart), Recording()));
}

// The calls of a volume that keeps no streams (FAT, a network share), whatever the test's own.
class NoStreamVolumeCalls final : public platform::FileCalls {
public:
    ::BOOL GetVolumeInformationByHandleW(::HANDLE file, ::DWORD* flags) override {
        const ::BOOL ok = FileCalls::GetVolumeInformationByHandleW(file, flags);
        if (ok) {
            *flags &= ~static_cast<::DWORD>(FILE_NAMED_STREAMS);
        }
        return ok;
    }
};

const std::string kOther = "http://127.0.0.1/vr/dir2/voice.mp3";

struct KeptCase {
    const char* what;
    // Changes what an earlier run left: its bytes "early", and what it kept with them.
    void (*spoil)(const std::string& dir);
    std::string origin;  // of the recording the run saves
    PartFile::Opened opened;
    KeptPart kept = {};
};

// On a volume without streams, what an earlier run kept beside its part is resumed only when it
// is of this recording and parses cleanly; the bytes of another address are not added to.
TEST_F(PartFileWin32, WithoutStreamsTheKeptRecordIsCheckedBeforeAResume) {
    const KeptCase cases[] = {
        {"as it was left",
         [](const std::string&) {},
         kOrigin,
         PartFile::Opened::kOpened,
         {5, "\"v1\"", 1234}},
        {"of another address", [](const std::string&) {}, kOther, PartFile::Opened::kOtherOrigin},
        {"an address that begins the same", [](const std::string&) {}, kOrigin + "x",
         PartFile::Opened::kOtherOrigin},
        {"a validator with a control character",
         [](const std::string& dir) {
             ASSERT_TRUE(WriteBytesW(dir + "\\" + kPart + ".meta",
                                     "zintra-part 1\norigin-sha256 " + OriginDigest(kOrigin) +
                                         "\nvalidator \"v1\"\rX-Injected: yes\n"));
         },
         kOrigin,
         PartFile::Opened::kOpened,
         {0, "", -1}},
        {"a record cut short",
         [](const std::string& dir) {
             ASSERT_TRUE(WriteBytesW(dir + "\\" + kPart + ".meta", "zintra-part 1\norigin"));
         },
         kOrigin,
         PartFile::Opened::kOpened,
         {0, "", -1}},
        {"no record: nothing kept",
         [](const std::string& dir) {
             ASSERT_TRUE(::DeleteFileW(W(dir + "\\" + kPart + ".meta").c_str()));
         },
         kOrigin,
         PartFile::Opened::kOpened,
         {5, "", -1}},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.what);
        NoStreamVolumeCalls calls;
        {
            const platform::DirectoryHandle folder(dir_.c_str());
            PartFile part(calls);
            ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
                      PartFile::Opened::kOpened);
            ASSERT_TRUE(part.Keep("\"v1\"", 1234));
            ASSERT_TRUE(part.Write("early", 5));
            part.Close();
        }
        c.spoil(dir_);
        {
            const platform::DirectoryHandle folder(dir_.c_str());
            PartFile part(calls);
            EXPECT_EQ(part.Open(folder.native(), Path(kPart), kName, c.origin, false), c.opened);
            if (c.opened == PartFile::Opened::kOpened) {
                const KeptPart kept = part.Kept();
                EXPECT_EQ(kept.size, c.kept.size);
                EXPECT_EQ(kept.validator, c.kept.validator);
                EXPECT_EQ(kept.total, c.kept.total);
                part.Remove();
            } else {
                EXPECT_TRUE(Holds(Path(kPart), "early"));  // not added to, not emptied
            }
            EXPECT_EQ(LookAtName(calls, folder.native(), kName, c.origin).kind, NameInUse::kFree);
        }
        RemoveTreeW(dir_);
        ASSERT_TRUE(::CreateDirectoryW(W(dir_).c_str(), nullptr));
    }
}

// A part that is also reachable under another name is neither resumed, nor emptied, nor given
// the final name.
TEST_F(PartFileWin32, APartWithASecondLinkIsNeverWritten) {
    ASSERT_TRUE(WriteBytesW(Path("elsewhere"), "not ours"));
    ASSERT_TRUE(::CreateHardLinkW(W(Path(kPart)).c_str(), W(Path("elsewhere")).c_str(), nullptr));
    for (const bool fresh : {false, true}) {
        FaultyWin32FileCalls calls;
        const PartRun run = SaveThrough(calls, dir_, fresh);
        EXPECT_EQ(run.opened, PartFile::Opened::kNotOurs);
        EXPECT_TRUE(Holds(Path(kPart), "not ours"));
        EXPECT_TRUE(Holds(Path("elsewhere"), "not ours"));
        EXPECT_EQ(AttributesOf(Path(kName)), INVALID_FILE_ATTRIBUTES);
    }
}

TEST(PartFileWin32Errors, NameTakenAndDiskFullAreTheSystemsCodes) {
    EXPECT_TRUE(platform::IsNameTaken(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(platform::IsNameTaken(ERROR_FILE_EXISTS));
    EXPECT_FALSE(platform::IsNameTaken(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(platform::IsDiskFull(ERROR_DISK_FULL));
    EXPECT_TRUE(platform::IsDiskFull(ERROR_HANDLE_DISK_FULL));
    EXPECT_FALSE(platform::IsDiskFull(ERROR_WRITE_FAULT));
    EXPECT_FALSE(platform::IsDiskFull(0));
}

}  // namespace
}  // namespace zintra::testing
