// --save: the recordings behind link-tag addresses saved into a folder, several at once, with
// their progress on standard error. Its options are registered with the rest of the command
// line, which hands the run over here when --save is given.
#pragma once

#include <optional>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace zintra {

inline constexpr int kDefaultJobs = 2;
inline constexpr int kMaxJobs = 8;
// The exit status when some recording could not be saved.
inline constexpr int kSaveFailed = 5;

struct SaveOptions {
    QString folder;  // empty: the working directory
    int jobs = kDefaultJobs;
    bool force = false;
    bool quiet = false;
};

// Saves the recording of every address, "-" standing for the lines of standard input, and gives
// the exit status: 0 when each was saved or already there, 5 when some transfer failed, else 2
// when some address was empty or not a link-tag address.
int RunSaveCommand(const QString& program, const QStringList& addresses,
                   const SaveOptions& options);

class SaveCommandLine {
public:
    // Adds --save, --output, --jobs, --force and --quiet to the parser.
    explicit SaveCommandLine(QCommandLineParser& parser);

    // Nothing when none of its options was given. Otherwise the exit status: of the save, or 64
    // with a message when the options do not go together.
    std::optional<int> Run(const QCommandLineParser& parser, const QString& program) const;

private:
    QCommandLineOption save_;
    QCommandLineOption output_;
    QCommandLineOption jobs_;
    QCommandLineOption force_;
    QCommandLineOption quiet_;
};

}  // namespace zintra
