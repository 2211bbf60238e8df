// The event loop, timers and HTTP client of the Windows build, under Wine: timers keep firing
// inside the modal loops of message boxes and dialogs, and the client hands over what a recording
// server of the test's own (tests/win32/with-recording-server) sends, byte for byte, ends each
// exchange as the Qt build's client does, and calls nothing once an exchange is stopped or gone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/HttpClient.h"
#include "platform/win32/HttpClientWin.h"

#include "platform/win32/WindowsApi.h"

namespace {

using namespace std::chrono_literals;
using platform::EventLoop;
using platform::HttpEnd;
using platform::Timer;

// Runs the loop until quit, or until the guard: a test that would hang fails instead.
bool RunFor(EventLoop& loop, std::chrono::milliseconds guard) {
    bool timedOut = false;
    Timer guardTimer([&] {
        timedOut = true;
        loop.Quit();
    });
    guardTimer.Start(guard);
    loop.Run();
    return !timedOut;
}

// Lets the loop turn for a while, for what must not happen in it.
void Spin(std::chrono::milliseconds time) {
    EventLoop loop;
    RunFor(loop, time);
}

// --- Timers and the loop ---

TEST(Win32Timer, SingleShotsFireInTheOrderOfTheirIntervals) {
    EventLoop loop;
    std::vector<int> fired;
    Timer late([&] {
        fired.push_back(3);
        loop.Quit();
    });
    Timer early([&] { fired.push_back(1); });
    Timer middle([&] { fired.push_back(2); });
    late.Start(240ms);
    early.Start(10ms);
    middle.Start(120ms);
    EXPECT_TRUE(early.IsActive());
    ASSERT_TRUE(RunFor(loop, 10s));
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(early.IsActive());
    EXPECT_FALSE(late.IsActive());
}

TEST(Win32Timer, ARepeatingTimerFiresUntilStoppedFromItsCallback) {
    EventLoop loop;
    int ticks = 0;
    std::unique_ptr<Timer> timer;
    timer = std::make_unique<Timer>([&] {
        if (++ticks == 3) {
            timer->Stop();
            EXPECT_FALSE(timer->IsActive());
        }
    });
    Timer done([&] { loop.Quit(); });
    timer->Start(10ms, true);
    done.Start(400ms);
    ASSERT_TRUE(RunFor(loop, 10s));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->IsActive());
}

TEST(Win32Timer, AZeroTimerFiresAtTheNextTurnOfTheLoopOnce) {
    EventLoop loop;
    int fired = 0;
    Timer soon([&] {
        ++fired;
        loop.Quit();
    });
    soon.Start(0ms);
    EXPECT_EQ(fired, 0);  // never from inside Start
    EXPECT_TRUE(soon.IsActive());
    ASSERT_TRUE(RunFor(loop, 10s));
    EXPECT_EQ(fired, 1);
    Spin(100ms);
    EXPECT_EQ(fired, 1);
}

// A timer stopped, restarted or destroyed after its time came, while its message waits in the
// queue, does not fire from that message.
TEST(Win32Timer, NothingFiresOnceStoppedOrGoneEvenWithItsMessageQueued) {
    int stopped = 0;
    int gone = 0;
    int restarted = 0;
    int soonStopped = 0;
    Timer stop([&] { ++stopped; });
    auto destroyed = std::make_unique<Timer>([&] { ++gone; });
    Timer restart([&] { ++restarted; });
    Timer soon([&] { ++soonStopped; });
    stop.Start(10ms);
    destroyed->Start(10ms);
    restart.Start(10ms);
    soon.Start(0ms);
    ::Sleep(100);  // their time comes while no loop runs
    stop.Stop();
    destroyed.reset();
    restart.Start(5000ms);
    soon.Stop();
    Spin(300ms);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(restarted, 0);
    EXPECT_EQ(soonStopped, 0);
    EXPECT_TRUE(restart.IsActive());
}

TEST(Win32Timer, ATimerMayRestartOrDestroyItselfInItsCallback) {
    EventLoop loop;
    int restarts = 0;
    std::unique_ptr<Timer> again;
    again = std::make_unique<Timer>([&] {
        if (++restarts < 3) {
            again->Start(10ms);
        }
    });
    int destroyedCalls = 0;
    std::unique_ptr<Timer> self;
    self = std::make_unique<Timer>([&] {
        ++destroyedCalls;
        self.reset();
    });
    again->Start(10ms);
    self->Start(10ms, true);
    Timer done([&] { loop.Quit(); });
    done.Start(400ms);
    ASSERT_TRUE(RunFor(loop, 10s));
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(destroyedCalls, 1);
    EXPECT_EQ(self, nullptr);
}

TEST(Win32EventLoop, LoopsNestAndEachQuitsOnItsOwn) {
    EventLoop outer;
    EventLoop inner;
    std::vector<std::string> steps;
    Timer quitInner([&] {
        steps.push_back("quit inner");
        inner.Quit();
    });
    Timer startInner([&] {
        steps.push_back("inner runs");
        quitInner.Start(50ms);
        inner.Run();
        steps.push_back("inner ended");
        outer.Quit();
    });
    startInner.Start(0ms);
    ASSERT_TRUE(RunFor(outer, 10s));
    EXPECT_EQ(steps, (std::vector<std::string>{"inner runs", "quit inner", "inner ended"}));
}

// The thread's top-level window of the given class that is showing, if any.
::HWND FindThreadWindow(const wchar_t* className) {
    struct Search {
        const wchar_t* className;
        ::HWND found;
    } search{className, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](::HWND window, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, 64);
            if (std::wstring(name) == s->className) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A dialog template in memory: a box with no controls.
std::vector<WORD> EmptyDialogTemplate() {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* dialog = reinterpret_cast<DLGTEMPLATE*>(words.data());
    dialog->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialog->cx = 100;
    dialog->cy = 50;
    return words;  // no menu, the default class, no title
}

enum class Modal { kMessageBox, kDialogBox };

class Win32ModalTimers : public ::testing::TestWithParam<Modal> {};

// A progress line of a transfer keeps moving while a box waits for the user: a repeating timer
// ticks inside the box's own loop, and another one closes the box.
TEST_P(Win32ModalTimers, FireInsideTheModalLoop) {
    int ticks = 0;
    bool closed = false;
    Timer ticking([&] { ++ticks; });
    Timer closer([&] {
        if (ticks < 3) {
            return;
        }
        if (::HWND box = FindThreadWindow(L"#32770")) {
            closed = true;
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    ticking.Start(10ms, true);
    closer.Start(20ms, true);
    INT_PTR result = 0;
    if (GetParam() == Modal::kMessageBox) {
        result = ::MessageBoxW(nullptr, L"timers", L"zintra test", MB_OK);
    } else {
        const std::vector<WORD> dialog = EmptyDialogTemplate();
        result = ::DialogBoxIndirectParamW(
            ::GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialog.data()),
            nullptr,
            [](::HWND window, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
                if (message == WM_INITDIALOG) {
                    return TRUE;
                }
                if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
                    ::EndDialog(window, IDOK);
                    return TRUE;
                }
                return FALSE;
            },
            0);
    }
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(closed);
    EXPECT_GE(ticks, 2);
}

INSTANTIATE_TEST_SUITE_P(Boxes, Win32ModalTimers,
                         ::testing::Values(Modal::kMessageBox, Modal::kDialogBox),
                         [](const ::testing::TestParamInfo<Modal>& row) {
                             return std::string(row.param == Modal::kMessageBox ? "MessageBox"
                                                                                : "DialogBox");
                         });

// --- HTTP ---

std::string Environment(const char* name) {
    char value[1024] = {};
    const DWORD size = ::GetEnvironmentVariableA(name, value, sizeof(value));
    return size > 0 && size < sizeof(value) ? std::string(value, size) : std::string();
}

std::string ServerUrl(const std::string& path) {
    return "http://127.0.0.1:" + Environment("ZINTRA_TEST_SERVER_PORT") + path;
}

// The server's recordings: a pattern that does not line up again at a wrong offset.
unsigned char PatternByte(std::int64_t i) {
    return static_cast<unsigned char>(((i % 65521) * 7 + 3) % 256);
}

bool IsPattern(const std::string& bytes, std::int64_t offset) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) != PatternByte(offset + std::int64_t(i))) {
            ADD_FAILURE() << "byte " << i << " differs";
            return false;
        }
    }
    return true;
}

std::optional<std::string> HeaderOf(const platform::HttpHead& head, const std::string& name) {
    for (const auto& [key, value] : head.headers) {
        if (_stricmp(key.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

struct Outcome {
    std::vector<platform::HttpHead> heads;
    std::string body;
    int pieces = 0;
    std::size_t largestPiece = 0;
    std::optional<HttpEnd> end;
    std::string detail;
    int callsAfterEnd = 0;
    bool calledInsideGet = false;
};

// One exchange, run to its end on a loop of its own.
class Fetch {
public:
    explicit Fetch(platform::HttpClient& client) : client_(client) {}

    // body: what to say to each piece (true goes on).
    void Start(const platform::HttpRequest& request,
               std::function<bool(Fetch&)> onPiece = nullptr) {
        platform::HttpHandlers handlers;
        handlers.head = [this](const platform::HttpHead& head) {
            Note();
            out.heads.push_back(head);
        };
        handlers.body = [this, onPiece](const char* data, std::size_t size) {
            Note();
            out.body.append(data, size);
            ++out.pieces;
            out.largestPiece = std::max(out.largestPiece, size);
            return onPiece ? onPiece(*this) : true;
        };
        handlers.end = [this](HttpEnd end, const std::string& detail) {
            Note();
            out.end = end;
            out.detail = detail;
            loop.Quit();
        };
        inGet_ = true;
        exchange = client_.Get(request, std::move(handlers));
        inGet_ = false;
    }

    bool RunToEnd(std::chrono::milliseconds guard = 20s) { return RunFor(loop, guard); }

    Outcome out;
    std::unique_ptr<platform::HttpExchange> exchange;
    EventLoop loop;

private:
    void Note() {
        if (inGet_) {
            out.calledInsideGet = true;
        }
        if (out.end) {
            ++out.callsAfterEnd;
        }
    }

    platform::HttpClient& client_;
    bool inGet_ = false;
};

class Win32Http : public ::testing::Test {
protected:
    void SetUp() override {
        if (Environment("ZINTRA_TEST_SERVER_PORT").empty()) {
            GTEST_SKIP() << "no recording server (run through tests/win32/with-recording-server)";
        }
        liveBefore_ = platform::win32::LiveHttpTransfers();
        std::string error;
        client_ = platform::MakeHttpClient(error);
        ASSERT_NE(client_, nullptr) << error;
    }

    // Every request's WinHTTP handle is let go of once its exchange is gone.
    void TearDown() override {
        client_.reset();
        if (readWaitsOnTheNetwork_) {
            return;
        }
        for (int i = 0; i < 100 && platform::win32::LiveHttpTransfers() != liveBefore_; ++i) {
            Spin(50ms);
        }
        EXPECT_EQ(platform::win32::LiveHttpTransfers(), liveBefore_);
    }

    std::unique_ptr<platform::HttpClient> client_;
    // WinHTTP (Wine's at least) lets go of a request whose read waits on a silent server only
    // when the connection ends or its receive timeout comes, not when the handle is closed.
    bool readWaitsOnTheNetwork_ = false;
    int liveBefore_ = 0;
};

struct AnswerCase {
    const char* name;
    const char* path;
    platform::HttpHeaders headers;
    int status;
    const char* reason;
    HttpEnd end;
    std::int64_t bodyOffset;  // where the body starts in the recording; -1: not a recording
    std::int64_t bodySize;
    const char* header;  // a header the answer must have, and its value
    const char* value;
};

void PrintTo(const AnswerCase& row, std::ostream* out) {
    *out << row.name;
}

class Win32HttpAnswers : public Win32Http, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Win32HttpAnswers, ComeAsTheServerSentThem) {
    const AnswerCase& c = GetParam();
    Fetch fetch(*client_);
    fetch.Start({ServerUrl(c.path), c.headers});
    ASSERT_TRUE(fetch.RunToEnd());
    const Outcome& out = fetch.out;
    EXPECT_FALSE(out.calledInsideGet);
    EXPECT_EQ(out.callsAfterEnd, 0);
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(*out.end, c.end) << out.detail;
    EXPECT_EQ(out.end == HttpEnd::kComplete, out.detail.empty()) << out.detail;
    ASSERT_FALSE(out.heads.empty());
    const platform::HttpHead& head = out.heads.back();
    EXPECT_EQ(head.status, c.status);
    EXPECT_EQ(head.reason, c.reason);
    if (c.header != nullptr) {
        EXPECT_EQ(HeaderOf(head, c.header).value_or("(none)"), c.value);
    }
    EXPECT_EQ(std::int64_t(out.body.size()), c.bodySize);
    if (c.bodyOffset >= 0) {
        IsPattern(out.body, c.bodyOffset);
    }
    EXPECT_LE(out.largestPiece, std::size_t(256 * 1024));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Win32HttpAnswers,
    ::testing::Values(
        AnswerCase{"whole",
                   "/ok.mp3",
                   {},
                   200,
                   "OK",
                   HttpEnd::kComplete,
                   0,
                   300000,
                   "Content-Length",
                   "300000"},
        AnswerCase{"range",
                   "/ok.mp3",
                   {{"Range", "bytes=1000-"}},
                   206,
                   "Partial Content",
                   HttpEnd::kComplete,
                   1000,
                   299000,
                   "Content-Range",
                   "bytes 1000-299999/300000"},
        AnswerCase{"ifRangeSame",
                   "/tagged.mp3",
                   {{"Range", "bytes=100-"}, {"If-Range", "\"v1\""}},
                   206,
                   "Partial Content",
                   HttpEnd::kComplete,
                   100,
                   4900,
                   "ETag",
                   "\"v1\""},
        AnswerCase{"ifRangeChanged",
                   "/tagged.mp3",
                   {{"Range", "bytes=100-"}, {"If-Range", "\"v0\""}},
                   200,
                   "OK",
                   HttpEnd::kComplete,
                   0,
                   5000,
                   "ETag",
                   "\"v1\""},
        AnswerCase{"notFound",
                   "/nothing.mp3",
                   {},
                   404,
                   "Not Found",
                   HttpEnd::kComplete,
                   -1,
                   18,
                   "Content-Type",
                   "text/plain"},
        AnswerCase{"redirectNotFollowed",
                   "/moved.mp3",
                   {},
                   302,
                   "Found",
                   HttpEnd::kComplete,
                   -1,
                   0,
                   "Location",
                   "/ok.mp3"},
        AnswerCase{"chunked",
                   "/chunked.mp3",
                   {},
                   200,
                   "OK",
                   HttpEnd::kComplete,
                   0,
                   300000,
                   "Transfer-Encoding",
                   "chunked"},
        AnswerCase{
            "empty", "/empty.mp3", {}, 200, "OK", HttpEnd::kComplete, 0, 0, "Content-Length", "0"},
        AnswerCase{"droppedHalfway",
                   "/drop.mp3",
                   {},
                   200,
                   "OK",
                   HttpEnd::kDropped,
                   0,
                   150000,
                   "Content-Length",
                   "300000"}),
    [](const ::testing::TestParamInfo<AnswerCase>& row) { return std::string(row.param.name); });

TEST_F(Win32Http, TheNotFoundBodyComesWhole) {
    Fetch fetch(*client_);
    fetch.Start({ServerUrl("/nothing.mp3"), {}});
    ASSERT_TRUE(fetch.RunToEnd());
    EXPECT_EQ(fetch.out.body, "no such recording\n");
}

// The request's headers reach the server as given.
TEST_F(Win32Http, RequestHeadersReachTheServer) {
    Fetch fetch(*client_);
    fetch.Start({ServerUrl("/tagged.mp3"), {{"Range", "bytes=7-"}, {"If-Range", "\"v1\""}}});
    ASSERT_TRUE(fetch.RunToEnd());
    std::ifstream log("Z:" + Environment("ZINTRA_TEST_SERVER_ROOT") + "/requests.log");
    ASSERT_TRUE(log.good());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("\"range\": \"bytes=7-\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"if_range\": \"\\\"v1\\\"\""), std::string::npos) << text.str();
}

bool UnderWine() {
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A chunk cut short with the connection.
TEST_F(Win32Http, ABrokenChunkedBodyIsNotComplete) {
    Fetch fetch(*client_);
    fetch.Start({ServerUrl("/chunked-broken.mp3"), {}});
    ASSERT_TRUE(fetch.RunToEnd());
    ASSERT_TRUE(fetch.out.end.has_value());
    if (*fetch.out.end == HttpEnd::kComplete && UnderWine()) {
        GTEST_SKIP() << "Wine's WinHTTP ends a chunked body cut short as if it were whole ("
                     << fetch.out.body.size() << " bytes)";
    }
    EXPECT_TRUE(*fetch.out.end == HttpEnd::kFramingBroken || *fetch.out.end == HttpEnd::kDropped)
        << int(*fetch.out.end) << " " << fetch.out.detail;
    EXPECT_FALSE(fetch.out.detail.empty());
    EXPECT_LT(fetch.out.body.size(), std::size_t(300000));
    IsPattern(fetch.out.body, 0);
}

// An interim head (103) comes before the real one, or ends the exchange as one that another try
// may pass; it never passes for the answer.
TEST_F(Win32Http, AnInterimHeadIsToldApart) {
    Fetch fetch(*client_);
    fetch.Start({ServerUrl("/interim.mp3"), {}});
    ASSERT_TRUE(fetch.RunToEnd());
    ASSERT_TRUE(fetch.out.end.has_value());
    ASSERT_FALSE(fetch.out.heads.empty());
    std::printf("heads: %zu, the last %d; end %d\n", fetch.out.heads.size(),
                fetch.out.heads.back().status, int(*fetch.out.end));
    if (fetch.out.heads.back().status == 200) {
        EXPECT_EQ(*fetch.out.end, HttpEnd::kComplete) << fetch.out.detail;
        EXPECT_EQ(fetch.out.body.size(), std::size_t(1000));
        IsPattern(fetch.out.body, 0);
    } else {
        EXPECT_EQ(fetch.out.heads.back().status, 103);
        EXPECT_EQ(*fetch.out.end, HttpEnd::kDropped) << fetch.out.detail;
        EXPECT_TRUE(fetch.out.body.empty());
    }
}

struct FailureCase {
    const char* name;
    std::string (*url)();
    HttpEnd end;
};

void PrintTo(const FailureCase& row, std::ostream* out) {
    *out << row.name;
}

class Win32HttpFailures : public Win32Http, public ::testing::WithParamInterface<FailureCase> {};

// No answer at all: a refused connection passes (another try may find the server up), as on
// Linux; an address that cannot be spoken to does not.
TEST_P(Win32HttpFailures, EndWithoutAHead) {
    Fetch fetch(*client_);
    fetch.Start({GetParam().url(), {}});
    ASSERT_TRUE(fetch.RunToEnd());
    EXPECT_FALSE(fetch.out.calledInsideGet);
    EXPECT_TRUE(fetch.out.heads.empty());
    ASSERT_TRUE(fetch.out.end.has_value());
    EXPECT_EQ(*fetch.out.end, GetParam().end) << fetch.out.detail;
    EXPECT_FALSE(fetch.out.detail.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Win32HttpFailures,
    ::testing::Values(
        FailureCase{
            "refused",
            [] { return "http://127.0.0.1:" + Environment("ZINTRA_TEST_CLOSED_PORT") + "/x"; },
            HttpEnd::kDropped},
        FailureCase{"badAddress", [] { return std::string("http://[zz/x.mp3"); }, HttpEnd::kFailed},
        FailureCase{
            "otherScheme",
            [] { return "ftp://127.0.0.1:" + Environment("ZINTRA_TEST_SERVER_PORT") + "/x"; },
            HttpEnd::kFailed}),
    [](const ::testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

// The caller that says "no more" from a piece, or lets the exchange go from inside any callback
// or from outside, hears nothing more of it.
TEST_F(Win32Http, StoppedFromAPieceNothingMoreComes) {
    Fetch fetch(*client_);
    fetch.Start({ServerUrl("/big.mp3"), {}}, [](Fetch&) { return false; });
    EXPECT_FALSE(fetch.RunToEnd(1000ms));  // no end comes
    EXPECT_EQ(fetch.out.pieces, 1);
    EXPECT_FALSE(fetch.out.end.has_value());
    IsPattern(fetch.out.body, 0);
}

TEST_F(Win32Http, GoneInsideItsOwnCallbacksNothingMoreComes) {
    Fetch inPiece(*client_);
    inPiece.Start({ServerUrl("/big.mp3"), {}}, [](Fetch& f) {
        f.exchange.reset();
        return true;
    });
    EXPECT_FALSE(inPiece.RunToEnd(1000ms));
    EXPECT_EQ(inPiece.out.pieces, 1);
    EXPECT_FALSE(inPiece.out.end.has_value());

    Fetch inHead(*client_);
    platform::HttpHandlers handlers;
    int calls = 0;
    handlers.head = [&](const platform::HttpHead&) {
        ++calls;
        inHead.exchange.reset();
    };
    handlers.body = [&](const char*, std::size_t) { return ++calls, true; };
    handlers.end = [&](HttpEnd, const std::string&) { ++calls; };
    inHead.exchange = client_->Get({ServerUrl("/ok.mp3"), {}}, std::move(handlers));
    Spin(1000ms);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(inHead.exchange, nullptr);
}

TEST_F(Win32Http, GoneMidBodyFromTheLoopNothingMoreComes) {
    Fetch fetch(*client_);
    fetch.Start({ServerUrl("/endless"), {}});
    Timer cut([&] {
        fetch.exchange.reset();
        fetch.loop.Quit();
    });
    cut.Start(300ms);
    ASSERT_TRUE(fetch.RunToEnd());
    const int pieces = fetch.out.pieces;
    EXPECT_GT(pieces, 0);
    Spin(500ms);
    EXPECT_EQ(fetch.out.pieces, pieces);
    EXPECT_FALSE(fetch.out.end.has_value());
}

// A held exchange calls nothing, not even its end, until it is resumed, and then goes on from
// the loop: every piece held back from its body callback, in pieces no larger than asked for.
TEST_F(Win32Http, AHeldExchangeWaitsForResume) {
    constexpr std::size_t kPiece = 16 * 1024;
    Fetch fetch(*client_);
    bool held = false;
    int callsWhileHeld = 0;
    int holds = 0;
    Timer resume([&] {
        held = false;
        fetch.exchange->Resume();
    });
    fetch.Start({ServerUrl("/ok.mp3"), {}, kPiece}, [&](Fetch& f) {
        if (held) {
            ++callsWhileHeld;
        }
        // The first hold is long enough for the rest of the body, and its end, to come in.
        f.exchange->Hold();
        held = true;
        resume.Start(holds++ == 0 ? 300ms : 1ms);
        return true;
    });
    ASSERT_TRUE(fetch.RunToEnd());
    EXPECT_EQ(*fetch.out.end, HttpEnd::kComplete) << fetch.out.detail;
    EXPECT_EQ(fetch.out.body.size(), std::size_t(300000));
    IsPattern(fetch.out.body, 0);
    EXPECT_LE(fetch.out.largestPiece, kPiece);
    EXPECT_EQ(holds, fetch.out.pieces);
    EXPECT_FALSE(held) << "the end came while held";
    EXPECT_EQ(callsWhileHeld, 0);
}

// A server that stops sending: the exchange waits (the caller watches for stalls) until the
// caller lets it go, and nothing of it is left behind.
TEST_F(Win32Http, AStalledExchangeWaitsUntilTheCallerLetsItGo) {
    Fetch fetch(*client_);
    fetch.Start({ServerUrl("/stall.mp3"), {}});
    EXPECT_FALSE(fetch.RunToEnd(1500ms));
    EXPECT_EQ(fetch.out.body.size(), std::size_t(1000));
    EXPECT_FALSE(fetch.out.end.has_value());
    IsPattern(fetch.out.body, 0);
    fetch.exchange.reset();
    Spin(300ms);
    EXPECT_FALSE(fetch.out.end.has_value());
    readWaitsOnTheNetwork_ = true;
}

// A transfer goes on while a box waits for the user: its messages come in the box's own loop.
TEST_F(Win32Http, AnExchangeRunsInsideAModalLoop) {
    Fetch fetch(*client_);
    fetch.Start({ServerUrl("/ok.mp3"), {}});
    Timer closer([&] {
        if (!fetch.out.end) {
            return;
        }
        if (::HWND box = FindThreadWindow(L"#32770")) {
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    closer.Start(20ms, true);
    EXPECT_EQ(::MessageBoxW(nullptr, L"transfer", L"zintra test", MB_OK), IDOK);
    ASSERT_TRUE(fetch.out.end.has_value());
    EXPECT_EQ(*fetch.out.end, HttpEnd::kComplete) << fetch.out.detail;
    EXPECT_EQ(fetch.out.body.size(), std::size_t(300000));
    IsPattern(fetch.out.body, 0);
}

// The client may go right after its exchanges, with their transfers under way.
TEST_F(Win32Http, TheClientGoesWithTransfersUnderWay) {
    auto first = std::make_unique<Fetch>(*client_);
    auto second = std::make_unique<Fetch>(*client_);
    first->Start({ServerUrl("/big.mp3"), {}});
    second->Start({ServerUrl("/endless"), {}});
    Spin(200ms);
    first->exchange.reset();
    second->exchange.reset();
    client_.reset();
    Spin(300ms);
    EXPECT_FALSE(first->out.end.has_value()) << int(*first->out.end) << first->out.detail;
    EXPECT_FALSE(second->out.end.has_value()) << int(*second->out.end) << second->out.detail;
}

// Many short exchanges in a row leave nothing behind (TearDown counts the transfers).
TEST_F(Win32Http, ManyExchangesOneAfterAnother) {
    for (int i = 0; i < 20; ++i) {
        Fetch fetch(*client_);
        fetch.Start({ServerUrl("/tagged.mp3"), {}});
        ASSERT_TRUE(fetch.RunToEnd());
        ASSERT_EQ(fetch.out.end, HttpEnd::kComplete) << fetch.out.detail;
        ASSERT_EQ(fetch.out.body.size(), std::size_t(5000));
    }
}

// A large recording comes whole and exact, in pieces of the client's full size: off a fast server
// a piece is short only when the network was waited for past a drain of the buffer (50 ms), or at
// the end. How fast goes to the output for the record.
TEST_F(Win32Http, ALargeRecordingComesWholeAndExact) {
    Fetch fetch(*client_);
    std::int64_t offset = 0;
    int pieces = 0;
    bool exact = true;
    platform::HttpHandlers handlers;
    handlers.head = [&](const platform::HttpHead& head) { fetch.out.heads.push_back(head); };
    // Two periods of the pattern: any piece of up to one period lines up with it somewhere.
    constexpr std::int64_t kPeriod = 65521;
    std::string pattern(2 * kPeriod, '\0');
    for (std::int64_t i = 0; i < 2 * kPeriod; ++i) {
        pattern[std::size_t(i)] = static_cast<char>(PatternByte(i));
    }
    handlers.body = [&](const char* data, std::size_t size) {
        for (std::size_t done = 0; done < size && exact;) {
            const std::size_t start = std::size_t((offset + std::int64_t(done)) % kPeriod);
            const std::size_t n = std::min<std::size_t>(size - done, std::size_t(kPeriod));
            exact = std::memcmp(data + done, pattern.data() + start, n) == 0;
            done += n;
        }
        offset += std::int64_t(size);
        ++pieces;
        return true;
    };
    handlers.end = [&](HttpEnd end, const std::string& detail) {
        fetch.out.end = end;
        fetch.out.detail = detail;
        fetch.loop.Quit();
    };
    // The transfer's messages leave timers their turn (the progress line, the stall timer).
    int ticks = 0;
    int piecesAtFirstTick = -1;
    Timer tick([&] {
        if (++ticks == 1) {
            piecesAtFirstTick = int(offset / (256 * 1024));
        }
    });
    tick.Start(100ms, true);
    const auto started = std::chrono::steady_clock::now();
    fetch.exchange = client_->Get({ServerUrl("/big.mp3"), {}}, std::move(handlers));
    ASSERT_TRUE(fetch.RunToEnd(50s));
    tick.Stop();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(fetch.out.end, HttpEnd::kComplete) << fetch.out.detail;
    EXPECT_EQ(offset, std::int64_t(104857600));
    EXPECT_TRUE(exact);
    EXPECT_GE(ticks, 2);
    EXPECT_LT(piecesAtFirstTick, 200) << "the first tick came after half the transfer";
    constexpr int kFullPieces = 104857600 / (256 * 1024);
    EXPECT_LE(pieces, kFullPieces + int(seconds * 1000 / 50) + 1)
        << "the body came in small pieces, each a turn of the loop and a write";
    std::printf("%d ticks of 100 ms meanwhile, %d pieces\n", ticks, pieces);
    std::printf("100 MB in %.2f s: %.0f MB/s\n", seconds, 100.0 / seconds);
}

}  // namespace
