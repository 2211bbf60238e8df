// How --save runs, as the command line gives it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "save/TransferPolicy.h"

namespace zintra {

inline constexpr int kDefaultJobs = 2;
inline constexpr int kMaxJobs = 8;
inline constexpr int kMaxRetries = 100;
inline constexpr std::chrono::milliseconds kMaxWait{3'600'000};  // an hour

struct SaveOptions {
    std::string folder;       // as given on the command line (bytes); empty: the working directory
    std::string inputFile;    // addresses one a line (bytes); "-": standard input; empty: none
    int jobs = kDefaultJobs;  // at most kMaxJobs
    bool force = false;
    bool quiet = false;     // nothing but errors
    bool verbose = false;   // what is asked and answered, each retry and why
    TransferLimits limits;  // the transfers' own defaults, unless the command line says otherwise
};

// Saves the recording of every address, "-" standing for the lines of standard input, and gives
// the exit status: 0 when each was saved or already there, 5 when some transfer failed, else 2
// when some address was empty or not a link-tag address. program: the name messages begin with.
int RunSaveCommand(const std::string& program, const std::vector<std::string>& addresses,
                   const SaveOptions& options);

}  // namespace zintra
