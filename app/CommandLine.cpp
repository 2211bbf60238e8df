#include "app/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "app/AddressLines.h"
#include "app/SaveCommand.h"
#include "link/AddressConversion.h"
#include "link/DownloadCommand.h"
#include "link/LinkPageFile.h"
#include "link/Utf8.h"
#include "platform/App.h"

namespace zintra {

namespace {

// Exit statuses, also listed in --help so that scripts can rely on them.
enum ExitStatus : int {
    kOpened = 0,
    kBadAddress = 2,
    kNotWritten = 3,
    kNotOpened = 4,
    kUsage = 64,        // the usual status for a misused command line
    kOutputError = 74,  // standard output could not take what was asked for
};

// Gives 0, or the errno of the write that failed.
int WriteAll(std::FILE* stream, const std::string& bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() ||
        std::fflush(stream) != 0) {
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

std::string Utf8(const QString& text) {
    return WideToUtf8(text.toStdU16String());
}

// One line on standard error per message, so that scripts can read them line by line: the lines
// of a multi-line message are joined with a space. Any other control character (from a path, an
// address, an argument or the program's own name) is shown escaped, never sent to the terminal.
void ShowError(const QString& program, const Text& message) {
    std::u16string line = program.toStdU16String() + u": " + message;
    for (char16_t& c : line) {
        if (c == u'\n') {
            c = u' ';
        }
    }
    WriteAll(stderr, WideToUtf8(EscapeControlCharacters(line)) + "\n");
}

// Standard output is what a script reads; when it cannot take everything (a closed pipe, a full
// disk) the script must learn so from the status.
int WriteOutput(const QString& program, const std::string& bytes) {
    if (const int error = WriteAll(stdout, bytes); error != 0) {
        ShowError(program, u"표준 출력에 쓰지 못했습니다.\n이유: " +
                               QString::fromLocal8Bit(std::strerror(error)).toStdU16String());
        return kOutputError;
    }
    return kOpened;
}

// One line per address: characters that would end the line, drive the terminal or split the
// address at a space are percent-encoded, as in the page's link; everything else is the address's
// UTF-8 as it is.
std::string PrintedLine(const Text& mediaAddress) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string bytes = WideToUtf8(mediaAddress);
    const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::string line;
    line.reserve(bytes.size() + 1);
    const auto encode = [&line](unsigned char byte) {
        line += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // C1 controls arrive as C2 80 to C2 9F, and some terminals obey them as they do ESC.
        if (at(i) == 0xC2 && i + 1 < bytes.size() && at(i + 1) >= 0x80 && at(i + 1) <= 0x9F) {
            encode(at(i));
            encode(at(++i));
        } else if (at(i) <= 0x20 || at(i) == 0x7F) {
            encode(at(i));
        } else {
            line += bytes[i];
        }
    }
    return line + "\n";
}

// The address box of a press without a window: the address from the command line, messages on
// standard error, and nothing to empty afterwards.
class CommandLineUi final : public DownloadUi {
public:
    CommandLineUi(QString program, Text address)
        : program_(std::move(program)), address_(std::move(address)) {}
    Text ReadAddress() override { return address_; }
    void ShowMessage(const Text& message) override { ShowError(program_, message); }
    void SetAddress(const Text&) override {}

private:
    QString program_;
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
            return kBadAddress;
        case DownloadOutcome::PageNotWritten:
            return kNotWritten;
        case DownloadOutcome::PageNotOpened:
            return kNotOpened;
        case DownloadOutcome::PageOpened:
            break;
    }
    return kOpened;
}

// line: where the address stands on standard input, for --print -; 0 for an argument. A bad
// line still gives its output line, an empty one, so that output lines match input lines.
int PrintMediaAddress(const QString& program, const Text& address, int line = 0) {
    const auto bad = [&](const Text& message) {
        ShowError(program, (line > 0 ? LinePlace(line) : Text()) + message);
        if (line > 0 && WriteOutput(program, "\n") == kOutputError) {
            return kOutputError;
        }
        return kBadAddress;
    };
    switch (ClassifyAddress(address)) {
        case AddressKind::Empty:
            return bad(kMsgEmpty);
        case AddressKind::NotLinkTag:
            return bad(kMsgNotLinkTag);
        case AddressKind::LinkTag:
            break;
    }
    return WriteOutput(program, PrintedLine(DeriveMediaAddress(address)));
}

// --print -: one output line for every address line of standard input, in order.
int PrintMediaAddresses(const QString& program) {
    int status = kOpened;
    for (const AddressLine& line : ReadAddressLines(stdin)) {
        const int lineStatus = PrintMediaAddress(program, line.text, line.number);
        if (lineStatus == kOutputError) {
            return kOutputError;
        }
        status = lineStatus != kOpened ? lineStatus : status;
    }
    return status;
}

// The usage line names the program as it was called, without the folder it was called from.
QString HelpText(const QCommandLineParser& parser, const QString& calledAs,
                 const QString& program) {
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage + calledAs)) {
        text.replace(usage.size(), calledAs.size(), program);
    }
    return text;
}

int Run(const QStringList& arguments) {
    const QString program = QCoreApplication::applicationName();

    QCommandLineParser parser;
    // "-style" is one unknown option, not five unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Makes click.html in the working directory: a page with one link to the voice recording\n"
        "of a voice-reply link-tag address, and opens it in the browser. Without an ADDRESS,\n"
        "opens the window.\n"
        "\n"
        "Exit status:\n"
        "  0   the page was written (and opened, unless --no-open)\n"
        "  2   the address is empty or is not a link-tag address\n"
        "  3   the page could not be written\n"
        "  4   the page was written but could not be opened\n"
        "  5   --save: some recording could not be saved\n"
        "  64  the command line could not be understood\n"
        "  74  standard output could not be written (--print, --help, --version)"));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption noOpenOption(QStringLiteral("no-open"),
                                          QStringLiteral("Write the page but do not open it."));
    const QCommandLineOption printOption(
        QStringLiteral("print"),
        QStringLiteral("Write no page; print the recording's address on standard output. With - "
                       "for ADDRESS, one line for each address line of standard input."));
    parser.addOption(noOpenOption);
    parser.addOption(printOption);
    const SaveCommandLine saveCommand(parser);
    parser.addPositionalArgument(
        QStringLiteral("ADDRESS"),
        QStringLiteral("The voice-reply link-tag address, as copied from the site."),
        QStringLiteral("[ADDRESS]"));

    if (!parser.parse(arguments)) {
        QString error = parser.errorText();
        if (error.endsWith(u'.')) {
            error.chop(1);
        }
        // The error quotes the argument, which may hold anything; escaped as one line.
        ShowError(program, EscapeControlCharacters(error.toStdU16String()) + u"; see --help.");
        return kUsage;
    }
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        return WriteOutput(program, Utf8(HelpText(parser, arguments.constFirst(), program)));
    }
    if (parser.isSet(versionOption)) {
        return WriteOutput(program,
                           Utf8(program + u' ' + QCoreApplication::applicationVersion() + u'\n'));
    }

    if (const std::optional<int> saved = saveCommand.Run(parser, program)) {
        return *saved;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        ShowError(program, positional.isEmpty()
                               ? u"An ADDRESS is needed; see --help."
                               : u"Only one ADDRESS is taken at a time; see --help.");
        return kUsage;
    }
    // An empty argument is an address too: the empty one, which gets the empty-box message.
    const Text address = positional.constFirst().toStdU16String();

    if (parser.isSet(printOption)) {
        return address == u"-" ? PrintMediaAddresses(program) : PrintMediaAddress(program, address);
    }
    CommandLineUi ui(program, address);
    LinkPageFileWriter writer;
    DesktopLinkPageOpener desktopOpener;
    NoOpener noOpener;
    LinkPageOpener& opener =
        parser.isSet(noOpenOption) ? static_cast<LinkPageOpener&>(noOpener) : desktopOpener;
    return ExitStatusOf(OnBnClickedDownload(ui, writer, opener));
}

}  // namespace

namespace {

// Qt's own options for a GUI program; with nothing else on the command line they are for the
// window, and Qt takes them from there.
bool OnlyToolkitOptions(const QStringList& arguments) {
    static const QStringList kWithValue = {QStringLiteral("platform"),
                                           QStringLiteral("platformpluginpath"),
                                           QStringLiteral("platformtheme"),
                                           QStringLiteral("plugin"),
                                           QStringLiteral("qwindowgeometry"),
                                           QStringLiteral("qwindowicon"),
                                           QStringLiteral("qwindowtitle"),
                                           QStringLiteral("display"),
                                           QStringLiteral("geometry"),
                                           QStringLiteral("title"),
                                           QStringLiteral("icon"),
                                           QStringLiteral("name"),
                                           QStringLiteral("style"),
                                           QStringLiteral("stylesheet"),
                                           QStringLiteral("session"),
                                           QStringLiteral("qmljsdebugger")};
    static const QStringList kFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                       QStringLiteral("nograb"), QStringLiteral("dograb"),
                                       QStringLiteral("sync")};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString option = arguments[i];
        if (!option.startsWith(u'-') || option.size() < 2) {
            return false;
        }
        option.remove(0, option.startsWith(QStringLiteral("--")) ? 2 : 1);
        const QString name = option.section(u'=', 0, 0);
        if (kFlags.contains(name) && !option.contains(u'=')) {
            continue;
        }
        if (!kWithValue.contains(name)) {
            return false;
        }
        if (!option.contains(u'=')) {
            ++i;  // the value is the next argument
        }
    }
    return true;
}

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
    // Taken before QCoreApplication sees argv, which it may edit.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    if (argc <= 1 || OnlyToolkitOptions(arguments)) {
        return std::nullopt;
    }
    // No QGuiApplication: the command line must work where there is no display at all.
    int appArgc = argc;
    QCoreApplication app(appArgc, argv);
    // The program is called what its executable is called, in its messages as in the window's.
    QCoreApplication::setApplicationName(QString::fromStdU16String(
        platform::AppNameFromPath(arguments.constFirst().toLocal8Bit().toStdString(),
                                  QStringLiteral(ZINTRA_NAME).toStdU16String())));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZINTRA_VERSION));
    return Run(arguments);
}

}  // namespace zintra
