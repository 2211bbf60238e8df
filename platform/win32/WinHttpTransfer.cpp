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

// With the lock held. The buffer gathered into goes to the exchange's thread, and gathering goes
// on in the other; false when the exchange still has the other, and the bytes stay.
bool HandOver(Transfer& t) {
    if (t.held == 0) {
        return true;
    }
    if (t.out) {
        return false;
    }
    t.out = true;
    t.filling ^= 1;
    const ::DWORD size = t.held;
    t.held = 0;
    Post(t, NetEvent::kPiece, size);
    return true;
}

void PostEnd(Transfer& t) {
    t.endPosted = true;
    Post(t, t.end, t.endValue);
}

// With the lock held. The exchange hears of the end after the last of the body.
void EndBody(Transfer& t, NetEvent event, ::DWORD value) {
    t.ended = true;
    t.end = event;
    t.endValue = value;
    if (HandOver(t)) {
        PostEnd(t);
    }
}

// A completion of the body's reading, on a WinHTTP thread.
void OnBodyCompletion(Transfer& t, NetEvent event, ::DWORD value) {
    std::lock_guard<std::mutex> guard(t.lock);
    t.querying = false;
    t.readOwed = false;
    if (t.closed || t.ended) {
        return;
    }
    Gather(t, event, value);
}

}  // namespace

Transfer::Transfer(::DWORD size) : pieceBytes(size) {
    // Not cleared: each byte is written by a read before it is handed over.
    buffers[0].reset(new char[size]);
    buffers[1].reset(new char[size]);
    ++g_liveTransfers;
}

Transfer::~Transfer() {
    --g_liveTransfers;
}

void Gather(Transfer& t, NetEvent event, ::DWORD value) {
    while (true) {
        if (event == NetEvent::kNone) {
            if (t.held >= t.pieceBytes && !HandOver(t)) {
                return;  // both full: it goes on when the exchange gives one back
            }
            Capture capture{&t};
            t_capture = &capture;
            const BOOL asked = t.api->QueryDataAvailable(t.request, nullptr);
            t_capture = nullptr;
            if (!asked) {
                EndBody(t, NetEvent::kError, ::GetLastError());
                return;
            }
            if (!capture.got) {
                // The network is waited for; what the buffer holds goes when it is full, or at
                // the exchange's next drain.
                t.querying = true;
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
            const BOOL read =
                t.api->ReadData(t.request, t.buffers[t.filling].get() + t.held, size, nullptr);
            t_capture = nullptr;
            if (!read) {
                EndBody(t, NetEvent::kError, ::GetLastError());
                return;
            }
            if (!capture.got) {
                t.readOwed = true;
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
        event = NetEvent::kNone;
    }
}

void GiveBack(Transfer& t) {
    t.out = false;
    if (t.ended) {
        if (!t.endPosted && HandOver(t)) {
            PostEnd(t);
        }
        return;
    }
    if (t.closed || t.querying || t.readOwed) {
        return;  // gathering goes on by itself
    }
    Gather(t, NetEvent::kNone, 0);
}

void Drain(Transfer& t) {
    if (!t.closed && !t.ended && t.querying) {
        HandOver(t);
    }
}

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
