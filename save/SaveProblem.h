// Why a transfer failed or is tried again, as a value: what went wrong and the figures, names and
// codes that tell it apart. Saving reports it and never words it, as curl returns a CURLcode and
// leaves naming it to curl_easy_strerror; the layer that shows it says it in the user's words
// (ui/SaveWords.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/AtomicFile.h"

namespace zintra {

// Each kind says which details it fills; the others keep their defaults.
enum class SaveProblemKind {
    kNone,
    // The server.
    kHttpStatus,            // status, phrase (may be empty)
    kNotARecording,         // detail: the MIME type the server sent in place of a recording
    kEmptyFile,             // a recording of no bytes
    kEmptyPiece,            // asked for what follows, the server sent a piece of no bytes
    kOtherPiece,            // a piece that starts elsewhere than asked, or says not where
    kRecordingChanged,      // the piece is of another version of the recording
    kVersionUnknown,        // nothing proves the piece is of the version held
    kLengthsDisagree,       // expected: the length announced first; actual: the one after
    kPieceLengthDisagrees,  // expected: the piece's Content-Length; actual: its Content-Range's
    kLongerThanAnnounced,   // expected: the whole length announced (-1 when only the answer's
                            // own length was, and went past)
    kShorterThanAnnounced,  // expected: the length announced; actual: what came of it
    kTooBig,                // actual: the length announced; limit: the largest allowed
    kGrewTooBig,            // limit: the largest allowed, which what came went past
    kNoRoom,                // actual: what is still to come; room: what the disk can take;
                            // others: what transfers under way beside it will still take (0: none)
    kRedirectScheme,        // detail: the address that is neither http nor https
    kTooManyRedirects,      // limit: how many redirects are followed
    // The connection.
    kNoHttpClient,       // detail: why the HTTP client could not be loaded
    kConnectFailed,      // detail: the HTTP client's words
    kFramingBroken,      // detail: the HTTP client's words (may be empty)
    kConnectionDropped,  // detail: the HTTP client's words (may be empty); expected and actual:
                         // the whole length and the bytes held, when the length is known
    kClosedUnanswered,   // the server closed the connection without an answer
    kStalled,            // timeout: how long no data came
    // The disk: path is the partial file's; error the system's code (0: none).
    kCreateFailed,
    kInspectFailed,
    kWriteFailed,  // held: what the partial file holds, kept for a later resume when the disk
                   // is full (0: none)
    kEmptyingFailed,
    kKeepFailed,  // what a later resume needs could not be written beside the bytes
    kRenameFailed,
    // The names: path is the file named.
    kNotAFileThere,  // the final name is taken by something that is no regular file
    kPartBusy,       // another save holds the partial file
    kPartNotOurs,    // the partial file is another user's, or has another name too
    kPartNotAFile,   // the partial file is no regular file
    kNoFreeName,     // every name tried was taken
    kPartNameLost,   // another file took the partial file's name during the transfer
    kNameTaken,      // a file of the final name came during the transfer
    kSizeMismatch,   // actual: the partial file's size; expected: the bytes received
    // New kinds go above: the words' tests walk the kinds up to the last.
};

struct SaveProblem {
    SaveProblemKind kind = SaveProblemKind::kNone;
    int status = 0;
    std::string phrase = {};
    std::string detail = {};
    std::string path = {};
    platform::SystemError error = 0;
    std::int64_t expected = -1;
    std::int64_t actual = -1;
    std::int64_t limit = -1;
    std::int64_t room = -1;
    std::int64_t others = 0;
    std::int64_t held = 0;
    std::chrono::milliseconds timeout{0};
    // Given up after this many tries again; -1 while it is still tried.
    int retried = -1;

    bool operator==(const SaveProblem&) const = default;
};

}  // namespace zintra
