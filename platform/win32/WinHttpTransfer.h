// One WinHTTP request as WinHTTP's threads see it: where its completions are posted, the two
// buffers its body is gathered into, and the gathering itself (see HttpClient.cpp for the design).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/win32/WinHttpApi.h"

namespace platform::win32 {

// The size of one piece of body: large, so that a fast connection costs few turns of the loop and
// each write to the disk takes much at once.
inline constexpr ::DWORD kPieceBytes = 256 * 1024;

// How long bytes that came may wait in a buffer that is not full while the network is waited
// for: a slow connection still gives its bytes to the caller (its progress line and stall timer)
// several times a second, and a fast one hands over only full buffers.
inline constexpr ::UINT kDrainMilliseconds = 50;

inline constexpr ::UINT kNetMessage = WM_APP + 7;

enum class NetEvent : std::uint32_t {
    kNone,
    kSent,
    kHeaders,
    kAvailable,  // WinHTTP has bytes at hand (how many)
    kRead,       // a read came (how many bytes)
    kError,
    kPiece,  // a buffer holds a piece for the caller (how many bytes)
    kBodyEnd,
    kLocalEnd,
    kResume,  // the caller lets the reading go on
};

// The part of a request that WinHTTP's threads reach: where to post, and the two buffers that
// reads fill. Owned by the request handle from the moment it is its context.
struct Transfer {
    explicit Transfer(::DWORD pieceBytes);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // The buffer with the exchange's thread (while out).
    const char* OutPiece() const { return buffers[filling ^ 1].get(); }

    ::HWND window = nullptr;
    std::uint64_t id = 0;
    const WinHttpApi* api = nullptr;
    ::HINTERNET request = nullptr;
    const ::DWORD pieceBytes;  // how full a buffer gets before it is handed over
    // Two buffers take turns: the body is gathered into one while the exchange's thread writes
    // the other away, so the network and the disk do not wait for each other.
    std::unique_ptr<char[]> buffers[2];

    // The body is gathered by whichever thread WinHTTP's completion comes on; the exchange's
    // thread takes the pieces. Guarded by lock.
    std::mutex lock;
    int filling = 0;         // the buffer gathered into
    ::DWORD held = 0;        // bytes gathered in it
    bool out = false;        // the other buffer is with the exchange's thread
    bool reading = false;    // the body is being read
    bool closed = false;     // the exchange let go of the handle: no more calls on it
    bool querying = false;   // WinHTTP owes word of bytes at hand: the network is waited for
    bool readOwed = false;   // WinHTTP owes a read into the buffer gathered into
    bool ended = false;      // the body ended, or broke: nothing more is asked of WinHTTP
    bool endPosted = false;  // and the exchange has been told, after the last piece
    NetEvent end = NetEvent::kNone;
    ::DWORD endValue = 0;
};

// With the transfer's lock held and the handle open: gathers the body from the completion given
// (kNone: none yet) as long as WinHTTP has bytes at hand, handing a buffer over each time it is
// full, until the network has to be waited for or both buffers are full.
void Gather(Transfer& t, NetEvent event, ::DWORD value);

// With the lock held, the exchange done with the buffer it had: gathering goes on, if it waited
// for it, and the end follows the last piece.
void GiveBack(Transfer& t);

// With the lock held, on the exchange's thread every kDrainMilliseconds: bytes that wait in a
// buffer while the network is waited for go to the exchange.
void Drain(Transfer& t);

// The status callback of every request.
void CALLBACK OnStatus(::HINTERNET handle, DWORD_PTR context, ::DWORD status, ::LPVOID info,
                       ::DWORD length);

// What the callback is told of.
inline constexpr ::DWORD kNotifications =
    WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE | WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE |
    WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE | WINHTTP_CALLBACK_STATUS_READ_COMPLETE |
    WINHTTP_CALLBACK_STATUS_REQUEST_ERROR | WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING;

}  // namespace platform::win32
