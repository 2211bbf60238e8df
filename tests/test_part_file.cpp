// The part file a recording is written to, met by a failure of each file call it makes: the
// failure reaches the caller with its errno, nothing gets the final name, the partial file stays
// when it holds something (and goes when it holds nothing), no descriptor is left open and no
// lock is left held. And what must be refused at once: pipes under either name, a link under the
// partial name, a partial file locked by another transfer, a file whose size is not the count, a
// partial file that is not the user's own, kept data that does not parse cleanly, a file put
// under the partial name behind the transfer's back.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FaultyFileCalls.h"
#include "PartFileRun.h"
#include "Unprivileged.h"
#include "save/PartFile.h"
#include "save/PartRecord.h"

namespace zintra::testing {
namespace {

namespace fs = std::filesystem;

using platform::kOriginAttribute;
using platform::kTotalAttribute;
using platform::kValidatorAttribute;

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

std::optional<std::string> Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether anyone still holds the file's lock.
bool Locked(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

class PartFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zintra-part-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path Path(const std::string& name) const { return dir_ / name; }

    fs::path dir_;
};

PartRun SaveThrough(platform::FileCalls& calls, const fs::path& dir, bool fresh) {
    return zintra::testing::SaveThrough(calls, dir.string(), (dir / kPart).string(), fresh, false);
}

struct FaultCase {
    const char* what;
    std::vector<FileFault> faults;
    Stage stage;           // where the run stops
    int error;             // the errno it reports (0: saved)
    std::int64_t left;     // bytes in NAME.part afterwards; -1: none there
    bool earlier = false;  // an earlier run left bytes in NAME.part, and this one starts afresh
};

TEST_F(PartFileTest, EachFailingCallReachesTheCallerAndLeavesNoNameNoDescriptorNoLock) {
    // Another program moves the partial file away and puts a file of its own in its place.
    const auto planted = [this] {
        fs::rename(Path(kPart), Path("moved"));
        std::ofstream(Path(kPart), std::ios::binary) << "PLANTED\n";
    };
    const FaultCase cases[] = {
        {"the part file cannot be made", {{FileCall::OpenAt, EACCES}}, Stage::kOpen, EACCES, -1},
        {"its status cannot be read", {{FileCall::FstatRaw, EIO}}, Stage::kOpen, EIO, -1},
        {"it cannot be made blocking", {{FileCall::Fcntl, EBADF, 2}}, Stage::kOpen, EBADF, -1},
        {"its lock fails", {{FileCall::Flock, ENOLCK}}, Stage::kOpen, ENOLCK, -1},
        {"its name cannot be checked after the lock",
         {{FileCall::FstatAtRaw, EIO}},
         Stage::kOpen,
         EIO,
         -1},
        {"whose bytes it holds cannot be read",
         {{FileCall::Fgetxattr, EIO}},
         Stage::kOpen,
         EIO,
         -1},
        {"an earlier run's bytes cannot be dropped",
         {{FileCall::Ftruncate, EIO}},
         Stage::kOpen,
         EIO,
         5,
         true},
        {"the disk fills up", {{FileCall::Write, ENOSPC, 2}}, Stage::kWrite, ENOSPC, kChunk},
        {"the first piece is too large", {{FileCall::Write, EFBIG}}, Stage::kWrite, EFBIG, -1},
        {"a write says it wrote what it did not",
         {{FileCall::Write, 0, 2, false, true}},
         Stage::kMove,
         EIO,
         2 * kChunk},
        {"the size cannot be read before the rename",
         {{FileCall::FstatRaw, EACCES, 3}},
         Stage::kMove,
         EACCES,
         kSize},
        {"the flush to the disk", {{FileCall::Fsync, EIO}}, Stage::kMove, EIO, kSize},
        {"the rename", {{FileCall::RenameAt2, EIO}}, Stage::kMove, EIO, kSize},
        {"where it came from cannot be kept", {{FileCall::Fsetxattr, EIO}}, Stage::kOpen, EIO, -1},
        {"what a resume needs cannot be kept beside it",
         {{FileCall::Fsetxattr, ENOTSUP, 1, true},
          {FileCall::Fgetxattr, ENOTSUP, 1, true},
          {FileCall::Fremovexattr, ENOTSUP, 1, true},
          {FileCall::RenameAt, EIO}},
         Stage::kOpen,
         EIO,
         -1},
        {"another file is put under the partial name before the rename",
         {{FileCall::Fsync, 0, 1, false, false, planted}},
         Stage::kMove,
         ESTALE,
         8},
        {"another file is put under the partial name as it is renamed",
         {{FileCall::RenameAt2, 0, 1, false, false, planted}},
         Stage::kMove,
         ESTALE,
         8},
        {"another file is put under the partial name as it is linked, where there is no rename "
         "that refuses to replace",
         {{FileCall::RenameAt2, EINVAL, 1, true}, {FileCall::LinkAt, 0, 1, false, false, planted}},
         Stage::kMove,
         ESTALE,
         8},
        {"no rename that refuses to replace, and no hard link either",
         {{FileCall::RenameAt2, EINVAL}, {FileCall::LinkAt, EPERM}},
         Stage::kMove,
         EPERM,
         kSize},
        // Faults the save lives through.
        {"a file system without attributes",
         {{FileCall::Fsetxattr, ENOTSUP, 1, true},
          {FileCall::Fgetxattr, ENOTSUP, 1, true},
          {FileCall::Fremovexattr, ENOTSUP, 1, true}},
         Stage::kSaved,
         0,
         -1},
        {"the free space unknown", {{FileCall::Fstatvfs, ENOSYS}}, Stage::kSaved, 0, -1},
        {"the writeback cannot be started early",
         {{FileCall::SyncRange, ENOSYS, 1, true}},
         Stage::kSaved,
         0,
         -1},
        {"no rename that refuses to replace: a hard link instead",
         {{FileCall::RenameAt2, EINVAL}},
         Stage::kSaved,
         0,
         -1},
        {"the folder's flush, after the rename", {{FileCall::Fsync, EIO, 2}}, Stage::kSaved, 0, -1},
    };
    const std::string bytes = Recording();
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.earlier) {
            std::ofstream(Path(kPart), std::ios::binary) << "early";
        }
        FaultyFileCalls calls(c.faults);
        const int before = OpenDescriptors();
        const PartRun run = SaveThrough(calls, dir_, c.earlier);
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_EQ(run.stage, c.stage);
        EXPECT_EQ(run.error, c.error) << std::strerror(run.error);
        if (c.stage == Stage::kOpen) {
            EXPECT_EQ(run.opened, PartFile::Opened::kFailed);
        }
        if (c.stage == Stage::kSaved) {
            EXPECT_EQ(Contents(Path(kName)), bytes);
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(Path(kName))));
        }
        if (c.left < 0) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(Path(kPart))));
        } else {
            ASSERT_TRUE(fs::exists(Path(kPart)));
            EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(Path(kPart))), c.left);
            EXPECT_FALSE(Locked(Path(kPart)));
        }
        if (c.stage == Stage::kSaved) {
            EXPECT_FALSE(Locked(Path(kName)));
            // Nothing beside it: what a resume needed went with the partial name.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
        }
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            fs::remove(entry.path(), ignored);
        }
    }
}

// The writeback is started as the bytes come, not left all to the flush.
TEST_F(PartFileTest, StartsTheWritebackEveryStep) {
    FaultyFileCalls calls;
    const PartRun run = SaveThrough(calls, dir_, false);
    EXPECT_EQ(run.stage, Stage::kSaved);
    EXPECT_EQ(calls.Count(FileCall::SyncRange), kChunks);
}

// A pipe is refused at once, without waiting for a reader or a writer, under either name; so is
// a link under the partial name, whose target stays as it was.
TEST_F(PartFileTest, RefusesPipesAndLinksAtOnce) {
    ASSERT_EQ(::mkfifo(Path(kPart).c_str(), 0644), 0);
    const int before = OpenDescriptors();
    {
        const platform::DirectoryHandle folder(dir_.c_str());
        PartFile part;
        EXPECT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, false),
                  PartFile::Opened::kNotAFile);
        // With a reader there, the open itself succeeds: the file's type refuses it.
        const int reader = ::open(Path(kPart).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        EXPECT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
                  PartFile::Opened::kNotAFile);
        ::close(reader);
        EXPECT_FALSE(part.IsOpen());
    }
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(fs::is_fifo(Path(kPart)));
    ASSERT_TRUE(fs::remove(Path(kPart)));

    // Under the final name: seen for what it is without being opened, and never replaced.
    ASSERT_EQ(::mkfifo(Path(kName).c_str(), 0644), 0);
    {
        const platform::DirectoryHandle folder(dir_.c_str());
        EXPECT_EQ(LookAtName(platform::SystemFileCalls(), folder.native(), kName).kind,
                  NameInUse::kOther);
    }
    FaultyFileCalls calls;
    const PartRun run = SaveThrough(calls, dir_, false);
    EXPECT_EQ(run.stage, Stage::kMove);
    EXPECT_EQ(run.error, EEXIST);
    EXPECT_TRUE(fs::is_fifo(Path(kName)));
    EXPECT_EQ(fs::file_size(Path(kPart)), static_cast<std::uintmax_t>(kSize));
    EXPECT_EQ(OpenDescriptors(), before);
    ASSERT_TRUE(fs::remove(Path(kName)));
    ASSERT_TRUE(fs::remove(Path(kPart)));

    const fs::path elsewhere = Path("elsewhere");
    std::ofstream(elsewhere) << "not ours";
    fs::create_symlink(elsewhere, Path(kPart));
    const PartRun linked = SaveThrough(calls, dir_, true);
    EXPECT_EQ(linked.stage, Stage::kOpen);
    EXPECT_EQ(linked.error, ELOOP);
    EXPECT_EQ(Contents(elsewhere), "not ours");
    EXPECT_TRUE(fs::is_symlink(Path(kPart)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path(kName))));
    EXPECT_EQ(OpenDescriptors(), before);
}

// A partial file locked through another open file description (another transfer, in this
// process or another) is another save under way; once it is let go, it is taken up.
TEST_F(PartFileTest, ALockHeldElsewhereIsAnotherSaveUnderWay) {
    const int first = ::open(Path(kPart).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(first, 0);
    ASSERT_EQ(::write(first, "early", 5), 5);
    const int second = ::open(Path(kPart).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(second, 0);
    ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0);
    const int before = OpenDescriptors();
    {
        const platform::DirectoryHandle folder(dir_.c_str());
        PartFile part;
        EXPECT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
                  PartFile::Opened::kBusy);
        EXPECT_FALSE(part.IsOpen());
    }
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(Contents(Path(kPart)), "early");  // not emptied, though asked for a fresh start
    ::close(first);
    FaultyFileCalls calls;
    EXPECT_EQ(SaveThrough(calls, dir_, true).stage, Stage::kSaved);
    EXPECT_EQ(Contents(Path(kName)), Recording());
    ::close(second);
}

// The name is given only to a file exactly as long as the bytes counted in: one cut short
// behind the transfer's back stays partial.
TEST_F(PartFileTest, MovesOnlyAFileAsLongAsTheCount) {
    const platform::DirectoryHandle folder(dir_.c_str());
    PartFile part;
    ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
              PartFile::Opened::kOpened);
    const std::string bytes = Recording();
    ASSERT_TRUE(part.Write(bytes.data(), bytes.size()));
    ASSERT_EQ(::truncate(Path(kPart).c_str(), kSize - 1), 0);
    EXPECT_FALSE(part.MoveTo(kSize, false));
    EXPECT_EQ(part.Error(), EIO);
    EXPECT_FALSE(fs::exists(Path(kName)));
    EXPECT_TRUE(part.IsOpen());  // still held, for the caller to close or remove
    part.Close();
    EXPECT_EQ(fs::file_size(Path(kPart)), static_cast<std::uintmax_t>(kSize - 1));
}

const std::string kOther = "http://127.0.0.1/vr/dir2/voice.mp3";

// The calls of a file system that keeps no extended attributes.
std::vector<FileFault> NoAttributes() {
    return {{FileCall::Fsetxattr, ENOTSUP, 1, true},
            {FileCall::Fgetxattr, ENOTSUP, 1, true},
            {FileCall::Fremovexattr, ENOTSUP, 1, true}};
}

// An earlier run's part: its bytes, and what it kept, as the part file itself keeps it.
void LeaveEarlierPart(platform::FileCalls& calls, const fs::path& dir, const std::string& origin) {
    const platform::DirectoryHandle folder(dir.c_str());
    PartFile part(calls);
    ASSERT_EQ(part.Open(folder.native(), (dir / kPart).string(), kName, origin, true),
              PartFile::Opened::kOpened);
    ASSERT_TRUE(part.Keep("\"v1\"", 1234));
    ASSERT_TRUE(part.Write("early", 5));
    part.Close();
}

void SetAttribute(const fs::path& path, const char* name, const std::string& value) {
    ASSERT_EQ(::setxattr(path.c_str(), name, value.data(), value.size(), 0), 0) << name;
}

struct KeptCase {
    const char* what;
    bool attributes;  // the file system keeps extended attributes
    // What stands there before the run, made with the file system's calls.
    std::function<void(platform::FileCalls& calls, const fs::path& dir)> before;
    std::string origin;  // of the recording the run saves
    PartFile::Opened opened;
    KeptPart kept = {};  // what it then says was kept
};

// What an earlier run left is resumed only when it is known to be of this recording and parses
// cleanly; the bytes of another address are not added to; bad kept data is no start.
TEST_F(PartFileTest, KeptDataIsTrustedOnlyWhenItIsKnownAndClean) {
    const KeptCase cases[] = {
        {"kept with the file",
         true,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin);
         },
         kOrigin,
         PartFile::Opened::kOpened,
         {5, "\"v1\"", 1234}},
        {"kept with the file, of another address", true,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin);
         },
         kOther, PartFile::Opened::kOtherOrigin},
        {"kept beside it, where the file system keeps no attributes",
         false,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin);
         },
         kOrigin,
         PartFile::Opened::kOpened,
         {5, "\"v1\"", 1234}},
        {"kept beside it, of another address", false,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin);
         },
         kOther, PartFile::Opened::kOtherOrigin},
        {"an address too long for an attribute",
         true,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin + "?" + std::string(4200, 'a'));
         },
         kOrigin + "?" + std::string(4200, 'a'),
         PartFile::Opened::kOpened,
         {5, "\"v1\"", 1234}},
        {"an address too long for an attribute, and another that begins the same", true,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin + "?" + std::string(4200, 'a'));
         },
         kOrigin + "?" + std::string(4200, 'a') + "b", PartFile::Opened::kOtherOrigin},
        {"a validator with a line break in it",
         true,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin);
             SetAttribute(dir / kPart, kValidatorAttribute, "\"v1\"\r\nX-Injected: yes");
         },
         kOrigin,
         PartFile::Opened::kOpened,
         {0, "", -1}},
        {"a length that is no number",
         true,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin);
             SetAttribute(dir / kPart, kTotalAttribute, "12x");
         },
         kOrigin,
         PartFile::Opened::kOpened,
         {0, "", -1}},
        {"a record beside it with a line break in the validator",
         false,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin);
             std::ofstream(dir / (kPart + ".meta"), std::ios::binary)
                 << "zintra-part 1\norigin-sha256 " << OriginDigest(kOrigin)
                 << "\nvalidator \"v1\"\r\nX-Injected: yes\n";
         },
         kOrigin,
         PartFile::Opened::kOpened,
         {0, "", -1}},
        {"a record beside it cut short",
         false,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin);
             fs::resize_file(dir / (kPart + ".meta"), 20);
         },
         kOrigin,
         PartFile::Opened::kOpened,
         {0, "", -1}},
        {"a link in place of the record", false,
         [](platform::FileCalls& calls, const fs::path& dir) {
             LeaveEarlierPart(calls, dir, kOrigin);
             fs::remove(dir / (kPart + ".meta"));
             fs::create_symlink("elsewhere", dir / (kPart + ".meta"));
         },
         kOrigin, PartFile::Opened::kFailed},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.what);
        FaultyFileCalls calls(c.attributes ? std::vector<FileFault>{} : NoAttributes());
        c.before(calls, dir_);
        {
            const platform::DirectoryHandle folder(dir_.c_str());
            PartFile part(calls);
            EXPECT_EQ(part.Open(folder.native(), Path(kPart), kName, c.origin, false), c.opened);
            if (c.opened == PartFile::Opened::kOpened) {
                const KeptPart kept = part.Kept();
                EXPECT_EQ(kept.size, c.kept.size);
                EXPECT_EQ(kept.validator, c.kept.validator);
                EXPECT_EQ(kept.total, c.kept.total);
                ASSERT_TRUE(part.Write("late", 4));
                ASSERT_TRUE(part.MoveTo(c.kept.size + 4, false));
                // The saved file says where it came from, an address of any length exactly.
                const NameInUse use = LookAtName(calls, folder.native(), kName, c.origin);
                EXPECT_EQ(use.whose,
                          c.attributes ? NameInUse::kThisOrigin : NameInUse::kUnknownOrigin);
                EXPECT_EQ(LookAtName(calls, folder.native(), kName, c.origin + "b").whose,
                          c.attributes ? NameInUse::kOtherOrigin : NameInUse::kUnknownOrigin);
            } else if (c.opened == PartFile::Opened::kOtherOrigin) {
                EXPECT_EQ(Contents(Path(kPart)), "early");  // not added to, not emptied
            }
        }
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            fs::remove(entry.path(), ignored);
        }
    }
}

// A partial file that is not the user's own (another user's in a shared folder, or reachable
// under another name too) is neither resumed, nor emptied, nor given the final name.
TEST_F(PartFileTest, APartThatIsNotTheUsersOwnIsNeverWritten) {
    const std::string planted = "P" + std::string(99999, 'x');
    struct NotOurs {
        const char* what;
        std::function<bool(const fs::path& dir)> plant;  // false: cannot be tried here
    };
    const NotOurs cases[] = {
        {"another user's, in a shared sticky folder",
         [&](const fs::path& dir) {
             if (::geteuid() != 0) {
                 return false;
             }
             fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
             EXPECT_TRUE(RunUnprivileged([&] {
                 const int fd = ::open((dir / kPart).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                 const bool ok =
                     fd >= 0 && ::fchmod(fd, 0666) == 0 &&
                     ::write(fd, planted.data(), planted.size()) ==
                         static_cast<ssize_t>(planted.size()) &&
                     ::fsetxattr(fd, kOriginAttribute, kOrigin.data(), kOrigin.size(), 0) == 0;
                 ::close(fd);
                 return ok;
             }));
             return true;
         }},
        {"with a second link elsewhere",
         [&](const fs::path& dir) {
             std::ofstream(dir / "elsewhere", std::ios::binary) << planted;
             fs::create_hard_link(dir / "elsewhere", dir / kPart);
             return true;
         }},
    };
    for (const NotOurs& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.plant(dir_)) {
            continue;
        }
        for (const bool fresh : {false, true}) {
            FaultyFileCalls calls;
            const PartRun run = SaveThrough(calls, dir_, fresh);
            EXPECT_EQ(run.opened, PartFile::Opened::kNotOurs);
            EXPECT_EQ(Contents(Path(kPart)), planted);
            EXPECT_FALSE(fs::exists(fs::symlink_status(Path(kName))));
        }
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            fs::remove(entry.path(), ignored);
        }
    }
}

// A file system that counts no blocks (ramfs) says nothing of its free space: unknown, not none.
TEST_F(PartFileTest, FreeSpaceOfAFileSystemWithoutBlocksIsUnknown) {
    const platform::DirectoryHandle folder(dir_.c_str());
    FaultyFileCalls calls;
    PartFile part(calls);
    ASSERT_EQ(part.Open(folder.native(), Path(kPart), kName, kOrigin, true),
              PartFile::Opened::kOpened);
    EXPECT_GT(part.FreeSpace(), 0);
    calls.countsNoBlocks = true;
    EXPECT_EQ(part.FreeSpace(), -1);
    part.Remove();
}

// The record beside a part: what it writes, it reads back; anything else is no record.
TEST(PartRecordTest, ReadsBackWhatItWritesAndNothingElse) {
    EXPECT_EQ(OriginDigest("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(OriginDigest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const PartRecord record{OriginDigest(kOrigin), "\"v1\"", 1234};
    const std::string text = FormatPartRecord(record);
    const std::optional<PartRecord> read = ParsePartRecord(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->originDigest, record.originDigest);
    EXPECT_EQ(read->validator, record.validator);
    EXPECT_EQ(read->total, record.total);
    const std::vector<std::string> bad = {
        std::string(),
        text.substr(0, text.size() - 1),       // cut short
        "zintra-part 2" + text.substr(13),     // another form
        text + "validator \"v2\"\n",           // said twice
        text + "colour red\n",                 // unknown
        "zintra-part 1\nvalidator \"v1\"\n",   // no origin
        "zintra-part 1\norigin-sha256 abc\n",  // no digest
        "zintra-part 1\norigin-sha256 " + OriginDigest("") + "\ntotal -1\n",
        "zintra-part 1\norigin-sha256 " + OriginDigest("") + "\nvalidator a\x1b[2J\n",
    };
    for (const std::string& wrong : bad) {
        EXPECT_FALSE(ParsePartRecord(wrong).has_value()) << wrong;
    }
}

}  // namespace
}  // namespace zintra::testing
