/*
 * Adds nine options to Qt's parser and, once the parser has taken in the arguments, turns them
 * into a SaveOptions and one call to RunSaveCommand. The constructor has to run before the parser
 * processes the command line, because Run can only ask about options already added. Run ends in
 * one of three ways: nothing when none of its options is set, 64 after a message on standard
 * error, or the status RunSaveCommand gives. The checks stop at the first misuse, and the save
 * starts only after all of them have passed.
 */
#include "app/SaveCommandLine.h"

#include <cstdio>

#include <QFile>
#include <QStringList>

#include "app/SaveCommand.h"

namespace zintra {

namespace {

// The same number as kExitUsage in app/Terminal.h, which scripts rely on, so the two must stay
// equal.
constexpr int kUsage = 64;

void UsageError(const QString& program, const QString& message) {
    const QByteArray line = (program + QStringLiteral(": ") + message + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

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
             QStringLiteral("With --save: no progress lines, only one line per address.")),
      retries_(QStringLiteral("retries"),
               QStringLiteral("With --save: how many times a failed try is made again, 0 to 100 "
                              "(default 5)."),
               QStringLiteral("N")),
      retryPause_(QStringLiteral("retry-pause"),
                  QStringLiteral("With --save: seconds before the first retry; each further one "
                                 "waits twice as long (default 1)."),
                  QStringLiteral("SECONDS")),
      timeout_(QStringLiteral("timeout"),
               QStringLiteral("With --save: seconds without data before a try is given up "
                              "(default 30)."),
               QStringLiteral("SECONDS")),
      maxSize_(QStringLiteral("max-size"),
               QStringLiteral("With --save: the largest recording to save, in bytes or with K, "
                              "M or G (1024, 1024², 1024³; default 2G)."),
               QStringLiteral("SIZE")) {
    // The parser keeps copies, and Run finds them again by the names the members hold. An option
    // missing from this list would be refused as unknown on the command line.
    for (const QCommandLineOption* option : {&save_, &output_, &jobs_, &force_, &quiet_, &retries_,
                                             &retryPause_, &timeout_, &maxSize_}) {
        parser.addOption(*option);
    }
}

std::optional<int> SaveCommandLine::Run(const QCommandLineParser& parser,
                                        const QString& program) const {
    const bool save = parser.isSet(save_);
    if (!save) {
        // Without --save the other options mean nothing, so the first one found set is an error:
        // "--jobs 4" alone gives 64 and a message naming --jobs. A new option belongs in this list
        // too, or it would be ignored in silence.
        for (const QCommandLineOption* option :
             {&output_, &jobs_, &force_, &quiet_, &retries_, &retryPause_, &timeout_, &maxSize_}) {
            if (parser.isSet(*option)) {
                UsageError(program, QStringLiteral("--%1 goes with --save; see --help.")
                                        .arg(option->names().constFirst()));
                return kUsage;
            }
        }
        return std::nullopt;
    }
    // These two are not added by this class, so they are looked up by name and must match the
    // names they were added under.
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
        // A number out of range is refused, not brought into range: with kMaxJobs at 8, both 0 and
        // 9 end here.
        if (!ok || options.jobs < 1 || options.jobs > kMaxJobs) {
            UsageError(
                program,
                QStringLiteral("--jobs takes a number from 1 to %1; see --help.").arg(kMaxJobs));
            return kUsage;
        }
    }
    if (parser.isSet(retries_)) {
        bool ok = false;
        options.retries = parser.value(retries_).toInt(&ok);
        // 0 is a valid count here and also what toInt gives for text it cannot read, so only ok
        // tells "--retries 0" from "--retries x".
        if (!ok || options.retries < 0 || options.retries > 100) {
            UsageError(program,
                       QStringLiteral("--retries takes a number from 0 to 100; see --help."));
            return kUsage;
        }
    }
    // Each option is paired with the field it fills; one that is not given leaves the default in
    // options alone.
    for (const auto& [option, target] :
         {std::pair{&retryPause_, &options.retryPause}, std::pair{&timeout_, &options.timeout}}) {
        if (parser.isSet(*option)) {
            const auto value = ParseSeconds(parser.value(*option).toStdString());
            // The pairs hold the members' addresses, so comparing pointers tells which option this
            // is. Zero seconds is refused for --timeout only.
            if (!value || (option == &timeout_ && value->count() == 0)) {
                UsageError(program, QStringLiteral("--%1 takes seconds; see --help.")
                                        .arg(option->names().constFirst()));
                return kUsage;
            }
            *target = *value;
        }
    }
    if (parser.isSet(maxSize_)) {
        const auto value = ParseSize(parser.value(maxSize_).toStdString());
        if (!value) {
            UsageError(program,
                       QStringLiteral("--max-size takes a size such as 500M or 2G; see --help."));
            return kUsage;
        }
        options.maxSize = *value;
    }
    if (parser.isSet(output_)) {
        // The folder is kept as the bytes the file system uses for names, which need not be UTF-8.
        options.folder = QFile::encodeName(parser.value(output_)).toStdString();
        // An empty folder in SaveOptions stands for the working directory, so one given explicitly
        // is refused here and does not quietly save there.
        if (options.folder.empty()) {
            UsageError(program, QStringLiteral("--output needs a folder; see --help."));
            return kUsage;
        }
    }
    options.force = parser.isSet(force_);
    options.quiet = parser.isSet(quiet_);
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        UsageError(program, QStringLiteral("--save needs an ADDRESS or -; see --help."));
        return kUsage;
    }
    std::vector<std::string> addresses;
    for (const QString& address : positional) {
        // Addresses go on as UTF-8, and "-" passes unchanged: RunSaveCommand is what reads
        // standard input for it.
        addresses.push_back(address.toStdString());
    }
    return RunSaveCommand(QFile::encodeName(program).toStdString(), addresses, options);
}

}  // namespace zintra
