// The command line's standard streams on Windows: a file or a pipe gets the program's UTF-8 bytes
// exactly (no line ends turned into two bytes), a closed pipe is an error the program can report,
// input arrives as it was written, and the program's name comes from a Windows path.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/ConsoleApp.h"
#include "platform/StandardStreams.h"

#include "platform/win32/WindowsApi.h"

namespace {

// A pipe put in place of one of the process's standard handles for the length of a test.
class StandardPipe {
public:
    // The old handle is saved before the new one goes in, so that the destructor can put it back.
    // The pipe asks for a megabyte of room because a test writes and reads on one thread: a write
    // that filled it would wait for a reader that cannot run.
    explicit StandardPipe(::DWORD which) : which_(which), saved_(::GetStdHandle(which)) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        EXPECT_NE(::CreatePipe(&read_, &write_, &inherit, 1 << 20), 0);
        ::SetStdHandle(which, which == STD_INPUT_HANDLE ? read_ : write_);
    }
    ~StandardPipe() {
        ::SetStdHandle(which_, saved_);
        CloseRead();
        CloseWrite();
    }
    StandardPipe(const StandardPipe&) = delete;
    StandardPipe& operator=(const StandardPipe&) = delete;

    void CloseRead() { Close(read_); }
    void CloseWrite() { Close(write_); }

    // Closes the write end first: ReadFile then gives what is left and fails, which ends the loop.
    // With that end open it would wait for more.
    std::string ReadAll() {
        CloseWrite();
        std::string bytes;
        char buffer[4096];
        ::DWORD got = 0;
        while (::ReadFile(read_, buffer, sizeof(buffer), &got, nullptr) != 0 && got > 0) {
            bytes.append(buffer, got);
        }
        return bytes;
    }

    void Write(const std::string& bytes) {
        ::DWORD written = 0;
        ASSERT_NE(::WriteFile(write_, bytes.data(), static_cast<::DWORD>(bytes.size()), &written,
                              nullptr),
                  0);
        ASSERT_EQ(written, bytes.size());
    }

private:
    // Nulls the handle through the reference, so an end that a test closed early is not closed
    // again by the destructor.
    static void Close(HANDLE& handle) {
        if (handle != nullptr) {
            ::CloseHandle(handle);
            handle = nullptr;
        }
    }

    ::DWORD which_;
    HANDLE saved_;
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

// 18 bytes that a text mode or a code page would change: Hangul, a four-byte character, a lone
// line feed, and a carriage return that must stay single.
const std::string kLines = "주소 \xF0\x9F\x8E\xB5 a\nb\r\n\n";

TEST(Win32Streams, OutputAndErrorReachAPipeAsTheSameBytes) {
    for (const ::DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        StandardPipe pipe(which);
        std::FILE* stream = which == STD_OUTPUT_HANDLE ? stdout : stderr;
        EXPECT_EQ(platform::WriteStream(stream, kLines), 0);
        EXPECT_EQ(platform::WriteStream(stream, ""), 0);
        EXPECT_EQ(platform::WriteStream(stream, "end"), 0);
        EXPECT_EQ(pipe.ReadAll(), kLines + "end") << which;
    }
}

TEST(Win32Streams, OutputReachesAFileAsTheSameBytes) {
    wchar_t folder[MAX_PATH];
    wchar_t path[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, folder), 0u);
    // With 0 as its number the call creates the file itself, so the open below replaces an empty
    // file, and closing the handle deletes it.
    ASSERT_NE(::GetTempFileNameW(folder, L"zin", 0, path), 0u);
    const HANDLE file = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The handle is put back before anything is checked, so a failed check cannot leave the
    // process writing to the file.
    const HANDLE saved = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, file);
    const int error = platform::WriteStream(stdout, kLines);
    ::SetStdHandle(STD_OUTPUT_HANDLE, saved);
    EXPECT_EQ(error, 0);
    ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    // Longer than the 18 bytes expected, so that extra bytes would be read too and show in the
    // comparison.
    std::string bytes(64, '\0');
    ::DWORD got = 0;
    ASSERT_NE(::ReadFile(file, bytes.data(), static_cast<::DWORD>(bytes.size()), &got, nullptr), 0);
    bytes.resize(got);
    ::CloseHandle(file);
    EXPECT_EQ(bytes, kLines);
}

TEST(Win32Streams, AClosedPipeIsABrokenPipe) {
    StandardPipe pipe(STD_OUTPUT_HANDLE);
    pipe.CloseRead();
    EXPECT_EQ(platform::WriteStream(stdout, kLines), EPIPE);
}

TEST(Win32Streams, InputFromAPipeArrivesAsWrittenAndEnds) {
    StandardPipe pipe(STD_INPUT_HANDLE);
    pipe.Write(kLines);
    // Smaller than the text, so it takes several reads: full ones would give 7, 7 and 4 bytes, the
    // second starting at the four-byte character.
    char buffer[7];
    std::string read;
    // Each read gives what has arrived, at most the buffer; the writer's end is the end.
    std::ptrdiff_t got = platform::ReadStream(stdin, buffer, sizeof(buffer));
    // Stops here on an error, as a negative count cast to size_t would be a huge length.
    ASSERT_GT(got, 0);
    EXPECT_LE(got, static_cast<std::ptrdiff_t>(sizeof(buffer)));
    read.append(buffer, static_cast<std::size_t>(got));
    // Bytes still in the pipe outlive the writer's end. Left open, that end would make the last
    // read wait instead of returning 0.
    pipe.CloseWrite();
    while ((got = platform::ReadStream(stdin, buffer, sizeof(buffer))) > 0) {
        read.append(buffer, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(got, 0);
    EXPECT_EQ(read, kLines);
}

TEST(Win32Streams, OtherStreamsAreTheCLibrarysOwn) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(platform::WriteStream(file, kLines), 0);
    // C wants a reposition between writing and reading one stream.
    std::rewind(file);
    char buffer[64];
    const std::ptrdiff_t got = platform::ReadStream(file, buffer, sizeof(buffer));
    ASSERT_GE(got, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), kLines);
    std::fclose(file);
}

TEST(Win32Streams, ProgramArgumentsAreTheSystemsCommandLineInUtf8) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    ASSERT_NE(wide, nullptr);
    // A decoy: the result must come from the system's command line, whatever argv holds.
    char* argv[] = {const_cast<char*>("ignored")};
    const std::vector<std::string> arguments = platform::ProgramArguments(1, argv);
    ASSERT_EQ(arguments.size(), static_cast<std::size_t>(count));
    EXPECT_NE(arguments.front(), "ignored");
    EXPECT_NE(arguments.front().find("test_win32_streams"), std::string::npos);
    ::LocalFree(wide);
}

TEST(Win32Streams, TheProgramIsNamedAfterItsExecutableInAWindowsPath) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Both separators count, one extension is dropped, and a path with no file name after its last
    // separator gives the fallback.
    const Case cases[] = {
        {"C:\\Program Files\\zintra\\other.exe", "other"},
        {"zintra.exe", "zintra"},
        {"..\\bin/zintra.exe", "zintra"},
        {"C:\\tools\\", "zintra"},
        {"", "zintra"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::AppNameFromExecutable(c.path, "zintra"), c.name) << c.path;
    }
}

}  // namespace
