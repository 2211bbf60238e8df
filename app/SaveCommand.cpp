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
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QTimer>

#include "app/AddressLines.h"
#include "app/SaveProgress.h"
#include "link/AddressConversion.h"
#include "link/ByteCount.h"
#include "link/DownloadCommand.h"
#include "link/RecordingFetch.h"

namespace zintra {

namespace {

constexpr int kUsage = 64;
constexpr int kBadAddress = 2;
constexpr std::chrono::milliseconds kRedrawEvery{100};
constexpr qint64 kRateWindowMs = 5000;

// An address as messages show it: characters that would move the cursor, ring the bell or turn
// the text around on a terminal are written out as escapes.
QString Printable(const Text& text) {
    QString out;
    for (const char32_t c : QString::fromStdU16String(text).toUcs4()) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const bool direction = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
                               c == 0x200E || c == 0x200F || c == 0x061C;
        if (control) {
            out += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
        } else if (direction) {
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
        } else {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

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
    SaveRun(QString program, const SaveOptions& options)
        : program_(std::move(program)),
          options_(options),
          board_(stderr, !options.quiet && IsLiveTerminal(stderr), TerminalColumns(stderr)) {}

    int Run(const QStringList& arguments) {
        const std::vector<Entry> entries = Gather(arguments);
        const QString folder = options_.folder.isEmpty() ? QStringLiteral(".") : options_.folder;
        if (!QFileInfo(folder).isDir() && !QFileInfo(folder).exists() && !QDir().mkpath(folder)) {
            board_.Print(program_ + QStringLiteral(": 폴더를 만들지 못했습니다: ") +
                         QDir::toNativeSeparators(folder));
        }
        const FetchTiming timing = FetchTiming::FromEnvironment();
        for (const Entry& entry : entries) {
            switch (ClassifyAddress(entry.address)) {
                case AddressKind::Empty:
                    Report(entry, QString::fromStdU16String(kMsgEmpty));
                    ++bad_;
                    continue;
                case AddressKind::NotLinkTag:
                    Report(entry, QString::fromStdU16String(kMsgNotLinkTag));
                    ++bad_;
                    continue;
                case AddressKind::LinkTag:
                    break;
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

        QString summary = QStringLiteral("%1: 저장 %2, 건너뜀 %3, 실패 %4")
                              .arg(program_)
                              .arg(saved_)
                              .arg(skipped_)
                              .arg(failed_);
        if (bad_ > 0) {
            summary += QStringLiteral(", 잘못된 주소 %1").arg(bad_);
        }
        board_.Print(summary);
        if (failed_ > 0) {
            return kSaveFailed;
        }
        return bad_ > 0 ? kBadAddress : 0;
    }

private:
    static std::vector<Entry> Gather(const QStringList& arguments) {
        std::vector<Entry> entries;
        bool inputRead = false;
        for (const QString& argument : arguments) {
            if (argument != u"-") {
                entries.push_back({argument.toStdU16String(), 0});
            } else if (!inputRead) {
                inputRead = true;
                for (AddressLine& line : ReadAddressLines(stdin)) {
                    entries.push_back({std::move(line.text), line.number});
                }
            }
        }
        return entries;
    }

    // "PROGRAM: [표준 입력 N번째 줄: ][ADDRESS: ]TEXT"
    void Report(const Entry& entry, const QString& text) {
        QString line = program_ + QStringLiteral(": ");
        if (entry.line > 0) {
            line += QString::fromStdU16String(LinePlace(entry.line));
        }
        if (!entry.address.empty()) {
            line += Printable(entry.address) + QStringLiteral(": ");
        }
        board_.Print(line + text);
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
        const QString path = QDir::toNativeSeparators(job.target.FinalPath());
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

    QString program_;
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

void UsageError(const QString& program, const QString& message) {
    const QByteArray line = (program + QStringLiteral(": ") + message + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

int RunSaveCommand(const QString& program, const QStringList& addresses,
                   const SaveOptions& options) {
    SaveRun run(program, options);
    return run.Run(addresses);
}

SaveCommandLine::SaveCommandLine(QCommandLineParser& parser)
    : save_(QStringLiteral("save"),
            QStringLiteral("Save the recordings themselves (no page): any number of ADDRESS "
                           "arguments, and - for one address a line on standard input.")),
      output_(QStringLiteral("output"),
              QStringLiteral("With --save: the folder to save into (made when missing; default: "
                             "the working directory)."),
              QStringLiteral("DIR")),
      jobs_(QStringLiteral("jobs"),
            QStringLiteral("With --save: how many recordings to fetch at once, 1 to %1 "
                           "(default %2).")
                .arg(kMaxJobs)
                .arg(kDefaultJobs),
            QStringLiteral("N")),
      force_(QStringLiteral("force"),
             QStringLiteral("With --save: replace recordings already saved instead of skipping "
                            "them.")),
      quiet_(QStringLiteral("quiet"),
             QStringLiteral("With --save: no progress lines, only one line per address.")) {
    parser.addOption(save_);
    parser.addOption(output_);
    parser.addOption(jobs_);
    parser.addOption(force_);
    parser.addOption(quiet_);
}

std::optional<int> SaveCommandLine::Run(const QCommandLineParser& parser,
                                        const QString& program) const {
    const bool save = parser.isSet(save_);
    if (!save) {
        for (const QCommandLineOption* option : {&output_, &jobs_, &force_, &quiet_}) {
            if (parser.isSet(*option)) {
                UsageError(program, QStringLiteral("--%1 goes with --save; see --help.")
                                        .arg(option->names().constFirst()));
                return kUsage;
            }
        }
        return std::nullopt;
    }
    for (const char* other : {"print", "no-open"}) {
        if (parser.isSet(QString::fromLatin1(other))) {
            UsageError(program, QStringLiteral("--save and --%1 do not go together; see --help.")
                                    .arg(QLatin1String(other)));
            return kUsage;
        }
    }
    SaveOptions options;
    if (parser.isSet(jobs_)) {
        bool ok = false;
        options.jobs = parser.value(jobs_).toInt(&ok);
        if (!ok || options.jobs < 1 || options.jobs > kMaxJobs) {
            UsageError(
                program,
                QStringLiteral("--jobs takes a number from 1 to %1; see --help.").arg(kMaxJobs));
            return kUsage;
        }
    }
    if (parser.isSet(output_)) {
        options.folder = parser.value(output_);
        if (options.folder.isEmpty()) {
            UsageError(program, QStringLiteral("--output needs a folder; see --help."));
            return kUsage;
        }
    }
    options.force = parser.isSet(force_);
    options.quiet = parser.isSet(quiet_);
    const QStringList addresses = parser.positionalArguments();
    if (addresses.isEmpty()) {
        UsageError(program, QStringLiteral("--save needs an ADDRESS or -; see --help."));
        return kUsage;
    }
    return RunSaveCommand(program, addresses, options);
}

}  // namespace zintra
