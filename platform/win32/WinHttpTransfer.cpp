#include "platform/win32/WinHttpTransfer.h"

#include <algorithm>
#include <atomic>

#include "platform/win32/HttpClientWin.h"

namespace platform::win32 {

namespace {

std::atomic<int> g_liveTransfers{0};

// A completion that WinHTTP reports inside the call that asked for it, on this thread: taken
// there, with no message.
struct Capture {
    const Transfer* transfer = nullptr;
    bool got = false;
    NetEvent event = NetEvent::kError;
    ::DWORD value = 0;
};
thread_local Capture* t_capture = nullptr;

bool Captured(const Transfer& transfer, NetEvent event, ::DWORD value) {
    if (t_capture == nullptr || t_capture->transfer != &transfer) {
        return false;
    }
    t_capture->got = true;
    t_capture->event = event;
    t_capture->value = value;
    return true;
}

void Post(const Transfer& transfer, NetEvent event, ::DWORD value) {
    const ::LPARAM packed =
        static_cast<::LPARAM>((static_cast<std::uint64_t>(event) << 32) | value);
    ::PostMessageW(transfer.window, kNetMessage, static_cast<::WPARAM>(transfer.id), packed);
}

// With the lock held. The buffer goes to the exchange's thread, if it holds anything.
void HandOver(Transfer& t) {
    if (t.held > 0 && !t.out) {
        t.out = true;
        Post(t, NetEvent::kPiece, t.held);
    }
}

void EndBody(Transfer& t, NetEvent event, ::DWORD value) {
    HandOver(t);
    t.ended = true;
    Post(t, event, value);
}

}  // namespace

Transfer::Transfer() {
    ++g_liveTransfers;
}

Transfer::~Transfer() {
    --g_liveTransfers;
}

// With the lock held, the buffer here and the handle open: gathers the body from the completion
// given (kNone: none yet), on as long as WinHTTP has bytes at hand, and hands the buffer over
// when it is full or when the network has to be waited for.
void Gather(Transfer& t, NetEvent event, ::DWORD value) {
    while (true) {
        if (event == NetEvent::kNone) {
            Capture capture{&t};
            t_capture = &capture;
            const BOOL asked = t.api->QueryDataAvailable(t.request, nullptr);
            t_capture = nullptr;
            if (!asked) {
                EndBody(t, NetEvent::kError, ::GetLastError());
                return;
            }
            if (!capture.got) {
                t.pending = true;
                HandOver(t);
                return;
            }
            event = capture.event;
            value = capture.value;
        }
        if (event == NetEvent::kError) {
            EndBody(t, NetEvent::kError, value);
            return;
        }
        if (event == NetEvent::kAvailable) {
            if (value == 0) {
                EndBody(t, NetEvent::kBodyEnd, 0);
                return;
            }
            const ::DWORD size = std::min<::DWORD>(value, t.pieceBytes - t.held);
            Capture capture{&t};
            t_capture = &capture;
            const BOOL read = t.api->ReadData(t.request, t.buffer.get() + t.held, size, nullptr);
            t_capture = nullptr;
            if (!read) {
                EndBody(t, NetEvent::kError, ::GetLastError());
                return;
            }
            if (!capture.got) {
                t.pending = true;
                return;
            }
            event = capture.event;
            value = capture.value;
            continue;
        }
        // A read came.
        if (value == 0) {
            EndBody(t, NetEvent::kBodyEnd, 0);
            return;
        }
        t.held += value;
        if (t.held >= t.pieceBytes) {
            HandOver(t);
            return;
        }
        event = NetEvent::kNone;
    }
}

namespace {

// A completion of the body's reading, on a WinHTTP thread.
void OnBodyCompletion(Transfer& t, NetEvent event, ::DWORD value) {
    std::lock_guard<std::mutex> guard(t.lock);
    t.pending = false;
    if (t.closed || t.ended) {
        return;
    }
    if (t.out) {
        t.parked = event;
        t.parkedValue = value;
        return;
    }
    Gather(t, event, value);
}

}  // namespace

// On WinHTTP's threads, or inside a WinHTTP call on ours.
void CALLBACK OnStatus(::HINTERNET, DWORD_PTR context, ::DWORD status, ::LPVOID info,
                       ::DWORD length) {
    auto* transfer = reinterpret_cast<Transfer*>(context);
    if (transfer == nullptr) {
        return;
    }
    switch (status) {
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
            Post(*transfer, NetEvent::kSent, 0);
            break;
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            Post(*transfer, NetEvent::kHeaders, 0);
            break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
            NetEvent event = NetEvent::kRead;
            ::DWORD value = length;
            if (status == WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE) {
                event = NetEvent::kAvailable;
                value = info != nullptr ? *static_cast<const ::DWORD*>(info) : 0;
            } else if (status == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) {
                event = NetEvent::kError;
                value = info != nullptr ? static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError
                                        : ERROR_WINHTTP_INTERNAL_ERROR;
            }
            if (Captured(*transfer, event, value)) {
                break;
            }
            bool reading = false;
            {
                std::lock_guard<std::mutex> guard(transfer->lock);
                reading = transfer->reading;
            }
            if (reading) {
                OnBodyCompletion(*transfer, event, value);
            } else {
                Post(*transfer, event, value);  // before the body: the exchange's to handle
            }
            break;
        }
        case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
            delete transfer;
            break;
        default:
            break;
    }
}

int LiveHttpTransfers() {
    return g_liveTransfers.load();
}

}  // namespace platform::win32
