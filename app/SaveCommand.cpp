#include "app/SaveCommand.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/AddressLines.h"
#include "app/SaveProgress.h"
#include "link/AddressConversion.h"
#include "link/DownloadCommand.h"
#include "link/SafeFileName.h"
#include "link/Utf8.h"
#include "platform/EventLoop.h"
#include "save/FormatBytes.h"
#include "save/RecordingFetch.h"
#include "save/SaveNames.h"
#include "save/SaveQueue.h"

namespace zintra {

namespace {

constexpr int kBadAddress = 2;
constexpr std::chrono::milliseconds kRedrawEvery{100};
constexpr std::int64_t kRateWindowMs = 5000;

// An argument's bytes as text; a byte that is no UTF-8 becomes U+FFFD.
Text FromUtf8(const std::string& bytes) {
    Text text;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        const unsigned char lead = byte(at);
        std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1Fu
                     : length == 3 ? lead & 0x0Fu
                                   : lead & 0x07u;
        bool ok = length != 0 && at + length <= bytes.size();
        for (std::size_t i = 1; ok && i < length; ++i) {
            ok = (byte(at + i) & 0xC0) == 0x80;
            c = (c << 6) | (byte(at + i) & 0x3Fu);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        ok = ok && c >= least && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!ok) {
            text += u'\uFFFD';
            ++at;
            continue;
        }
        if (c >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
        at += length;
    }
    return text;
}

struct Entry {
    Text address;
    int line = 0;  // its line on standard input; 0 for an argument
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
          board_(stderr, !options.quiet && IsLiveTerminal(stderr), TerminalColumns(stderr)),
          redraw_([this] { Redraw(); }),
          reap_([this] { finishedFetches_.clear(); }) {}

    int Run(const std::vector<std::string>& arguments) {
        const std::vector<Entry> entries = Gather(arguments);
        const std::string folder = options_.folder.empty() ? std::string(".") : options_.folder;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error)) &&
            !std::filesystem::create_directories(folder, error) && error) {
            board_.Print(program_ + ": 폴더를 만들지 못했습니다: " + folder + " (" +
                         error.message() + ")");
        }
        limits_ = {options_.retries, options_.retryPause, options_.timeout, options_.maxSize};
        for (const Entry& entry : entries) {
            switch (ClassifyAddress(entry.address)) {
                case AddressKind::Empty:
                    Report(entry, WideToUtf8(kMsgEmpty));
                    ++bad_;
                    continue;
                case AddressKind::NotLinkTag:
                    Report(entry, WideToUtf8(kMsgNotLinkTag));
                    ++bad_;
                    continue;
                case AddressKind::LinkTag:
                    break;
            }
            auto job = std::make_unique<Job>();
            job->entry = entry;
            job->target =
                TargetForMediaAddress(DeriveMediaAddress(entry.address), folder, options_.force);
            // Different addresses never share a file: each gets a name of its own.
            const std::string ownName = job->target.fileName;
            const std::string origin = job->target.origin;
            job->target.fileName = names_.Reserve(origin, ownName);
            job->target.anotherName = [this, origin, ownName] {
                return names_.Another(origin, ownName);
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

        std::string summary = program_ + ": 저장 " + std::to_string(saved_) + ", 건너뜀 " +
                              std::to_string(skipped_) + ", 실패 " + std::to_string(failed_);
        if (bad_ > 0) {
            summary += ", 잘못된 주소 " + std::to_string(bad_);
        }
        board_.Print(summary);
        if (failed_ > 0) {
            return kSaveFailed;
        }
        return bad_ > 0 ? kBadAddress : 0;
    }

private:
    static std::vector<Entry> Gather(const std::vector<std::string>& arguments) {
        std::vector<Entry> entries;
        bool inputRead = false;
        for (const std::string& argument : arguments) {
            if (argument != "-") {
                entries.push_back({FromUtf8(argument), 0});
            } else if (!inputRead) {
                inputRead = true;
                for (AddressLine& line : ReadAddressLines(stdin)) {
                    entries.push_back({std::move(line.text), line.number});
                }
            }
        }
        return entries;
    }

    // "PROGRAM: [표준 입력 N번째 줄: ][ADDRESS: ]TEXT", escaped as it is printed.
    void Report(const Entry& entry, const std::string& text) {
        std::string line = program_ + ": ";
        if (entry.line > 0) {
            line += WideToUtf8(LinePlace(entry.line));
        }
        if (!entry.address.empty()) {
            line += WideToUtf8(entry.address) + ": ";
        }
        board_.Print(line + text);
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
            events.retrying = [this, job](const std::string& reason) {
                job->note = "다시 시도 " + std::to_string(job->fetch->Retries()) + ": " + reason;
            };
            events.progress = [job] { job->note.clear(); };
            job->fetch = std::make_unique<RecordingFetch>(job->target, limits_, std::move(events));
            job->fetch->Start();
        }
    }

    void OnFinished(Job& job) {
        active_.erase(std::find(active_.begin(), active_.end(), &job));
        ++finished_;
        queue_.Finished(job.queueName);
        const RecordingFetch& fetch = *job.fetch;
        const std::string path = fetch.Target().FinalPath();
        switch (fetch.GetState()) {
            case FetchState::kSaved:
                ++saved_;
                Report(job.entry,
                       "저장했습니다: " + path + " (" + FormatBytes(fetch.Received()) + ")");
                break;
            case FetchState::kAlreadySaved:
                ++skipped_;
                Report(job.entry, "이미 저장되어 있어 건너뜁니다: " + path);
                break;
            default:
                ++failed_;
                Report(job.entry, "저장하지 못했습니다: " + fetch.Reason());
                break;
        }
        // The transfer is done with; it goes once its own call has returned.
        finishedFetches_.push_back(std::move(job.fetch));
        reap_.Start(std::chrono::milliseconds(0));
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

std::optional<std::int64_t> ParseSize(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || rest == text.data() || value <= 0) {
        return std::nullopt;
    }
    int shift = 0;
    if (rest != end) {
        switch (*rest) {
            case 'k':
            case 'K':
                shift = 10;
                break;
            case 'm':
            case 'M':
                shift = 20;
                break;
            case 'g':
            case 'G':
                shift = 30;
                break;
            default:
                return std::nullopt;
        }
        if (rest + 1 != end) {
            return std::nullopt;
        }
    }
    if (value > (std::int64_t{1} << (62 - shift))) {
        return std::nullopt;
    }
    return value << shift;
}

std::optional<std::chrono::milliseconds> ParseSeconds(const std::string& text) {
    double seconds = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, seconds);
    if (error != std::errc() || rest != end || text.empty() || !std::isfinite(seconds) ||
        seconds < 0 || seconds > 86400.0 * 365) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
}

int RunSaveCommand(const std::string& program, const std::vector<std::string>& addresses,
                   const SaveOptions& options) {
    SaveRun run(program, options);
    return run.Run(addresses);
}

}  // namespace zintra
