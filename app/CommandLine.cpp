#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AddressLines.h"
#include "app/OptionParser.h"
#include "app/OptionTable.h"
#include "app/OptionValues.h"
#include "app/SaveOptions.h"
#include "app/Terminal.h"
#include "link/AddressConversion.h"
#include "link/DownloadCommand.h"
#include "link/EscapeText.h"
#include "link/LinkPageFile.h"
#include "link/Utf8.h"
#include "platform/ConsoleApp.h"
#include "platform/StandardStreams.h"
#include "ui/Words.h"

namespace zintra {

namespace {

int UsageError(std::string_view program, const std::string& message) {
    ShowError(program, Say(Word::kSeeHelp, {message}));
    return kExitUsage;
}

// The first row of that mode given on the command line (--save itself aside).
const OptionRow* GivenRow(const OptionParser& parser, OptionMode mode) {
    for (const OptionRow& row : OptionTable()) {
        if (row.mode == mode && row.name != "save" && parser.IsSet(row.name)) {
            return &row;
        }
    }
    return nullptr;
}

// A count in [low, high], or the usage error that says so.
std::optional<int> CountOption(const OptionParser& parser, std::string_view name, int low, int high,
                               std::string& error) {
    const std::optional<int> value = ParseCount(parser.Value(name));
    if (!value || *value < low || *value > high) {
        error = Say(Word::kNumberRange,
                    {"--" + std::string(name), std::to_string(low), std::to_string(high)});
        return std::nullopt;
    }
    return value;
}

// The options of --save as SaveOptions, or the usage error that says what is wrong with them.
std::optional<SaveOptions> ReadSaveOptions(const OptionParser& parser, std::string& error) {
    SaveOptions options;
    const std::string maxWait = std::to_string(kMaxWait.count() / 1000);
    if (parser.IsSet("jobs")) {
        const std::optional<int> jobs = CountOption(parser, "jobs", 1, kMaxJobs, error);
        if (!jobs) {
            return std::nullopt;
        }
        options.jobs = *jobs;
    }
    if (parser.IsSet("output-dir")) {
        options.folder = parser.Value("output-dir");
        if (options.folder.empty()) {
            error = Say(Word::kFolderNeeded, {"--output-dir"});
            return std::nullopt;
        }
    }
    if (parser.IsSet("input-file")) {
        options.inputFile = parser.Value("input-file");
        if (options.inputFile.empty()) {
            error = Say(Word::kFileNeeded, {"--input-file"});
            return std::nullopt;
        }
    }
    if (parser.IsSet("retries")) {
        const std::optional<int> retries = CountOption(parser, "retries", 0, kMaxRetries, error);
        if (!retries) {
            return std::nullopt;
        }
        options.limits.retries = *retries;
    }
    if (parser.IsSet("retry-pause")) {
        const auto pause = ParseSeconds(parser.Value("retry-pause"));
        if (!pause || *pause > kMaxWait) {
            error = Say(Word::kSecondsRange, {"--retry-pause", "0", maxWait});
            return std::nullopt;
        }
        options.limits.retryPause = *pause;
    }
    if (parser.IsSet("timeout")) {
        const auto timeout = ParseSeconds(parser.Value("timeout"));
        if (!timeout || timeout->count() <= 0 || *timeout > kMaxWait) {
            error = Say(Word::kSecondsAboveZero, {"--timeout", maxWait});
            return std::nullopt;
        }
        options.limits.timeout = *timeout;
    }
    if (parser.IsSet("max-size")) {
        const std::optional<std::int64_t> size = ParseSize(parser.Value("max-size"));
        if (!size || *size <= 0) {
            error = Say(Word::kSizeAboveZero, {"--max-size"});
            return std::nullopt;
        }
        options.limits.maxSize = *size;
    }
    if (parser.IsSet("limit-rate")) {
        // Bytes a second, written as a size is.
        const std::optional<std::int64_t> rate = ParseSize(parser.Value("limit-rate"));
        if (!rate || *rate <= 0) {
            error = Say(Word::kSizeAboveZero, {"--limit-rate"});
            return std::nullopt;
        }
        options.limits.rateLimit = *rate;
    }
    options.force = parser.IsSet("force");
    options.quiet = parser.IsSet("quiet");
    options.verbose = parser.IsSet("verbose");
    if (options.quiet && options.verbose) {
        error = Say(Word::kNotTogether, {"--quiet", "--verbose"});
        return std::nullopt;
    }
    return options;
}

// --save and its options; nothing when --save and its options are not on the command line.
std::optional<int> RunSave(const OptionParser& parser, const std::string& program) {
    if (!parser.IsSet("save")) {
        if (const OptionRow* row = GivenRow(parser, OptionMode::kSave)) {
            return UsageError(program, Say(Word::kGoesWithSave, {LongForm(*row)}));
        }
        return std::nullopt;
    }
    if (const OptionRow* row = GivenRow(parser, OptionMode::kPage)) {
        return UsageError(program, Say(Word::kNotTogether, {"--save", LongForm(*row)}));
    }
    std::string error;
    const std::optional<SaveOptions> options = ReadSaveOptions(parser, error);
    if (!options) {
        return UsageError(program, error);
    }
    if (parser.Positional().empty() && options->inputFile.empty()) {
        return UsageError(program, Say(Word::kSaveNeedsAddress));
    }
    return RunSaveCommand(program, parser.Positional(), *options);
}

// The address box of a press without a window: the address from the command line, messages on
// standard error, and nothing to empty afterwards.
class CommandLineUi final : public DownloadUi {
public:
    CommandLineUi(std::string program, Text address)
        : program_(std::move(program)), address_(std::move(address)) {}
    Text ReadAddress() override { return address_; }
    void Tell(const DownloadReport& report) override {
        ShowError(program_, DownloadMessage(report));
    }
    void SetAddress(const Text&) override {}

private:
    std::string program_;
    Text address_;
};

// --no-open: the page is the result, so leaving it unopened is success.
class NoOpener final : public LinkPageOpener {
public:
    bool OpenLinkPage() override { return true; }
};

int ExitStatusOf(DownloadOutcome outcome) {
    switch (outcome) {
        case DownloadOutcome::Empty:
        case DownloadOutcome::NotLinkTag:
            return kExitBadAddress;
        case DownloadOutcome::PageNotWritten:
            return kExitNotWritten;
        case DownloadOutcome::PageNotOpened:
            return kExitNotOpened;
        case DownloadOutcome::PageOpened:
            break;
    }
    return kExitDone;
}

// The answer to one address: its printed line, or for a bad one its message on standard error
// and, with line (where the address stands on standard input; 0 for an argument), an empty line, so
// that output lines match input lines. The address is taken over and let go as soon as it has
// served: a very long line is held at most twice at a time.
int AnswerAddress(const std::string& program, Text address, int line, std::string& printed) {
    printed.clear();
    if (const Text problem = AddressKindMessage(ClassifyAddress(address)); !problem.empty()) {
        ShowError(program, (line > 0 ? LinePlace(line) : Text()) + problem);
        if (line > 0) {
            printed = "\n";
        }
        return kExitBadAddress;
    }
    Text media = DeriveMediaAddress(address);
    Text().swap(address);
    std::string bytes = WideToUtf8(media);
    Text().swap(media);
    printed = PrintedAddressLine(bytes);
    return kExitDone;
}

// --print ADDRESS.
int PrintMediaAddress(const std::string& program, Text address) {
    std::string printed;
    const int status = AnswerAddress(program, std::move(address), 0, printed);
    if (printed.empty()) {
        return status;
    }
    return WriteOutput(program, printed);
}

// --print -: one output line for every address line of standard input, in order. The answers
// are sent on whenever the next line is not there yet, before waiting for it: a script that
// feeds a pipe a line at a time gets each answer before it writes the next line, and a long
// list costs one write per buffer, not one per line.
int PrintMediaAddresses(const std::string& program) {
    constexpr std::size_t kSendAt = 64 * 1024;  // answers held at most, like an output buffer
    int status = kExitDone;
    int outputError = 0;
    std::string answers;  // given and not yet sent
    const auto sendOn = [&outputError, &answers] {
        if (outputError == 0 && !answers.empty()) {
            outputError = WriteAll(stdout, answers);
        }
        answers.clear();
    };
    AddressLineReader reader(stdin, sendOn);
    std::string printed;
    while (outputError == 0) {
        std::optional<AddressLine> line = reader.Next();
        if (!line) {
            sendOn();
            break;
        }
        const int lineStatus = AnswerAddress(program, std::move(line->text), line->number, printed);
        line.reset();
        // A long answer is handed over, not copied: it is held at most twice.
        if (answers.empty()) {
            answers.swap(printed);
        } else {
            answers += printed;
        }
        if (answers.size() >= kSendAt) {
            sendOn();
        }
        status = lineStatus != kExitDone ? lineStatus : status;
    }
    if (outputError != 0) {
        ShowError(program, Say(Word::kOutputNotWritten, {std::strerror(outputError)}));
        return kExitOutputError;
    }
    return status;
}

std::string HelpText(const OptionParser& parser, const std::string& program) {
    return Say(Word::kHelpUsage, {program}) + "\n" +
           WrapWords(Say(Word::kHelpIntro), 0, kHelpColumns) + "\n\n" + ExitStatusHelp() + "\n" +
           parser.OptionsHelp() + "\n" + Say(Word::kArgumentsHeading) + "\n";
}

int Run(const std::vector<std::string>& arguments, const std::string& program) {
    OptionParser parser(ParserOptions());
    if (!parser.Parse(arguments)) {
        // The error quotes the argument, which may hold anything: a line break in it is shown as
        // one, not joined into the line.
        return UsageError(program, EscapeText(parser.ErrorText()));
    }
    if (parser.IsSet("help")) {
        return WriteOutput(program, HelpText(parser, program));
    }
    if (parser.IsSet("version")) {
        return WriteOutput(program, program + " " + ZINTRA_VERSION + "\n");
    }
    if (parser.IsSet("completion")) {
        const std::string script = CompletionScript(parser.Value("completion"), program);
        if (script.empty()) {
            return UsageError(program, Say(Word::kShellNeeded, {"--completion"}));
        }
        return WriteOutput(program, script);
    }

    if (const std::optional<int> saved = RunSave(parser, program)) {
        return *saved;
    }

    const std::vector<std::string>& positional = parser.Positional();
    if (positional.size() != 1) {
        return UsageError(program,
                          Say(positional.empty() ? Word::kAddressNeeded : Word::kOneAddress));
    }
    // An empty argument is an address too: the empty one, which gets the empty-box message.
    const Text address = Utf8ToWide(positional.front());

    if (parser.IsSet("print")) {
        return positional.front() == "-" ? PrintMediaAddresses(program)
                                         : PrintMediaAddress(program, address);
    }
    CommandLineUi ui(program, address);
    LinkPageFileWriter writer;
    DesktopLinkPageOpener desktopOpener;
    NoOpener noOpener;
    LinkPageOpener& opener =
        parser.IsSet("no-open") ? static_cast<LinkPageOpener&>(noOpener) : desktopOpener;
    return ExitStatusOf(OnBnClickedDownload(ui, writer, opener));
}

// Qt's own options for a GUI program; with nothing else on the command line they are for the
// window, and the toolkit takes them from there.
bool OnlyToolkitOptions(const std::vector<std::string>& arguments) {
    static constexpr std::string_view kWithValue[] = {"platform",
                                                      "platformpluginpath",
                                                      "platformtheme",
                                                      "plugin",
                                                      "qwindowgeometry",
                                                      "qwindowicon",
                                                      "qwindowtitle",
                                                      "display",
                                                      "geometry",
                                                      "title",
                                                      "icon",
                                                      "name",
                                                      "style",
                                                      "stylesheet",
                                                      "session",
                                                      "qmljsdebugger"};
    static constexpr std::string_view kFlags[] = {"reverse", "widgetcount", "nograb", "dograb",
                                                  "sync"};
    const auto among = [](const auto& names, std::string_view name) {
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string_view option = arguments[i];
        if (option.size() < 2 || option.front() != '-') {
            return false;
        }
        option.remove_prefix(option.starts_with("--") ? 2 : 1);
        const bool hasValue = option.find('=') != std::string_view::npos;
        const std::string_view name = option.substr(0, option.find('='));
        if (among(kFlags, name) && !hasValue) {
            continue;
        }
        if (!among(kWithValue, name)) {
            return false;
        }
        if (!hasValue) {
            ++i;  // the value is the next argument
        }
    }
    return true;
}

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
    // Taken before the application object sees argv, which it may edit.
    const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
    if (argc <= 1 || OnlyToolkitOptions(arguments)) {
        return std::nullopt;
    }
    int appArgc = argc;
    const platform::CConsoleApp app(appArgc, argv);
    // The system's reasons in the user's language; the application object may not have asked.
    std::setlocale(LC_ALL, "");
    // The program is called what its executable is called, in its messages as in the window's.
    return Run(arguments, platform::AppNameFromExecutable(arguments.front(), ZINTRA_NAME));
}

}  // namespace zintra
