// The HTTP client over WinHTTP. It carries bytes and reports what happened; it follows no redirect
// and judges no answer.
//
// WinHTTP runs in its asynchronous mode, with no thread of our own: a blocking WinHTTP on a worker
// thread would leave that thread stuck in a stalled read after its exchange went, with nothing
// that could wake it. The request, its head and its end are driven from the thread that called
// Get: WinHTTP's status callback posts a message to a message-only window of the client's, so
// the exchange's callbacks come from whatever loop runs there (EventLoop, a dialog's or a message
// box's modal loop), and an exchange may go at any time, even inside its own callbacks.
//
// The body is gathered where WinHTTP's completions come (its own threads), into one of two
// buffers, and handed to the exchange's thread by a message when the buffer is full, or, while
// the network is waited for, at the exchange's next drain (a timer of its own, every 50 ms): a fast
// connection costs a message and a write for each 256 KB, not for each of WinHTTP's small reads,
// and a slow one still shows its bytes at once. Reading asks first what WinHTTP has at hand
// (WinHttpQueryDataAvailable) and reads no more than that: a read asked for more may wait for the
// network inside the call (Wine's WinHTTP does, even in its asynchronous mode), and on the
// exchange's thread a stalled server would freeze the loop. What WinHTTP has at hand comes back
// inside the call, so gathering on WinHTTP's threads saves a trip through the message queue for
// each of its small buffers. A lock of the request's keeps those threads from calling on a handle
// the exchange has closed. The buffers take turns: one is gathered into while the caller writes the
// other away, and gathering waits when both are full, so a disk slower than the network slows the
// reads and memory does not grow. A caller that holds the reading (a rate limit) keeps its buffer
// until it resumes: the other fills, WinHTTP is then asked for nothing, and the server's bytes wait
// in the connection.
//
// What WinHTTP's threads reach (the buffers, the lock) lives in a block of its own that the request
// handle owns: WinHTTP frees it, through the callback, with its last notification
// (HANDLE_CLOSING), whenever the handle goes. A message posted for an exchange names it by an id
// never used again, so a message still queued for one that went finds no one.
//
// Messages come before timers, painting and input in every loop: a piece lets the due timers and
// painting run first, and waits for a timer of the client's own while input waits, so that a fast
// transfer does not starve the progress line, the stall timer or the Cancel button.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/HttpClient.h"

#include "platform/win32/Win32Types.h"
#include "platform/win32/WinHttpApi.h"
#include "platform/win32/WinHttpTransfer.h"

namespace {

// Outside the platform's namespace, where the system's HWND is the one the macro names.
::HWND MessageOnlyParent() {
    return HWND_MESSAGE;
}

}  // namespace

namespace platform {

namespace {

using win32::kDrainMilliseconds;
using win32::kNetMessage;
using win32::kNotifications;
using win32::kPieceBytes;
using win32::NetEvent;
using win32::OnStatus;
using win32::Transfer;
using win32::WinHttpApi;

std::atomic<std::uint64_t> g_lastExchangeId{0};

// Each exchange has two timers on the client's window: one that lets a piece wait for input, one
// that drains its buffer while the network is waited for.
enum TimerKind : UINT_PTR { kPieceWaitTimer = 0, kDrainTimer = 1 };

UINT_PTR TimerId(std::uint64_t exchange, TimerKind kind) {
    return static_cast<UINT_PTR>(exchange) * 2 + kind;
}

// Failures of the connection that another attempt may well not meet; a body whose framing broke
// once its head came is told apart, as a server's fault.
HttpEnd EndOfError(::DWORD error, bool headCame) {
    switch (error) {
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            return headCame ? HttpEnd::kFramingBroken : HttpEnd::kDropped;
        case ERROR_WINHTTP_CONNECTION_ERROR:
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_TIMEOUT:
        case ERROR_WINHTTP_RESEND_REQUEST:
        case ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW:
        case WSAECONNRESET:
        case WSAECONNREFUSED:
        case WSAECONNABORTED:
        case WSAETIMEDOUT:
            return HttpEnd::kDropped;
        default:
            return HttpEnd::kFailed;
    }
}

bool IsLoopback(const std::wstring& host) {
    std::wstring lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; });
    return lower == L"localhost" || lower.rfind(L"127.", 0) == 0 || lower == L"[::1]" ||
           lower == L"::1";
}

bool EqualNoCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

// Header text as WinHTTP gives it back in UTF-16, to the bytes the server sent: WinHTTP widened
// them with the system's code page.
std::string HeaderBytes(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                          nullptr, nullptr);
    return bytes;
}

std::string Trimmed(std::string text) {
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.back())) {
        text.pop_back();
    }
    std::size_t start = 0;
    while (start < text.size() && space(text[start])) {
        ++start;
    }
    return text.substr(start);
}

class WinHttpClient;

class WinHttpExchange final : public HttpExchange {
public:
    WinHttpExchange(WinHttpClient& client, const WinHttpApi& api, ::HINTERNET session,
                    const HttpRequest& request, HttpHandlers handlers);
    ~WinHttpExchange() override;

    void Hold() override { held_ = true; }
    void Resume() override;

    std::uint64_t Id() const { return id_; }
    void OnEvent(NetEvent event, ::DWORD value);
    void OnTimer();
    void OnDrainTimer();
    // The client goes first: the exchange stops and stays, inert.
    void Detach();

private:
    void Begin(::HINTERNET session, const HttpRequest& request);
    void FailSoon(HttpEnd end, const std::string& detail);
    void OnHeaders();
    void OnPiece(::DWORD size);
    void GiveBack();
    void OnResume();
    void OnBodyEnd();
    void AfterPiece(NetEvent event, ::DWORD value);
    void Finish(HttpEnd end, const std::string& detail);
    void Close();
    static bool Gone(const std::shared_ptr<bool>& alive) { return !*alive; }

    WinHttpClient* client_;
    const WinHttpApi& api_;
    HttpHandlers handlers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    const std::uint64_t id_ = ++g_lastExchangeId;
    ::HINTERNET connect_ = nullptr;
    ::HINTERNET request_ = nullptr;
    Transfer* transfer_ = nullptr;  // the request handle's; valid while request_ is open
    bool headCame_ = false;
    bool stopped_ = false;
    bool waiting_ = false;   // a piece waits for the other messages to have their turn
    bool draining_ = false;  // the drain timer runs
    ::DWORD waitingSize_ = 0;
    bool held_ = false;        // the caller holds the reading
    bool pieceWaits_ = false;  // a piece of waitingSize_ came while held
    bool bufferHeld_ = false;  // the last piece was taken, its buffer kept back while held
    NetEvent afterWaiting_ = NetEvent::kNone;  // the end that came behind it
    ::DWORD afterWaitingValue_ = 0;
    long long announced_ = -1;  // Content-Length, when the body is framed by one
    long long received_ = 0;
    HttpEnd localEnd_ = HttpEnd::kFailed;
    std::string localDetail_;
};

class WinHttpClient final : public HttpClient {
public:
    WinHttpClient(const WinHttpApi& api, ::HINTERNET session, ::HWND window)
        : api_(api), session_(session), window_(window) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<::LONG_PTR>(this));
    }

    ~WinHttpClient() override {
        // Exchanges that outlive their client stop; their WinHTTP handles go before the session.
        const auto exchanges = exchanges_;
        for (const auto& [id, exchange] : exchanges) {
            exchange->Detach();
        }
        exchanges_.clear();
        api_.CloseHandle(session_);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }

    std::unique_ptr<HttpExchange> Get(const HttpRequest& request, HttpHandlers handlers) override {
        return std::make_unique<WinHttpExchange>(*this, api_, session_, request,
                                                 std::move(handlers));
    }

    ::HWND Window() const { return window_; }
    void Add(WinHttpExchange* exchange) { exchanges_[exchange->Id()] = exchange; }
    void Remove(std::uint64_t id) { exchanges_.erase(id); }

    static ::LRESULT CALLBACK WindowProc(::HWND window, ::UINT message, ::WPARAM wParam,
                                         ::LPARAM lParam) {
        if (message != kNetMessage && message != WM_TIMER) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        std::uint64_t id = static_cast<std::uint64_t>(wParam);
        bool drain = false;
        if (message == WM_TIMER) {
            drain = wParam % 2 == kDrainTimer;
            if (!drain) {
                ::KillTimer(window, wParam);
            }
            id = static_cast<std::uint64_t>(wParam / 2);
        }
        auto* client = reinterpret_cast<WinHttpClient*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (client == nullptr) {
            return 0;
        }
        const auto found = client->exchanges_.find(id);
        if (found == client->exchanges_.end()) {
            return 0;  // the exchange went since
        }
        if (message == WM_TIMER) {
            if (drain) {
                found->second->OnDrainTimer();
            } else {
                found->second->OnTimer();
            }
            return 0;
        }
        const auto packed = static_cast<std::uint64_t>(lParam);
        found->second->OnEvent(static_cast<NetEvent>(packed >> 32),
                               static_cast<::DWORD>(packed & 0xffffffffu));
        return 0;
    }

private:
    const WinHttpApi& api_;
    ::HINTERNET session_;
    ::HWND window_;
    std::unordered_map<std::uint64_t, WinHttpExchange*> exchanges_;
};

WinHttpExchange::WinHttpExchange(WinHttpClient& client, const WinHttpApi& api, ::HINTERNET session,
                                 const HttpRequest& request, HttpHandlers handlers)
    : client_(&client), api_(api), handlers_(std::move(handlers)) {
    client_->Add(this);
    Begin(session, request);
}

WinHttpExchange::~WinHttpExchange() {
    *alive_ = false;
    Close();
}

void WinHttpExchange::Detach() {
    *alive_ = false;
    Close();
    client_ = nullptr;
}

void WinHttpExchange::Close() {
    stopped_ = true;
    if (client_ != nullptr) {
        if (waiting_) {
            ::KillTimer(client_->Window(), TimerId(id_, kPieceWaitTimer));
        }
        if (draining_) {
            ::KillTimer(client_->Window(), TimerId(id_, kDrainTimer));
        }
        client_->Remove(id_);
    }
    if (request_ != nullptr) {
        {
            // A completion gathering on a WinHTTP thread makes no call on the handle after this.
            std::lock_guard<std::mutex> guard(transfer_->lock);
            transfer_->closed = true;
        }
        // WinHTTP frees the transfer with the handle's last notification, maybe on another
        // thread, maybe before this returns: it is not touched after.
        transfer_ = nullptr;
        api_.CloseHandle(request_);
        request_ = nullptr;
    }
    if (transfer_ != nullptr) {
        delete transfer_;  // never given to a handle
        transfer_ = nullptr;
    }
    if (connect_ != nullptr) {
        api_.CloseHandle(connect_);
        connect_ = nullptr;
    }
}

// Failures found before anything went out come back from the loop, as every other end does.
void WinHttpExchange::FailSoon(HttpEnd end, const std::string& detail) {
    localEnd_ = end;
    localDetail_ = detail;
    ::PostMessageW(client_->Window(), kNetMessage, static_cast<::WPARAM>(id_),
                   static_cast<::LPARAM>(static_cast<std::uint64_t>(NetEvent::kLocalEnd) << 32));
}

void WinHttpExchange::Begin(::HINTERNET session, const HttpRequest& request) {
    std::wstring url = win32::Utf8ToWstring(request.url);
    if (const auto hash = url.find(L'#'); hash != std::wstring::npos) {
        url.resize(hash);  // a fragment is the browser's, never sent
    }
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = static_cast<::DWORD>(-1);
    parts.dwUrlPathLength = static_cast<::DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<::DWORD>(-1);
    if (!api_.CrackUrl(url.c_str(), static_cast<::DWORD>(url.size()), 0, &parts)) {
        const ::DWORD error = ::GetLastError();
        FailSoon(HttpEnd::kFailed, win32::WinHttpErrorText(error) + ": " + request.url);
        return;
    }
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
        FailSoon(HttpEnd::kFailed,
                 win32::WinHttpErrorText(ERROR_WINHTTP_UNRECOGNIZED_SCHEME) + ": " + request.url);
        return;
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath != nullptr ? parts.lpszUrlPath : L"",
                      parts.dwUrlPathLength);
    if (parts.lpszExtraInfo != nullptr) {
        path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    }
    if (path.empty()) {
        path = L"/";
    }
    connect_ = api_.Connect(session, host.c_str(), parts.nPort, 0);
    if (connect_ == nullptr) {
        const ::DWORD error = ::GetLastError();
        FailSoon(EndOfError(error, false), win32::WinHttpErrorText(error));
        return;
    }
    // The address is sent as the caller encoded it.
    const ::DWORD flags = (parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0) |
                          WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
    request_ = api_.OpenRequest(connect_, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
    if (request_ == nullptr) {
        const ::DWORD error = ::GetLastError();
        FailSoon(EndOfError(error, false), win32::WinHttpErrorText(error));
        return;
    }
    // Redirects come back to the caller, which checks where they lead and counts them.
    ::DWORD disable = WINHTTP_DISABLE_REDIRECTS;
    api_.SetOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &disable, sizeof(disable));
    if (IsLoopback(host)) {
        // This machine is never reached through a proxy.
        WINHTTP_PROXY_INFO direct{WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr};
        api_.SetOption(request_, WINHTTP_OPTION_PROXY, &direct, sizeof(direct));
    }
    for (const auto& [name, value] : request.headers) {
        const std::wstring line = win32::Utf8ToWstring(name + ": " + value);
        api_.AddRequestHeaders(request_, line.c_str(), static_cast<::DWORD>(line.size()),
                               WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
    }
    auto transfer = std::make_unique<Transfer>(
        request.pieceBytes > 0
            ? static_cast<::DWORD>(std::min<std::size_t>(request.pieceBytes, kPieceBytes))
            : kPieceBytes);
    transfer->window = client_->Window();
    transfer->id = id_;
    transfer->api = &api_;
    transfer->request = request_;
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(transfer.get());
    if (!api_.SetOption(request_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context))) {
        const ::DWORD error = ::GetLastError();
        FailSoon(HttpEnd::kFailed, win32::WinHttpErrorText(error));
        return;
    }
    // From here the handle owns it.
    transfer_ = transfer.release();
    if (!api_.SendRequest(request_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                          context)) {
        const ::DWORD error = ::GetLastError();
        FailSoon(EndOfError(error, false), win32::WinHttpErrorText(error));
    }
}

void WinHttpExchange::OnEvent(NetEvent event, ::DWORD value) {
    if (stopped_) {
        return;
    }
    switch (event) {
        case NetEvent::kSent:
            if (!api_.ReceiveResponse(request_, nullptr)) {
                const ::DWORD error = ::GetLastError();
                Finish(EndOfError(error, false), win32::WinHttpErrorText(error));
            }
            return;
        case NetEvent::kHeaders:
            OnHeaders();
            return;
        case NetEvent::kPiece: {
            // The loop would take due timers and painting before this message, were it not for
            // the message itself: they run first.
            const std::shared_ptr<bool> alive = alive_;
            ::MSG message;
            for (int i = 0; i < 16 && ::PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER,
                                                     PM_REMOVE | PM_NOYIELD);
                 ++i) {
                ::DispatchMessageW(&message);
                if (Gone(alive) || stopped_) {
                    return;
                }
            }
            for (int i = 0; i < 16 && ::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT,
                                                     PM_REMOVE | PM_NOYIELD);
                 ++i) {
                ::DispatchMessageW(&message);
                if (Gone(alive) || stopped_) {
                    return;
                }
            }
            if (held_) {
                pieceWaits_ = true;
                waitingSize_ = value;
                return;
            }
            // Input goes through the loop's own handling (dialog keys): the piece waits for it.
            if (waiting_) {
                return;  // a piece already waits
            }
            if (HIWORD(::GetQueueStatus(QS_INPUT)) != 0 && client_ != nullptr &&
                ::SetTimer(client_->Window(), TimerId(id_, kPieceWaitTimer), USER_TIMER_MINIMUM,
                           nullptr)) {
                waiting_ = true;
                waitingSize_ = value;
                return;
            }
            OnPiece(value);
            return;
        }
        case NetEvent::kError:
        case NetEvent::kBodyEnd:
            if (waiting_ || held_ || pieceWaits_ || bufferHeld_) {
                afterWaiting_ = event;  // the piece before it, and its hold, come first
                afterWaitingValue_ = value;
                return;
            }
            AfterPiece(event, value);
            return;
        case NetEvent::kLocalEnd:
            Finish(localEnd_, localDetail_);
            return;
        case NetEvent::kResume:
            OnResume();
            return;
        case NetEvent::kNone:
        case NetEvent::kAvailable:
        case NetEvent::kRead:
            return;  // gathered on WinHTTP's side
    }
}

void WinHttpExchange::OnTimer() {
    if (stopped_ || !waiting_) {
        return;
    }
    waiting_ = false;
    if (held_) {
        pieceWaits_ = true;
        return;
    }
    const std::shared_ptr<bool> alive = alive_;
    OnPiece(waitingSize_);
    if (Gone(alive) || stopped_ || held_ || afterWaiting_ == NetEvent::kNone) {
        return;
    }
    const NetEvent event = afterWaiting_;
    afterWaiting_ = NetEvent::kNone;
    AfterPiece(event, afterWaitingValue_);
}

void WinHttpExchange::AfterPiece(NetEvent event, ::DWORD value) {
    if (event == NetEvent::kBodyEnd) {
        OnBodyEnd();
    } else {
        Finish(EndOfError(value, headCame_), win32::WinHttpErrorText(value));
    }
}

void WinHttpExchange::OnPiece(::DWORD size) {
    received_ += size;
    const char* piece = nullptr;
    {
        std::lock_guard<std::mutex> guard(transfer_->lock);
        piece = transfer_->OutPiece();
    }
    const std::shared_ptr<bool> alive = alive_;
    const bool more = handlers_.body(piece, size);
    if (Gone(alive) || stopped_) {
        return;
    }
    if (!more) {
        Close();
        return;
    }
    if (held_) {
        bufferHeld_ = true;  // gathering stops with it until Resume
        return;
    }
    GiveBack();
}

// The buffer goes back to gathering.
void WinHttpExchange::GiveBack() {
    std::lock_guard<std::mutex> guard(transfer_->lock);
    win32::GiveBack(*transfer_);
}

void WinHttpExchange::OnDrainTimer() {
    if (stopped_ || transfer_ == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(transfer_->lock);
    win32::Drain(*transfer_);
}

void WinHttpExchange::Resume() {
    if (!held_) {
        return;
    }
    held_ = false;
    if (client_ != nullptr && !stopped_) {
        ::PostMessageW(client_->Window(), kNetMessage, static_cast<::WPARAM>(id_),
                       static_cast<::LPARAM>(static_cast<std::uint64_t>(NetEvent::kResume) << 32));
    }
}

void WinHttpExchange::OnResume() {
    if (held_ || waiting_) {
        return;  // held again since, or the piece waits for its timer
    }
    const std::shared_ptr<bool> alive = alive_;
    if (pieceWaits_) {
        pieceWaits_ = false;
        OnPiece(waitingSize_);
        if (Gone(alive) || stopped_ || held_) {
            return;
        }
    } else if (bufferHeld_) {
        bufferHeld_ = false;
        GiveBack();
    }
    if (afterWaiting_ != NetEvent::kNone) {
        const NetEvent event = afterWaiting_;
        afterWaiting_ = NetEvent::kNone;
        AfterPiece(event, afterWaitingValue_);
    }
}

void WinHttpExchange::OnBodyEnd() {
    if (announced_ >= 0 && received_ < announced_) {
        // WinHTTP ends a body cut short as if it were whole.
        Finish(HttpEnd::kDropped, "the connection closed after " + std::to_string(received_) +
                                      " of " + std::to_string(announced_) + " bytes");
        return;
    }
    Finish(HttpEnd::kComplete, std::string());
}

void WinHttpExchange::OnHeaders() {
    HttpHead head;
    ::DWORD status = 0;
    ::DWORD size = sizeof(status);
    if (!api_.QueryHeaders(request_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
        const ::DWORD error = ::GetLastError();
        Finish(HttpEnd::kDropped, win32::WinHttpErrorText(error));
        return;
    }
    head.status = static_cast<int>(status);
    size = 0;
    api_.QueryHeaders(request_, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                      WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<::DWORD>(raw.size() * sizeof(wchar_t));
    if (api_.QueryHeaders(request_, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                          raw.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
        raw.resize(size / sizeof(wchar_t));
    } else {
        raw.clear();
    }
    // "HTTP/1.1 206 Partial Content", then "Name: value" lines, then an empty one.
    const std::string text = HeaderBytes(raw);
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        if (first) {
            first = false;
            // The reason is what follows the code, as the server wrote it.
            const std::size_t code = line.find(' ');
            const std::size_t reason = code == std::string::npos ? code : line.find(' ', code + 1);
            if (reason != std::string::npos) {
                head.reason = line.substr(reason + 1);
            }
            continue;
        }
        const std::size_t colon = line.find(':');
        if (line.empty() || colon == std::string::npos) {
            continue;
        }
        head.headers.emplace_back(line.substr(0, colon), Trimmed(line.substr(colon + 1)));
    }
    bool chunked = false;
    for (const auto& [name, value] : head.headers) {
        if (EqualNoCase(name, "Content-Length")) {
            try {
                announced_ = std::stoll(value);
            } catch (...) {
                announced_ = -1;
            }
        } else if (EqualNoCase(name, "Transfer-Encoding")) {
            chunked = value.find("chunked") != std::string::npos;
        }
    }
    if (chunked || head.status == 204 || head.status == 304) {
        announced_ = -1;
    }
    const std::shared_ptr<bool> alive = alive_;
    if (head.status < 200) {
        // WinHTTP takes an interim answer (103 Early Hints, say) for the whole one, and would read
        // the real one as its body: the connection goes, and the caller tries again.
        handlers_.head(head);
        if (Gone(alive) || stopped_) {
            return;
        }
        Finish(HttpEnd::kDropped, "the server sent an interim answer (" +
                                      std::to_string(head.status) +
                                      ") that this client cannot pass over");
        return;
    }
    headCame_ = true;
    handlers_.head(head);
    if (Gone(alive) || stopped_) {
        return;
    }
    draining_ =
        ::SetTimer(client_->Window(), TimerId(id_, kDrainTimer), kDrainMilliseconds, nullptr) != 0;
    std::lock_guard<std::mutex> guard(transfer_->lock);
    transfer_->reading = true;
    win32::Gather(*transfer_, NetEvent::kNone, 0);
}

void WinHttpExchange::Finish(HttpEnd end, const std::string& detail) {
    Close();
    handlers_.end(end, detail);
}

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient(std::string& error) {
    const WinHttpApi* api = win32::LoadWinHttp(error);
    if (api == nullptr) {
        return nullptr;
    }
    // The user's proxy settings, as Windows 8.1 and later read them; the older way elsewhere.
    ::HINTERNET session =
        api->Open(L"zintra", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                  WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (session == nullptr) {
        session = api->Open(L"zintra", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    }
    if (session == nullptr) {
        error = win32::WinHttpErrorText(::GetLastError());
        return nullptr;
    }
    ::DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    api->SetOption(session, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never));
    // A body that stops coming is the caller's to notice (it watches for stalls with a timeout
    // of its own), so WinHTTP waits longer than its own 30 s; but not for ever, since a read
    // that waits on the network keeps its request (and a thread, on Wine) until it ends, even
    // after its exchange went.
    api->SetTimeouts(session, 0, 60000, 30000, 120000);
    if (api->SetStatusCallback(session, OnStatus, kNotifications, 0) ==
        WINHTTP_INVALID_STATUS_CALLBACK) {
        error = win32::WinHttpErrorText(::GetLastError());
        api->CloseHandle(session);
        return nullptr;
    }
    static const wchar_t kClass[] = L"zintra.http";
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = WinHttpClient::WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClass;
        return ::RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    ::HWND window = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, MessageOnlyParent(), nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        error = win32::WstringToUtf8(win32::ToWstring(win32::SystemMessage(::GetLastError())));
        api->CloseHandle(session);
        return nullptr;
    }
    return std::make_unique<WinHttpClient>(*api, session, window);
}

}  // namespace platform
