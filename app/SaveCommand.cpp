#include "app/SaveCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <list>
#include <memory>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QTimer>

#include "app/AddressLines.h"
#include "app/SaveProgress.h"
#include "app/Terminal.h"
#include "app/Utf8Text.h"
#include "link/AddressConversion.h"
#include "link/ByteCount.h"
#include "link/DownloadCommand.h"
#include "link/RecordingFetch.h"

namespace zintra {

namespace {

constexpr std::chrono::milliseconds kRedrawEvery{100};
constexpr qint64 kRateWindowMs = 5000;

struct Entry {
    Text address;
    int line = 0;  // its line on standard input; 0 for an argument
};

struct Job {
    Entry entry;
    RecordingTarget target;
    std::unique_ptr<RecordingFetch> fetch;
    QString note;
    std::deque<std::pair<qint64, qint64>> samples;  // (ms, bytes) for the rate
};

class SaveRun {
public:
    SaveRun(std::string program, const SaveOptions& options)
        : program_(std::move(program)),
          options_(options),
          board_(stderr, !options.quiet && IsLiveTerminal(stderr), TerminalColumns(stderr)) {}

    int Run(const std::vector<std::string>& arguments) {
        const std::vector<Entry> entries = Gather(arguments);
        const QString folder = options_.folder.empty() ? QStringLiteral(".")
                                                       : QFile::decodeName(options_.folder.c_str());
        if (!QFileInfo(folder).isDir() && !QFileInfo(folder).exists() && !QDir().mkpath(folder)) {
            Say("폴더를 만들지 못했습니다: " +
                EscapeForTerminal(options_.folder.empty() ? "." : options_.folder));
        }
        const FetchTiming timing = FetchTiming::FromEnvironment();
        for (const Entry& entry : entries) {
            if (const std::optional<Text> problem = AddressProblem(entry.address)) {
                Report(entry, QString::fromStdU16String(*problem));
                ++bad_;
                continue;
            }
            auto job = std::make_unique<Job>();
            job->entry = entry;
            job->target =
                TargetForMediaAddress(DeriveMediaAddress(entry.address), folder, options_.force);
            job->fetch = std::make_unique<RecordingFetch>(job->target, timing);
            waiting_.push_back(job.get());
            jobs_.push_back(std::move(job));
        }

        if (!jobs_.empty()) {
            clock_.start();
            QTimer redraw;
            if (board_.IsLive()) {
                QObject::connect(&redraw, &QTimer::timeout, [this] { Redraw(); });
                redraw.start(kRedrawEvery);
            }
            StartMore();
            if (finished_ < jobs_.size()) {
                loop_.exec();
            }
            board_.Clear();
        }

        QString summary =
            QStringLiteral("저장 %1, 건너뜀 %2, 실패 %3").arg(saved_).arg(skipped_).arg(failed_);
        if (bad_ > 0) {
            summary += QStringLiteral(", 잘못된 주소 %1").arg(bad_);
        }
        Say(summary.toStdString());
        if (failed_ > 0) {
            return kExitSaveFailed;
        }
        return bad_ > 0 ? kExitBadAddress : kExitDone;
    }

private:
    static std::vector<Entry> Gather(const std::vector<std::string>& arguments) {
        std::vector<Entry> entries;
        bool inputRead = false;
        for (const std::string& argument : arguments) {
            if (argument != "-") {
                entries.push_back({TextFromUtf8(argument), 0});
            } else if (!inputRead) {
                inputRead = true;
                for (AddressLine& line : ReadAddressLines(stdin)) {
                    entries.push_back({std::move(line.text), line.number});
                }
            }
        }
        return entries;
    }

    // "PROGRAM: MESSAGE", above the transfers' lines.
    void Say(const std::string& message) {
        board_.Print(QString::fromStdString(MessageLine(program_, message)));
    }

    // "PROGRAM: [표준 입력 N번째 줄: ][ADDRESS: ]TEXT"
    void Report(const Entry& entry, const QString& text) {
        std::string line;
        if (entry.line > 0) {
            line += EscapeForTerminal(LinePlace(entry.line));
        }
        if (!entry.address.empty()) {
            line += EscapeForTerminal(entry.address) + ": ";
        }
        Say(line + text.toStdString());
    }

    void StartMore() {
        for (auto it = waiting_.begin();
             it != waiting_.end() && active_.size() < static_cast<std::size_t>(options_.jobs);) {
            Job* raw = *it;
            // Two addresses that give the same name take turns: the second then finds the file
            // the first saved.
            if (busyNames_.contains(raw->target.fileName)) {
                ++it;
                continue;
            }
            it = waiting_.erase(it);
            active_.push_back(raw);
            busyNames_.insert(raw->target.fileName);
            RecordingFetch* fetch = raw->fetch.get();
            QObject::connect(fetch, &RecordingFetch::Finished, [this, raw] { OnFinished(*raw); });
            QObject::connect(fetch, &RecordingFetch::Retrying, [this, raw](const QString& reason) {
                raw->note = QStringLiteral("다시 시도 %1/%2: %3")
                                .arg(raw->fetch->Retries())
                                .arg(FetchTiming{}.pauses.size())
                                .arg(reason);
            });
            QObject::connect(fetch, &RecordingFetch::Progress, [raw] { raw->note.clear(); });
            fetch->Start();
        }
    }

    void OnFinished(Job& job) {
        active_.erase(std::find(active_.begin(), active_.end(), &job));
        ++finished_;
        busyNames_.remove(job.target.fileName);
        // A line break in the folder's name is shown as one, not joined into a space.
        const QString path = QString::fromStdString(
            EscapeForTerminal(QDir::toNativeSeparators(job.target.FinalPath()).toStdString()));
        switch (job.fetch->GetState()) {
            case RecordingFetch::State::Saved:
                ++saved_;
                Report(job.entry, QStringLiteral("저장했습니다: %1 (%2)")
                                      .arg(path, FormatBytes(job.fetch->Received())));
                break;
            case RecordingFetch::State::AlreadySaved:
                ++skipped_;
                Report(job.entry, QStringLiteral("이미 저장되어 있어 건너뜁니다: %1").arg(path));
                break;
            default:
                ++failed_;
                Report(job.entry,
                       QStringLiteral("저장하지 못했습니다: %1").arg(job.fetch->Reason()));
                break;
        }
        StartMore();
        if (finished_ == jobs_.size()) {
            loop_.quit();
        } else {
            Redraw();
        }
    }

    void Redraw() {
        if (!board_.IsLive()) {
            return;
        }
        const qint64 now = clock_.elapsed();
        std::vector<TransferLine> lines;
        for (Job* job : active_) {
            const RecordingFetch& fetch = *job->fetch;
            auto& samples = job->samples;
            samples.emplace_back(now, fetch.Received());
            while (samples.size() > 2 && now - samples.front().first > kRateWindowMs) {
                samples.pop_front();
            }
            TransferLine line;
            line.name = job->target.fileName;
            line.received = fetch.Received();
            line.total = fetch.Total();
            line.note = job->note;
            const qint64 span = now - samples.front().first;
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
    ProgressBoard board_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::list<Job*> waiting_;   // in the order given
    std::vector<Job*> active_;  // in the order started
    QSet<QString> busyNames_;
    QEventLoop loop_;
    QElapsedTimer clock_;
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
