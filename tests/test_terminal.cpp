// What the command line lets reach a terminal, and how it reads its own command line and input:
// the escaper (the same as the Download messages'), the message line, the exit statuses behind
// --help, the option parser and its values, the address lines of standard input in the encodings
// a list is saved in, the columns of the progress lines and the program's name.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "KoreanTexts.h"
#include "app/AddressLines.h"
#include "app/OptionParser.h"
#include "app/OptionValues.h"
#include "app/SaveProgress.h"
#include "app/Terminal.h"
#include "link/DownloadCommand.h"
#include "link/EscapeText.h"
#include "link/Utf8.h"
#include "platform/ConsoleApp.h"
#include "save/FormatBytes.h"
#include "ui/Words.h"

namespace zintra {
namespace {

// Bytes no terminal may see from the program: ESC and the other C0 controls, DEL, the C1
// controls as UTF-8, and the marks that turn text around.
::testing::AssertionResult NothingATerminalObeys(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (b < 0x20 || b == 0x7F || (b == 0xC2 && next >= 0x80 && next <= 0x9F) ||
            bytes.compare(i, 3, "\xE2\x80\xAE") == 0 || bytes.compare(i, 3, "\xE2\x81\xA6") == 0) {
            return ::testing::AssertionFailure() << "byte " << i << " of [" << bytes << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Terminal, EscapesWhatATerminalWouldObeyAndNothingElse) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "http://a/b?c=d%2F", "http://a/b?c=d%2F"},
        {"Hangul and a backslash stay", "작업 \\ 폴더", "작업 \\ 폴더"},
        {"four-byte character stays", "\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
        {"ESC", "red\x1B[31m", "red\\x1B[31m"},
        {"line feed, carriage return, tab", "a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {"NUL", std::string("a\0b", 3), "a\\x00b"},
        {"DEL", "a\x7F", "a\\x7F"},
        {"C1 CSI as UTF-8",
         "a\xC2\x9B"
         "2J",
         "a\\u009B2J"},
        {"C1 NEL and its last", "\xC2\x85\xC2\x9F\xC2\xA0", "\\u0085\\u009F\xC2\xA0"},
        {"CSI as a lone byte",
         "a\x9B"
         "2J",
         "a\\x9B2J"},
        {"right-to-left override",
         "abc\xE2\x80\xAE"
         "gpj.exe",
         "abc\\u202Egpj.exe"},
        {"every direction mark",
         "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD"
         "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
         "\\u061C\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069"},
        {"neighbours of the marks stay", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xAA",
         "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xAA"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"cut short at the end", "a\xE2\x80", "a\\xE2\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"not UTF-8 at all", "dir\xFF", "dir\\xFF"},
    };
    for (const Case& c : cases) {
        const std::string escaped = EscapeText(c.in);
        EXPECT_EQ(escaped, c.out) << c.name;
        EXPECT_TRUE(NothingATerminalObeys(escaped)) << c.name;
        // Escaping what is escaped changes nothing: a message may pass twice.
        EXPECT_EQ(EscapeText(escaped), escaped) << c.name;
    }
}

TEST(Terminal, EscapesTextTheSameWay) {
    EXPECT_EQ(EscapeForTerminal(Text(u"a\u001B\u009B\u202E\uAC00")), "a\\x1B\\u009B\\u202E가");
    // An unpaired surrogate cannot reach the terminal either.
    EXPECT_EQ(EscapeForTerminal(Text{u'a', char16_t{0xD800}}), "a\xEF\xBF\xBD");
}

// One escaper for every message: what the Download messages show of a path or a reason is what
// the command line's lines show, marks that turn text around included.
TEST(Terminal, DownloadMessagesEscapeAsTheCommandLineDoes) {
    const Text outside = u"a\u001B[2J\u0007b\u202Ec\u0085d\u2066\u200Fe";
    EXPECT_EQ(EscapeForTerminal(outside), "a\\x1B[2J\\x07b\\u202Ec\\u0085d\\u2066\\u200Fe");
    EXPECT_EQ(WideToUtf8(PageNotOpenedMessage(outside)),
              "링크 페이지를 열지 못했습니다. 브라우저에서 직접 열어주세요.\n경로: " +
                  EscapeForTerminal(outside));
    EXPECT_EQ(WideToUtf8(PageNotWrittenMessage({false, outside, u"why\u202E"})),
              "링크 페이지를 저장하지 못했습니다.\n경로: " + EscapeForTerminal(outside) +
                  "\n이유: why\\u202E");
    EXPECT_EQ(EscapeText(outside), Utf8ToWide(EscapeForTerminal(outside)));
}

TEST(Terminal, PrintedAddressLineEncodesWhatATerminalWouldObey) {
    struct Case {
        std::string address;
        std::string line;
    };
    const Case cases[] = {
        {"http://m/vr/a.mp3", "http://m/vr/a.mp3\n"},
        {"http://m/vr/\xEA\xB0\x80 b.mp3", "http://m/vr/\xEA\xB0\x80%20b.mp3\n"},
        {"a\nb\tc\x1B[31md\x7F", "a%0Ab%09c%1B[31md%7F\n"},
        {"a\xC2\x9B\xC2\xA0", "a%C2%9B\xC2\xA0\n"},
        {"abc\xE2\x80\xAEgpj.mp3", "abc%E2%80%AEgpj.mp3\n"},
        {"\xE2\x81\xA6\xD8\x9C", "%E2%81%A6%D8%9C\n"},
        {std::string("a\0b\xFF", 4), "a%00b%FF\n"},
        {"", "\n"},
    };
    for (const Case& c : cases) {
        const std::string line = PrintedAddressLine(c.address);
        EXPECT_EQ(line, c.line);
        EXPECT_TRUE(NothingATerminalObeys(line.substr(0, line.size() - 1)));
    }
}

TEST(Terminal, MessageLineIsOneLineWithTheNameAndTheMessageEscaped) {
    struct Case {
        std::string program;
        std::string message;
        std::string line;
    };
    const Case cases[] = {
        {"zintra", "빈칸입니다.", "zintra: 빈칸입니다."},
        // The message's own lines are joined; a line break that is data was escaped before.
        {"zintra", "첫 줄\n경로: " + EscapeText("a\nb"), "zintra: 첫 줄 경로: a\\x0Ab"},
        {"na\x1B[2J\n\xE2\x80\xAEme", "x", "na\\x1B[2J\\x0A\\u202Eme: x"},
        {"zintra", "a\x1B]0;title\x07", "zintra: a\\x1B]0;title\\x07"},
        {"zintra", "\xC2\x9B\xE2\x80\xAE\x9B", "zintra: \\u009B\\u202E\\x9B"},
    };
    for (const Case& c : cases) {
        const std::string line = MessageLine(c.program, c.message);
        EXPECT_EQ(line, c.line);
        EXPECT_TRUE(NothingATerminalObeys(line));
    }
    EXPECT_EQ(MessageLine("p", Text(u"a\nb\u001B")), "p: a b\\x1B");
}

TEST(Terminal, ExitStatusHelpIsMadeFromTheTable) {
    const std::string help = ExitStatusHelp();
    EXPECT_TRUE(help.starts_with("종료 상태:\n")) << help;
    std::set<int> statuses;
    for (const ExitStatusMeaning& row : kExitStatusTable) {
        statuses.insert(row.status);
        const std::string number = std::to_string(row.status);
        const std::string start = "\n  " + number + std::string(4 - number.size(), ' ');
        const std::size_t at = help.find(start);
        ASSERT_NE(at, std::string::npos) << number << " in\n" << help;
        // Its meaning follows, perhaps wrapped: the first words are on its line.
        const std::string meaning = Say(row.meaning);
        const std::string firstWords(meaning.substr(0, meaning.find(' ', 20)));
        EXPECT_EQ(help.compare(at + start.size(), firstWords.size(), firstWords), 0) << help;
    }
    EXPECT_EQ(statuses, (std::set<int>{0, 1, 2, 3, 4, 5, 64, 66, 74}));
    std::size_t lineStart = 0;
    for (std::size_t end = help.find('\n'); end != std::string::npos;
         lineStart = end + 1, end = help.find('\n', lineStart)) {
        const std::string line = help.substr(lineStart, end - lineStart);
        EXPECT_LE(static_cast<std::size_t>(DisplayWidth(line)), kHelpColumns) << line;
    }
}

TEST(Terminal, WritesAllOrSaysWhyNot) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(WriteAll(file, "one\n"), 0);
    std::rewind(file);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file), 4u);
    EXPECT_EQ(std::string(buffer), "one\n");
    std::fclose(file);

#ifndef _WIN32  // Windows has no full device; its streams' errors are tested with a closed pipe
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(WriteAll(full, "one\n"), ENOSPC);
    std::fclose(full);
#endif
}

struct ParseCase {
    const char* name;
    std::vector<std::string> args;  // after the program
    bool ok;
    std::string error;  // "KIND: NAME, NAME" of the error the parser reports
    std::vector<std::string> set = {};
    std::vector<std::pair<std::string, std::string>> values = {};
    std::vector<std::string> positional = {};
};

std::string Described(const ParseError& error) {
    static const char* const kKinds[] = {"", "unknown", "missing value", "unexpected value"};
    if (error.kind == ParseError::kNone) {
        return "";
    }
    std::string text = std::string(kKinds[error.kind]) + ":";
    for (const std::string& name : error.names) {
        text += (text.ends_with(':') ? " " : ", ") + name;
    }
    return text;
}

TEST(OptionParser, ReadsLongOptionsTheWayTheCommandLineAlwaysHas) {
    const ParseCase cases[] = {
        {"nothing", {}, true, ""},
        {"address", {"http://x"}, true, "", {}, {}, {"http://x"}},
        {"dash is an address", {"--print", "-"}, true, "", {"print"}, {}, {"-"}},
        {"empty address", {""}, true, "", {}, {}, {""}},
        {"value after", {"--jobs", "3", "a"}, true, "", {"jobs"}, {{"jobs", "3"}}, {"a"}},
        {"value with =", {"--jobs=4", "a"}, true, "", {"jobs"}, {{"jobs", "4"}}, {"a"}},
        {"empty value", {"--output=", "a"}, true, "", {"output"}, {{"output", ""}}, {"a"}},
        {"last value counts", {"--jobs", "3", "--jobs=5"}, true, "", {"jobs"}, {{"jobs", "5"}}},
        {"next argument is the value whatever it is",
         {"--output", "--save"},
         true,
         "",
         {"output"},
         {{"output", "--save"}}},
        {"single dash word",
         {"-no-open", "-jobs=2"},
         true,
         "",
         {"no-open", "jobs"},
         {{"jobs", "2"}}},
        {"short names", {"-h", "--V"}, true, "", {"help", "version"}},
        {"double dash ends options", {"--", "--save", "-x"}, true, "", {}, {}, {"--save", "-x"}},
        {"unknown", {"--bogus", "a"}, false, "unknown: bogus"},
        {"single dash word unknown", {"-style", "fusion"}, false, "unknown: style"},
        {"unknown with a value", {"--bo=x"}, false, "unknown: bo"},
        {"several unknown", {"--a", "-b", "--=c"}, false, "unknown: a, b, "},
        {"missing value", {"a", "--jobs"}, false, "missing value: --jobs"},
        {"missing value, single dash", {"-output"}, false, "missing value: -output"},
        {"value for a flag", {"--force=yes"}, false, "unexpected value: --force"},
        {"a value error wins over unknown options",
         {"--x", "--force=1"},
         false,
         "unexpected value: --force"},
        // Letters bundle as getopt reads them.
        {"bundled flags", {"-qh", "a"}, true, "", {"quiet", "help"}, {}, {"a"}},
        {"bundle ending in a value",
         {"-qP", "dir"},
         true,
         "",
         {"quiet", "output"},
         {{"output", "dir"}}},
        {"value stuck to its letter", {"-qj2"}, true, "", {"quiet", "jobs"}, {{"jobs", "2"}}},
        {"value after = in a bundle", {"-j=3"}, true, "", {"jobs"}, {{"jobs", "3"}}},
        {"short value in the next argument", {"-j", "4"}, true, "", {"jobs"}, {{"jobs", "4"}}},
        {"the rest of a bundle is the value", {"-Pqh"}, true, "", {"output"}, {{"output", "qh"}}},
        {"an alias is the same option",
         {"--output-dir=x", "--output", "y"},
         true,
         "",
         {"output"},
         {{"output-dir", "y"}, {"output", "y"}}},
        {"a letter after -- is an address", {"--", "-q"}, true, "", {}, {}, {"-q"}},
        {"missing value at the end of a bundle", {"-qj"}, false, "missing value: -j"},
        {"unknown letter in a bundle", {"-qx"}, false, "unknown: x"},
        {"a long name is no bundle", {"-quiet"}, true, "", {"quiet"}},
    };
    for (const ParseCase& c : cases) {
        OptionParser parser({{{"h", "help"}, "", "help"},
                             {{"V", "version"}, "", "version"},
                             {{"q", "quiet"}, "", "q"},
                             {{"no-open"}, "", "n"},
                             {{"print"}, "", "p"},
                             {{"save"}, "", "s"},
                             {{"P", "output-dir", "output"}, "DIR", "o"},
                             {{"j", "jobs"}, "N", "j"},
                             {{"force"}, "", "f"}});
        std::vector<std::string> args{"zintra"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(parser.Parse(args), c.ok) << c.name;
        EXPECT_EQ(Described(parser.Error()), c.error) << c.name;
        if (!c.ok) {
            continue;
        }
        for (const char* name :
             {"help", "version", "quiet", "no-open", "print", "save", "output", "jobs", "force"}) {
            const bool expected =
                std::find(c.set.begin(), c.set.end(), std::string(name)) != c.set.end();
            EXPECT_EQ(parser.IsSet(name), expected) << c.name << ": " << name;
        }
        for (const auto& [name, value] : c.values) {
            EXPECT_EQ(parser.Value(name), value) << c.name << ": " << name;
        }
        EXPECT_EQ(parser.Positional(), c.positional) << c.name;
    }
}

TEST(OptionParser, SaysWhatIsWrongInTheSpokenLanguage) {
    const struct {
        std::vector<std::string> args;
        std::string korean;
        std::string english;
    } cases[] = {
        {{"--bogus"}, "알 수 없는 옵션 'bogus'", "Unknown option 'bogus'"},
        {{"--a", "-b"}, "알 수 없는 옵션: a, b", "Unknown options: a, b"},
        {{"--jobs"}, "'--jobs' 뒤에 값이 없습니다", "Missing value after '--jobs'"},
        {{"--force=1"}, "'--force' 옵션은 값을 받지 않습니다", "Unexpected value after '--force'"},
    };
    for (const auto& c : cases) {
        OptionParser parser({{{"jobs"}, "N", "j"}, {{"force"}, "", "f"}});
        std::vector<std::string> args{"zintra"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_FALSE(parser.Parse(args));
        EXPECT_EQ(parser.ErrorText(), c.korean);
        SpeakLanguage("en");
        EXPECT_EQ(parser.ErrorText(), c.english);
        SpeakLanguage("ko");
    }
}

TEST(OptionParser, ListsItsOptionsInOneColumn) {
    OptionParser parser({{{"h", "help"}, "", "Displays help."},
                         {{"hidden"}, "", "Not listed.", false},
                         {{"P", "output-dir", "output"}, "DIR", "The folder.", true, 2},
                         {{"max-size"},
                          "SIZE",
                          "The largest recording taken, in bytes or with K, M or G; a long "
                          "description that has to be wrapped."}});
    EXPECT_EQ(parser.OptionsHelp(),
              "옵션:\n"
              "  -h, --help              Displays help.\n"
              "  -P, --output-dir <DIR>  The folder.\n"
              "  --max-size <SIZE>       The largest recording taken, in bytes or with K, M or\n"
              "                          G; a long description that has to be wrapped.\n");
}

TEST(OptionValues, CountsSecondsAndSizes) {
    EXPECT_EQ(ParseCount("3"), 3);
    EXPECT_EQ(ParseCount(" 3 "), 3);
    EXPECT_EQ(ParseCount("+3"), 3);
    EXPECT_EQ(ParseCount("-0"), 0);
    EXPECT_EQ(ParseCount("-2"), -2);
    EXPECT_EQ(ParseCount("2147483647"), 2147483647);
    for (const char* bad :
         {"", " ", "two", "3x", "0x3", "+", "2147483648", "9999999999999999999", "3 4", "٣"}) {
        EXPECT_EQ(ParseCount(bad), std::nullopt) << bad;
    }

    using std::chrono::milliseconds;
    EXPECT_EQ(ParseSeconds("30"), milliseconds{30000});
    EXPECT_EQ(ParseSeconds("0"), milliseconds{0});
    EXPECT_EQ(ParseSeconds("0.5"), milliseconds{500});
    EXPECT_EQ(ParseSeconds("1.25"), milliseconds{1250});
    EXPECT_EQ(ParseSeconds("0.0015"), milliseconds{2});
    EXPECT_EQ(ParseSeconds("0.0014999"), milliseconds{1});
    for (const char* bad : {"", "-1", "+1", "1.", ".5", "1e3", "1,5", "1s", "inf", " 1"}) {
        EXPECT_EQ(ParseSeconds(bad), std::nullopt) << bad;
    }

    EXPECT_EQ(ParseSize("4096"), 4096);
    EXPECT_EQ(ParseSize("1K"), 1024);
    EXPECT_EQ(ParseSize("1k"), 1024);
    EXPECT_EQ(ParseSize("500M"), std::int64_t{500} << 20);
    EXPECT_EQ(ParseSize("2G"), std::int64_t{2} << 30);
    EXPECT_EQ(ParseSize("0"), 0);
    // The units sizes are printed in are taken too.
    EXPECT_EQ(ParseSize("1KiB"), 1024);
    EXPECT_EQ(ParseSize("500MiB"), std::int64_t{500} << 20);
    EXPECT_EQ(ParseSize("2GiB"), std::int64_t{2} << 30);
    EXPECT_EQ(ParseSize("2giB"), std::int64_t{2} << 30);
    for (const char* bad :
         {"", "K", "1KB", "1T", "-1", "1.5G", " 1", "9223372036854775807K", "99999999999999999999",
          "KiB", "1iB", "1TiB", "1Kib", "1KIB", "1 KiB"}) {
        EXPECT_EQ(ParseSize(bad), std::nullopt) << bad;
    }
}

// Sizes are printed in the units --max-size takes: 1 KiB is 1024 bytes.
TEST(FormatBytes, BinaryUnitsWithOneDecimalBelowAHundred) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 B"},
        {17, "17 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {812 * 1024, "812 KiB"},
        {1024 * 1024 - 1, "1.0 MiB"},  // not "1024 KiB"
        {std::int64_t{45} * 1024 * 1024 / 10, "4.5 MiB"},
        {std::int64_t{2} << 30, "2.0 GiB"},
        {std::int64_t{3} << 40, "3.0 TiB"},
        {std::int64_t{5000} << 40, "5000 TiB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(FormatBytes(bytes), text) << bytes;
    }
}

// Lines from a stream: numbered as they stand, blank lines and comments skipped, Windows line
// ends taken, a last line without its line end kept.
TEST(AddressLines, GivesEachAddressLineWithItsNumber) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string input("# list\nhttp://a\r\n\n  \t \nnot\xFF\n#\n\r\n se\0cond \nhttp://last",
                            53);
    ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
    std::rewind(file);
    AddressLineReader reader(file);
    std::vector<std::pair<int, Text>> lines;
    while (std::optional<AddressLine> line = reader.Next()) {
        lines.emplace_back(line->number, line->text);
    }
    EXPECT_EQ(lines, (std::vector<std::pair<int, Text>>{{2, u"http://a"},
                                                        {5, u"not\uFFFD"},
                                                        {8, Text(u" se\0cond ", 9)},
                                                        {9, u"http://last"}}));
    EXPECT_EQ(reader.Next(), std::nullopt);
    std::rewind(file);
    EXPECT_EQ(ReadAddressLines(file).size(), 4u);
    std::fclose(file);

    // Lines longer than the reader's chunk, and lines that end right at its edge.
    std::FILE* longLines = std::tmpfile();
    ASSERT_NE(longLines, nullptr);
    std::vector<std::string> written;
    for (const std::size_t size : {65534u, 65535u, 65536u, 65537u, 200000u, 1u, 131071u}) {
        std::string line(size, 'x');
        line[size / 2] = '\0';
        written.push_back(line);
        line += '\n';
        ASSERT_EQ(std::fwrite(line.data(), 1, line.size(), longLines), line.size());
    }
    std::rewind(longLines);
    const std::vector<AddressLine> read = ReadAddressLines(longLines);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].text, Utf8ToWide(written[i])) << i;
        EXPECT_EQ(read[i].number, static_cast<int>(i) + 1);
    }
    std::fclose(longLines);
    EXPECT_EQ(LinePlace(12), u"표준 입력 12번째 줄: ");
}

namespace {

std::string Utf16Bytes(std::u16string_view text, bool littleEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

std::vector<std::pair<int, Text>> LinesOf(std::FILE* stream) {
    std::vector<std::pair<int, Text>> lines;
    for (AddressLine& line : ReadAddressLines(stream)) {
        lines.emplace_back(line.number, std::move(line.text));
    }
    return lines;
}

// The bytes written to a pipe one at a time from another thread, so that a mark or a character
// may reach the reader in pieces.
std::vector<std::pair<int, Text>> LinesThroughAPipe(const std::string& bytes) {
    int ends[2] = {-1, -1};
#ifdef _WIN32
    if (::_pipe(ends, 4096, _O_BINARY) != 0) {
#else
    if (::pipe(ends) != 0) {
#endif
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::thread writer([&bytes, end = ends[1]] {
        for (const char byte : bytes) {
            if (::write(end, &byte, 1) != 1) {
                break;
            }
        }
        ::close(end);
    });
    std::FILE* stream = ::fdopen(ends[0], "rb");
    std::vector<std::pair<int, Text>> lines = LinesOf(stream);
    writer.join();
    std::fclose(stream);
    return lines;
}

}  // namespace

// A list saved with a byte order mark (Notepad's UTF-8, its "Unicode" and PowerShell's
// redirections in either byte order) is read as the text it is, whether it comes from a file at
// once or through a pipe a byte at a time; a mark is one only at the very start.
TEST(AddressLines, ReadsTheEncodingItsByteOrderMarkNames) {
    const std::u16string list = u"# 목록\r\nhttp://a/가\r\n\r\nhttp://b/\U0001F3B5\r\nhttp://c";
    const std::vector<std::pair<int, Text>> listLines = {
        {2, u"http://a/가"}, {4, u"http://b/\U0001F3B5"}, {5, u"http://c"}};
    const std::string listUtf8 =
        "# \xEB\xAA\xA9\xEB\xA1\x9D\r\nhttp://a/\xEA\xB0\x80\r\n\r\n"
        "http://b/\xF0\x9F\x8E\xB5\r\nhttp://c";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::pair<int, Text>> lines;
    };
    const Case cases[] = {
        {"Utf8WithoutAMark", listUtf8, listLines},
        {"Utf8WithAMark", "\xEF\xBB\xBF" + listUtf8, listLines},
        {"Utf16LittleEndian", "\xFF\xFE" + Utf16Bytes(list, true), listLines},
        {"Utf16BigEndian", "\xFE\xFF" + Utf16Bytes(list, false), listLines},
        {"MarkThenAnAddressOnTheFirstLine", "\xEF\xBB\xBFhttp://x\n", {{1, u"http://x"}}},
        {"Utf16LineEndsAndNothingAfter",
         "\xFF\xFE" + Utf16Bytes(u"http://x\n\n", true),
         {{1, u"http://x"}}},
        {"OnlyAMark", "\xFE\xFF", {}},
        // A half surrogate, and half a character at the end, are not text.
        {"Utf16ThatIsNotWellFormed",
         "\xFF\xFE" + Utf16Bytes(u"a", true) + std::string("\x00\xD8", 2) +
             Utf16Bytes(u"\nb", true) + "c",
         {{1, u"a\uFFFD"}, {2, u"b\uFFFD"}}},
        {"MarkLaterIsPartOfTheLine", "x\n\xEF\xBB\xBFy", {{1, u"x"}, {2, u"\uFEFFy"}}},
        // Without a mark, bytes that are not UTF-8 read as the link/ decoder reads them: one
        // U+FFFD for each ill-formed part.
        {"MarkCutShortAtTheEnd", "\xEF\xBB", {{1, u"\uFFFD"}}},
        {"Utf8ThatIsNotWellFormed",
         "cut\xE2\x82\nemoji\xF0\x9F\x98\nnul\xC0\x80\nsurrogate\xED\xA0\x80z",
         {{1, u"cut\uFFFD"},
          {2, u"emoji\uFFFD"},
          {3, u"nul\uFFFD\uFFFD"},
          {4, u"surrogate\uFFFD\uFFFD\uFFFDz"}}},
    };
    for (const Case& c : cases) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(c.bytes.data(), 1, c.bytes.size(), file), c.bytes.size());
        std::rewind(file);
        EXPECT_EQ(LinesOf(file), c.lines) << c.name;
        std::fclose(file);
        EXPECT_EQ(LinesThroughAPipe(c.bytes), c.lines) << c.name << ", through a pipe";
    }
}

namespace {

std::string Utf8Of(char32_t c) {
    const Text text = c < 0x10000 ? Text(1, static_cast<char16_t>(c))
                                  : Text{static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                                         static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
    return WideToUtf8(text);
}

}  // namespace

// A progress line must fit on one row of the terminal: the columns of each character are the
// Unicode data's (East Asian Width, and emoji shown as pictures), across every script and block.
TEST(SaveProgress, ColumnsOfACharacterComeFromTheUnicodeData) {
    struct Case {
        char32_t c;
        int columns;
    };
    const Case cases[] = {
        {U'a', 1},    {0x00E9, 1},  {0x0416, 1},  {0x2026, 1},   // Latin, Cyrillic, …
        {0xAC00, 2},  {0xD7A3, 2},  {0x1100, 2},  {0x3042, 2},   // Hangul, kana
        {0x4E00, 2},  {0x3000, 2},  {0xFF01, 2},  {0xFF61, 1},   // ideographs, fullwidth
        {0x20000, 2}, {0x1F680, 2}, {0x1F3B5, 2}, {0x1FA70, 2},  // emoji
        {0x1F92F, 2}, {0x2614, 2},  {0x231A, 2},  {0x26A1, 2},
        {0x2705, 2},  {0x1F004, 2}, {0x2600, 1},  {0x2764, 1},  // text by default
        {0x1F321, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayWidth(Utf8Of(c.c)), c.columns) << std::hex << "U+" << std::uint32_t{c.c};
    }
    // Forty rockets fit a 20-column room as nine and the mark of the cut, not nineteen.
    std::string rockets;
    for (int i = 0; i < 40; ++i) {
        rockets += Utf8Of(0x1F680);
    }
    EXPECT_EQ(FitToWidth(rockets, 20), rockets.substr(0, 9 * 4) + "\u2026");
    EXPECT_EQ(DisplayWidth(FitToWidth(rockets + "  50%", 59)), 59);
}

TEST(ConsoleApp, NamesTheProgramAfterItsExecutable) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"zintra", "zintra"},  {"/usr/bin/zintra", "zintra"},
        {"./other", "other"},  {"bin/zintra.exe", "zintra"},
        {"a.b.c", "a.b"},      {"", "zintra"},
        {"/", "zintra"},       {"dir/", "zintra"},
        {".hidden", "zintra"}, {"red\x1B[31m", "red\x1B[31m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::AppNameFromExecutable(c.path, "zintra"), c.name) << c.path;
    }
}

}  // namespace
}  // namespace zintra
