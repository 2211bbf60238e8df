#include "app/SaveCommand.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/AddressLines.h"
#include "app/SaveProgress.h"
#include "app/Terminal.h"
#include "link/AddressConversion.h"
#include "link/EscapeText.h"
#include "link/SafeFileName.h"
#include "link/Utf8.h"
#include "platform/EventLoop.h"
#include "platform/FilePath.h"
#include "platform/StandardStreams.h"
#include "save/FormatBytes.h"
#include "save/RecordingFetch.h"
#include "save/SaveNames.h"
#include "save/SaveQueue.h"
#include "ui/SaveWords.h"
#include "ui/Words.h"

namespace zintra {

namespace {

constexpr std::chrono::milliseconds kRedrawEvery{100};
constexpr std::int64_t kRateWindowMs = 5000;

struct Entry {
    Text address;
    int line = 0;       // its line on standard input or in the address file; 0 for an argument
    bool file = false;  // the line is the address file's
};

struct Job {
    Entry entry;
    RecordingTarget target;
    std::string queueName;  // the name it waits under
    std::unique_ptr<RecordingFetch> fetch;
    std::string note;
    std::deque<std::pair<std::int64_t, std::int64_t>> samples;  // (ms, bytes) for the rate
};

class SaveRun {
public:
    SaveRun(std::string program, const SaveOptions& options)
        : program_(std::move(program)),
          options_(options),
          board_(stderr, !options.quiet && platform::IsLiveTerminal(stderr),
                 platform::TerminalColumns(stderr)),
          redraw_([this] { Redraw(); }),
          reap_([this] { finishedFetches_.clear(); }) {}

    int Run(const std::vector<std::string>& arguments) {
        std::vector<Entry> entries;
        if (!Gather(arguments, entries)) {
            return kExitNoInput;
        }
        const std::string folder = options_.folder.empty() ? std::string(".") : options_.folder;
        std::error_code error;
        const std::filesystem::path folderPath = platform::FilePath(folder);
        if (!std::filesystem::exists(std::filesystem::symlink_status(folderPath, error)) &&
            !std::filesystem::create_directories(folderPath, error) && error) {
            Say(zintra::Say(Word::kFolderNotMade, {EscapeText(folder), error.message()}));
        }
        limits_ = options_.limits;
        for (const Entry& entry : entries) {
            if (const Text problem = AddressKindMessage(ClassifyAddress(entry.address));
                !problem.empty()) {
                Report(entry, WideToUtf8(problem));
                ++bad_;
                continue;
            }
            auto job = std::make_unique<Job>();
            job->entry = entry;
            job->target =
                TargetForMediaAddress(DeriveMediaAddress(entry.address), folder, options_.force);
            // Different addresses never share a file: each gets a name of its own.
            const std::string ownName = job->target.fileName;
            const std::string origin = job->target.origin;
            job->target.fileName = names_.Reserve(origin, ownName);
            job->target.anotherName = [this, origin, ownName, saving = job.get()] {
                return names_.Another(origin, ownName, saving->fetch->Target().fileName);
            };
            job->queueName = job->target.fileName;
            queue_.Add(jobs_.size(), job->queueName);
            jobs_.push_back(std::move(job));
        }

        if (!jobs_.empty()) {
            start_ = std::chrono::steady_clock::now();
            if (board_.IsLive()) {
                redraw_.Start(kRedrawEvery, true);
            }
            StartMore();
            if (finished_ < jobs_.size()) {
                loop_.Run();
            }
            redraw_.Stop();
            board_.Clear();
        }

        // Quiet, a batch that went well says nothing at all; one with errors still sums them up.
        if (!options_.quiet || failed_ > 0 || bad_ > 0) {
            std::string summary = zintra::Say(
                Word::kSaveSummary,
                {std::to_string(saved_), std::to_string(skipped_), std::to_string(failed_)});
            if (bad_ > 0) {
                summary += zintra::Say(Word::kBadAddressCount, {std::to_string(bad_)});
            }
            Say(summary);
        }
        if (failed_ > 0) {
            return kExitSaveFailed;
        }
        return bad_ > 0 ? kExitBadAddress : kExitDone;
    }

private:
    // The addresses of the arguments, then those of the address file; standard input is read
    // once, however often it is named. False, after saying why, when the file cannot be read.
    bool Gather(const std::vector<std::string>& arguments, std::vector<Entry>& entries) {
        bool inputRead = false;
        const auto readInput = [&entries, &inputRead] {
            if (!inputRead) {
                inputRead = true;
                for (AddressLine& line : ReadAddressLines(stdin)) {
                    entries.push_back({std::move(line.text), line.number});
                }
            }
        };
        for (const std::string& argument : arguments) {
            if (argument != "-") {
                entries.push_back({Utf8ToWide(argument), 0});
            } else {
                readInput();
            }
        }
        if (options_.inputFile == "-") {
            readInput();
        } else if (!options_.inputFile.empty()) {
            std::FILE* file = platform::OpenInputFile(options_.inputFile);
            if (file == nullptr) {
                Say(zintra::Say(Word::kInputFileNotRead,
                                {EscapeText(options_.inputFile), std::strerror(errno)}));
                return false;
            }
            for (AddressLine& line : ReadAddressLines(file)) {
                entries.push_back({std::move(line.text), line.number, true});
            }
            std::fclose(file);
        }
        return true;
    }

    // "PROGRAM: MESSAGE", above the transfers' lines.
    void Say(const std::string& message) { board_.Print(MessageLine(program_, message)); }

    // "PROGRAM: [WHICH LINE: ][ADDRESS: ]TEXT"
    // The address is named where it helps: with a message about what went wrong, and with
    // --verbose; a recording saved or skipped is named by its file, so the line stays short.
    void Report(const Entry& entry, const std::string& text, bool withAddress = true) {
        std::string line;
        if (entry.line > 0 && entry.file) {
            line += zintra::Say(Word::kFileLine,
                                {EscapeText(options_.inputFile), std::to_string(entry.line)});
        } else if (entry.line > 0) {
            line += EscapeForTerminal(LinePlace(entry.line));
        }
        if (withAddress && !entry.address.empty()) {
            line += EscapeForTerminal(entry.address) + ": ";
        }
        Say(line + text);
    }

    void StartMore() {
        while (active_.size() < static_cast<std::size_t>(options_.jobs)) {
            const std::optional<std::size_t> next = queue_.Next();
            if (!next) {
                return;
            }
            Job* job = jobs_[*next].get();
            active_.push_back(job);
            FetchEvents events;
            events.finished = [this, job] { OnFinished(*job); };
            events.retrying = [this, job](const SaveProblem& problem) {
                job->note = RetryNote(job->fetch->Retries(), problem);
                if (options_.verbose) {
                    Say(job->target.fileName + ": " + job->note);
                }
            };
            events.progress = [job] { job->note.clear(); };
            if (options_.verbose) {
                events.asking = [this, job](const TransferRequest& request) {
                    Say(zintra::Say(Word::kAskingLine, {request.url, job->target.fileName}));
                };
                events.answered = [this, job](const TransferAnswer& answer) {
                    Say(zintra::Say(Word::kAnsweredLine,
                                    {job->target.fileName, std::to_string(answer.status),
                                     EscapeText(answer.reason)}));
                };
            }
            job->fetch = std::make_unique<RecordingFetch>(job->target, limits_, std::move(events));
            job->fetch->Start();
        }
    }

    void OnFinished(Job& job) {
        active_.erase(std::find(active_.begin(), active_.end(), &job));
        ++finished_;
        queue_.Finished(job.queueName);
        const RecordingFetch& fetch = *job.fetch;
        // A line break in the folder's name is shown as one, not joined into a space. The folder is
        // the one the command line gave; --verbose names it again, with the address.
        const std::string shown =
            EscapeText(options_.verbose ? fetch.Target().FinalPath() : fetch.Target().fileName);
        switch (fetch.GetState()) {
            case FetchState::kSaved:
                ++saved_;
                if (!options_.quiet) {
                    Report(job.entry,
                           zintra::Say(Word::kSavedLine, {shown, FormatBytes(fetch.Received())}),
                           options_.verbose);
                }
                break;
            case FetchState::kAlreadySaved:
                ++skipped_;
                if (!options_.quiet) {
                    Report(job.entry, zintra::Say(Word::kSkippedLine, {shown}), options_.verbose);
                }
                break;
            default:
                ++failed_;
                Report(job.entry,
                       zintra::Say(Word::kFailedLine, {SaveProblemText(fetch.Problem())}));
                break;
        }
        // The transfer is done with; it goes once its own call has returned, at the next turn of
        // the loop. A timer already set is left as it is: started again for every transfer that
        // ends, it would be put off behind theirs for as long as the batch goes on, and each
        // transfer kept would hold its descriptors.
        finishedFetches_.push_back(std::move(job.fetch));
        if (!reap_.IsActive()) {
            reap_.Start(std::chrono::milliseconds(0));
        }
        job.samples.clear();
        StartMore();
        if (finished_ == jobs_.size()) {
            loop_.Quit();
        } else {
            Redraw();
        }
    }

    void Redraw() {
        if (!board_.IsLive()) {
            return;
        }
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count();
        std::vector<TransferLine> lines;
        for (Job* job : active_) {
            const RecordingFetch& fetch = *job->fetch;
            auto& samples = job->samples;
            samples.emplace_back(now, fetch.Received());
            while (samples.size() > 2 && now - samples.front().first > kRateWindowMs) {
                samples.pop_front();
            }
            TransferLine line;
            line.name = fetch.Target().fileName;
            line.received = fetch.Received();
            line.total = fetch.Total();
            line.note = job->note;
            const std::int64_t span = now - samples.front().first;
            if (span > 0 && samples.back().second >= samples.front().second) {
                line.bytesPerSecond =
                    static_cast<double>(samples.back().second - samples.front().second) * 1000.0 /
                    static_cast<double>(span);
            }
            lines.push_back(line);
        }
        board_.Draw(lines);
    }

    std::string program_;
    SaveOptions options_;
    TransferLimits limits_;
    ProgressBoard board_;
    NameBook names_;
    SaveQueue queue_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<Job*> active_;  // in the order started
    std::vector<std::unique_ptr<RecordingFetch>> finishedFetches_;
    platform::EventLoop loop_;
    platform::Timer redraw_;
    platform::Timer reap_;
    std::chrono::steady_clock::time_point start_;
    std::size_t finished_ = 0;
    int saved_ = 0;
    int skipped_ = 0;
    int failed_ = 0;
    int bad_ = 0;
};

}  // namespace

int RunSaveCommand(const std::string& program, const std::vector<std::string>& addresses,
                   const SaveOptions& options) {
    SaveRun run(program, options);
    return run.Run(addresses);
}

}  // namespace zintra
