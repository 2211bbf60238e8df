// One transfer's use of the part file, as a fetch makes it, for the part file's tests on every
// system: open, look at what is kept, keep the validator and length, the free space, the bytes in
// pieces, the final name; closed (kept for a later run) after a failure. The system's file calls
// are the caller's (a faulty set, to fail any of them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/AtomicFile.h"
#include "save/PartFile.h"

namespace zintra::testing {

inline const std::string kName = "voice.mp3";
inline const std::string kPart = "voice.mp3.part";
inline const std::string kOrigin = "http://127.0.0.1/vr/dir1/voice.mp3";
inline constexpr std::size_t kChunk = 4096;
inline constexpr int kChunks = 3;
inline constexpr std::int64_t kSize = kChunk * kChunks;

// The recording's bytes: no run of them repeats at a chunk's distance.
inline std::string Recording() {
    std::string bytes(kSize, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

enum class Stage { kOpen, kWrite, kMove, kSaved };

struct PartRun {
    Stage stage = Stage::kOpen;
    PartFile::Opened opened = PartFile::Opened::kFailed;
    platform::SystemError error = 0;
};

// Saves the recording as kName into the folder dir; partPath names kPart in messages.
inline PartRun SaveThrough(platform::FileCalls& calls, const std::string& dir,
                           const std::string& partPath, bool fresh, bool replace) {
    PartRun run;
    const platform::DirectoryHandle folder(dir.c_str());
    if (!folder.valid()) {
        run.error = folder.error();
        return run;
    }
    PartFile part(calls, kChunk);
    run.opened = part.Open(folder.native(), partPath, kName, kOrigin, fresh);
    if (run.opened != PartFile::Opened::kOpened) {
        run.error = part.Error();
        return run;
    }
    (void)part.Kept();
    part.Keep("\"v1\"", kSize);
    (void)part.FreeSpace();
    const std::string bytes = Recording();
    run.stage = Stage::kWrite;
    for (int i = 0; i < kChunks; ++i) {
        if (!part.Write(bytes.data() + i * kChunk, kChunk)) {
            run.error = part.Error();
            part.Close();
            return run;
        }
    }
    run.stage = Stage::kMove;
    if (!part.MoveTo(kSize, replace)) {
        run.error = part.Error();
        part.Close();
        return run;
    }
    run.stage = Stage::kSaved;
    return run;
}

}  // namespace zintra::testing
