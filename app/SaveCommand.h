// --save: the recordings behind link-tag addresses saved into a folder, several at once, with
// their progress on standard error. Its options are registered with the rest of the command
// line, which hands the run over here when --save is given.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zintra {

inline constexpr int kDefaultJobs = 2;
inline constexpr int kMaxJobs = 8;
// The exit status when some recording could not be saved.
inline constexpr int kSaveFailed = 5;

struct SaveOptions {
    std::string folder;  // as given on the command line (bytes); empty: the working directory
    int jobs = kDefaultJobs;
    bool force = false;
    bool quiet = false;
    int retries = 5;
    std::chrono::milliseconds retryPause{1000};  // the first; each further one doubles it
    std::chrono::milliseconds timeout{30000};    // no data for this long: the attempt is given up
    std::int64_t maxSize = std::int64_t{2} << 30;
};

// Saves the recording of every address, "-" standing for the lines of standard input, and gives
// the exit status: 0 when each was saved or already there, 5 when some transfer failed, else 2
// when some address was empty or not a link-tag address.
// "-" among addresses stands for the lines of standard input.
int RunSaveCommand(const std::string& program, const std::vector<std::string>& addresses,
                   const SaveOptions& options);

// "2G", "500M", "64K" or plain bytes: a size given on the command line; nothing when it reads
// otherwise or is not above zero.
std::optional<std::int64_t> ParseSize(const std::string& text);
// "30", "1.5": seconds given on the command line, as milliseconds; nothing when it reads
// otherwise or is below zero.
std::optional<std::chrono::milliseconds> ParseSeconds(const std::string& text);

}  // namespace zintra

// The options' place on the command line, until the command line takes them up itself.
#include "app/SaveCommandLine.h"
