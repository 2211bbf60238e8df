// --save and its options as Qt's command-line parser takes them.
#pragma once

#include <optional>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

namespace zintra {

class SaveCommandLine {
public:
    // Adds --save, --output, --jobs, --force, --quiet, --retries, --retry-pause, --timeout and
    // --max-size to the parser.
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
    QCommandLineOption retries_;
    QCommandLineOption retryPause_;
    QCommandLineOption timeout_;
    QCommandLineOption maxSize_;
};

}  // namespace zintra
