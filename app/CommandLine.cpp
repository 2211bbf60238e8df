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
#include "app/OptionValues.h"
#include "app/SaveCommand.h"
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

std::vector<OptionSpec> SaveOptionSpecs();

std::vector<OptionSpec> Options() {
    std::vector<OptionSpec> options = {
        {{"h", "help"}, "", "Displays help on commandline options."},
        {{"help-all"}, "", "", false},
        {{"v", "version"}, "", "Displays version information."},
        {{"no-open"}, "", "Write the page but do not open it."},
        {{"print"},
         "",
         "Write no page; print the recording's address on standard output. With - for ADDRESS, "
         "one line for each address line of standard input."},
    };
    std::vector<OptionSpec> save = SaveOptionSpecs();
    options.insert(options.end(), std::make_move_iterator(save.begin()),
                   std::make_move_iterator(save.end()));
    return options;
}

int UsageError(std::string_view program, const std::string& message) {
    ShowError(program, message + "; see --help.");
    return kExitUsage;
}

// Saving recordings: its options and their command.
constexpr int kMaxRetries = 100;
constexpr std::chrono::milliseconds kMaxWait{3'600'000};  // an hour

std::vector<OptionSpec> SaveOptionSpecs() {
    const std::string jobs = "With --save: how many recordings to fetch at once, 1 to " +
                             std::to_string(kMaxJobs) + " (default " +
                             std::to_string(kDefaultJobs) + ").";
    return {
        {{"save"},
         "",
         "Save the recordings themselves (no page): any number of ADDRESS arguments, and - for "
         "one address a line on standard input."},
        {{"output"},
         "DIR",
         "With --save: the folder to save into (made when missing; default: the working "
         "directory)."},
        {{"jobs"}, "N", jobs},
        {{"force"}, "", "With --save: replace recordings already saved instead of skipping them."},
        {{"quiet"}, "", "With --save: no progress lines, only one line per address."},
        {{"retries"},
         "N",
         "With --save: how many times a transfer is tried again after a dropped connection, a "
         "stall or a server error, 0 to 100 (default 5)."},
        {{"retry-pause"},
         "SECONDS",
         "With --save: the pause before the first retry, doubled for each one after it "
         "(default 1)."},
        {{"timeout"},
         "SECONDS",
         "With --save: how long a transfer may go without data before it counts as stalled "
         "(default 30)."},
        {{"max-size"},
         "SIZE",
         "With --save: the largest recording taken, in bytes or with K, M or G (default 2G)."},
    };
}

// The options that mean something only with --save, in the order they are named when given
// without it.
constexpr std::string_view kSaveOnly[] = {"output",  "jobs",        "force",   "quiet",
                                          "retries", "retry-pause", "timeout", "max-size"};

// --save and its options; nothing when --save and its options are not on the command line.
std::optional<int> RunSave(const OptionParser& parser, const std::string& program) {
    if (!parser.IsSet("save")) {
        for (const std::string_view option : kSaveOnly) {
            if (parser.IsSet(option)) {
                return UsageError(program, "--" + std::string(option) + " goes with --save");
            }
        }
        return std::nullopt;
    }
    for (const std::string_view other : {"print", "no-open"}) {
        if (parser.IsSet(other)) {
            return UsageError(program,
                              "--save and --" + std::string(other) + " do not go together");
        }
    }
    SaveOptions options;
    if (parser.IsSet("jobs")) {
        const std::optional<int> jobs = ParseCount(parser.Value("jobs"));
        if (!jobs || *jobs < 1 || *jobs > kMaxJobs) {
            return UsageError(program,
                              "--jobs takes a number from 1 to " + std::to_string(kMaxJobs));
        }
        options.jobs = *jobs;
    }
    if (parser.IsSet("output")) {
        options.folder = parser.Value("output");
        if (options.folder.empty()) {
            return UsageError(program, "--output needs a folder");
        }
    }
    if (parser.IsSet("retries")) {
        const std::optional<int> retries = ParseCount(parser.Value("retries"));
        if (!retries || *retries < 0 || *retries > kMaxRetries) {
            return UsageError(program,
                              "--retries takes a number from 0 to " + std::to_string(kMaxRetries));
        }
        options.retries = *retries;
    }
    if (parser.IsSet("retry-pause")) {
        const auto pause = ParseSeconds(parser.Value("retry-pause"));
        if (!pause || *pause > kMaxWait) {
            return UsageError(program, "--retry-pause takes seconds from 0 to 3600");
        }
        options.retryPause = *pause;
    }
    if (parser.IsSet("timeout")) {
        const auto timeout = ParseSeconds(parser.Value("timeout"));
        if (!timeout || timeout->count() <= 0 || *timeout > kMaxWait) {
            return UsageError(program, "--timeout takes seconds, more than 0 and up to 3600");
        }
        options.timeout = *timeout;
    }
    if (parser.IsSet("max-size")) {
        const std::optional<std::int64_t> size = ParseSize(parser.Value("max-size"));
        if (!size || *size <= 0) {
            return UsageError(program,
                              "--max-size takes a size in bytes, or with K, M or G, above 0");
        }
        options.maxSize = *size;
    }
    options.force = parser.IsSet("force");
    options.quiet = parser.IsSet("quiet");
    if (parser.Positional().empty()) {
        return UsageError(program, "--save needs an ADDRESS or -");
    }
    return RunSaveCommand(program, parser.Positional(), options);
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
        ShowError(program,
                  std::string("표준 출력에 쓰지 못했습니다.\n이유: ") + std::strerror(outputError));
        return kExitOutputError;
    }
    return status;
}

std::string HelpText(const OptionParser& parser, const std::string& program) {
    return "Usage: " + program + " [options] [ADDRESS]\n" +
           "Makes click.html in the working directory: a page with one link to the voice "
           "recording\nof a voice-reply link-tag address, and opens it in the browser. Without an "
           "ADDRESS,\nopens the window.\n\n" +
           ExitStatusHelp() + "\n" + parser.OptionsHelp() +
           "\nArguments:\n"
           "  ADDRESS  The voice-reply link-tag address, as copied from the site.\n";
}

int Run(const std::vector<std::string>& arguments, const std::string& program) {
    OptionParser parser(Options());
    if (!parser.Parse(arguments)) {
        std::string error = parser.ErrorText();
        if (error.ends_with('.')) {
            error.pop_back();
        }
        // The error quotes the argument, which may hold anything: a line break in it is shown as
        // one, not joined into the line.
        return UsageError(program, EscapeText(error));
    }
    if (parser.IsSet("help") || parser.IsSet("help-all")) {
        return WriteOutput(program, HelpText(parser, program));
    }
    if (parser.IsSet("version")) {
        return WriteOutput(program, program + " " + ZINTRA_VERSION + "\n");
    }

    if (const std::optional<int> saved = RunSave(parser, program)) {
        return *saved;
    }

    const std::vector<std::string>& positional = parser.Positional();
    if (positional.size() != 1) {
        return UsageError(program, positional.empty() ? "An ADDRESS is needed"
                                                      : "Only one ADDRESS is taken at a time");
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
