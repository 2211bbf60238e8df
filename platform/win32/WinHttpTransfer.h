// One WinHTTP request as WinHTTP's threads see it: where its completions are posted, the buffer
// its body is gathered into, and the gathering itself (see HttpClient.cpp for the design).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/win32/WinHttpApi.h"

namespace platform::win32 {

// The size of one piece of body: large, so that a fast connection costs few turns of the loop and
// each write to the disk takes much at once.
inline constexpr ::DWORD kPieceBytes = 256 * 1024;

inline constexpr ::UINT kNetMessage = WM_APP + 7;

enum class NetEvent : std::uint32_t {
    kNone,
    kSent,
    kHeaders,
    kAvailable,  // WinHTTP has bytes at hand (how many)
    kRead,       // a read came (how many bytes)
    kError,
    kPiece,  // the buffer holds a piece for the caller (how many bytes)
    kBodyEnd,
    kLocalEnd,
    kResume,  // the caller lets the reading go on
};

// The part of a request that WinHTTP's threads reach: where to post, and the buffer that reads
// fill. Owned by the request handle from the moment it is its context.
struct Transfer {
    Transfer();
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    ::HWND window = nullptr;
    std::uint64_t id = 0;
    const WinHttpApi* api = nullptr;
    ::HINTERNET request = nullptr;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kPieceBytes);
    ::DWORD pieceBytes = kPieceBytes;  // how full the buffer gets before it is handed over

    // The body is gathered by whichever thread WinHTTP's completion comes on; the exchange's
    // thread takes the pieces. Guarded by lock.
    std::mutex lock;
    bool reading = false;               // the body is being read
    bool closed = false;                // the exchange let go of the handle: no more calls on it
    bool out = false;                   // the buffer is with the exchange's thread
    bool ended = false;                 // the end of the body, or an error, is on its way
    bool pending = false;               // WinHTTP owes a completion
    ::DWORD held = 0;                   // bytes gathered in the buffer
    NetEvent parked = NetEvent::kNone;  // a completion that came while the buffer was out
    ::DWORD parkedValue = 0;
};

// With the transfer's lock held, the buffer here and the handle open: gathers the body from the
// completion given (kNone: none yet).
void Gather(Transfer& t, NetEvent event, ::DWORD value);

// The status callback of every request.
void CALLBACK OnStatus(::HINTERNET handle, DWORD_PTR context, ::DWORD status, ::LPVOID info,
                       ::DWORD length);

// What the callback is told of.
inline constexpr ::DWORD kNotifications =
    WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE | WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE |
    WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE | WINHTTP_CALLBACK_STATUS_READ_COMPLETE |
    WINHTTP_CALLBACK_STATUS_REQUEST_ERROR | WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING;

}  // namespace platform::win32
