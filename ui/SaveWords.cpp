/*
 * Turns a SaveProblem into one text in the spoken language. Sentence picks the catalogue entry by
 * the problem's kind and hands it the fields that kind uses; file failures go through OnDisk,
 * which adds the system's message and the amount kept. SaveProblemText then adds the retry count,
 * and RetryNote wraps that whole result, so both give the same wording for a problem.
 */
#include "ui/SaveWords.h"

#include <initializer_list>
#include <string_view>

#include "save/FormatBytes.h"
#include "ui/Catalogue.h"

namespace zintra {

namespace {

std::string Count(std::int64_t n) {
    return std::to_string(n);
}

// "30", "0.7": whole seconds, and tenths where there are any.
std::string Seconds(std::chrono::milliseconds time) {
    // Tenths are cut off, not rounded: 1250 ms leaves 250, and 250 / 100 is 2, giving "1.2".
    const auto ms = time.count();
    std::string seconds = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        seconds += "." + std::to_string(ms % 1000 / 100);
    }
    return seconds;
}

// What the system said of a file call, after the sentence that names the file; and what is kept
// of the recording when the disk filled up.
std::string OnDisk(const SaveProblem& p, const std::string& failed) {
    std::string text = failed;
    // A full disk has an entry of its own and is tested first; other nonzero codes get the
    // system's message in brackets, and code 0 leaves the sentence as it is.
    if (platform::IsDiskFull(p.error)) {
        text = Say(Word::kSaveDiskFull, {failed, platform::SystemErrorText(p.error)});
    } else if (p.error != 0) {
        // One pass fills both places, so braces in a path within the failed sentence are not taken
        // for placeholders.
        text = FillPlaceholders("{1} ({2})", {failed, platform::SystemErrorText(p.error)});
    }
    if (p.held > 0) {
        // Wraps whatever text came out above. Say returns a new string before the assignment, so
        // text can be both an argument and the target.
        text = Say(Word::kSaveHeldForLater, {text, FormatBytes(p.held)});
    }
    return text;
}

// Arguments are matched to an entry's placeholders by position: the first fills {1}. The same
// field can differ in meaning by kind: limit is shown as a byte size for kTooBig but as a plain
// count for kTooManyRedirects.
std::string Sentence(const SaveProblem& p) {
    using enum SaveProblemKind;
    switch (p.kind) {
        case kNone:
            return {};
        case kHttpStatus:
            return p.phrase.empty() ? Say(Word::kSaveHttpStatus, {Count(p.status)})
                                    : Say(Word::kSaveHttpStatusPhrase, {Count(p.status), p.phrase});
        case kNotARecording:
            return Say(Word::kSaveNotARecording, {p.detail});
        case kEmptyFile:
            return Say(Word::kSaveEmptyFile);
        case kEmptyPiece:
            return Say(Word::kSaveEmptyPiece);
        case kOtherPiece:
            return Say(Word::kSaveOtherPiece);
        case kRecordingChanged:
            return Say(Word::kSaveRecordingChanged);
        case kVersionUnknown:
            return Say(Word::kSaveVersionUnknown);
        case kLengthsDisagree:
            return Say(Word::kSaveLengthsDisagree, {Count(p.expected), Count(p.actual)});
        case kPieceLengthDisagrees:
            return Say(Word::kSavePieceLengthDisagrees, {Count(p.expected), Count(p.actual)});
        case kLongerThanAnnounced:
            return Say(Word::kSaveLongerThanAnnounced, {Count(p.expected)});
        case kShorterThanAnnounced:
            return Say(Word::kSaveShorterThanAnnounced, {Count(p.expected), Count(p.actual)});
        case kTooBig:
            return Say(Word::kSaveTooBig, {FormatBytes(p.actual), FormatBytes(p.limit)});
        case kGrewTooBig:
            return Say(Word::kSaveGrewTooBig, {FormatBytes(p.limit)});
        case kNoRoom:
            return p.others > 0
                       ? Say(Word::kSaveNoRoomWithOthers,
                             {FormatBytes(p.actual), FormatBytes(p.room), FormatBytes(p.others)})
                       : Say(Word::kSaveNoRoom, {FormatBytes(p.actual), FormatBytes(p.room)});
        case kRedirectScheme:
            return Say(Word::kSaveRedirectScheme, {p.detail});
        case kTooManyRedirects:
            return Say(Word::kSaveTooManyRedirects, {Count(p.limit)});
        case kNoHttpClient:
            return Say(Word::kSaveNoHttpClient, {p.detail});
        case kConnectFailed:
            return Say(Word::kSaveConnectFailed, {p.detail});
        case kFramingBroken:
            return p.detail.empty() ? Say(Word::kSaveFramingBroken)
                                    : Say(Word::kSaveFramingBrokenDetail, {p.detail});
        case kConnectionDropped:
            // A negative expected selects the sentence without figures; 0 still selects the one
            // that gives both.
            return p.expected >= 0 ? Say(Word::kSaveConnectionDroppedHeld,
                                         {p.detail, Count(p.expected), Count(p.actual)})
                                   : Say(Word::kSaveConnectionDropped, {p.detail});
        case kClosedUnanswered:
            return Say(Word::kSaveClosedUnanswered);
        case kStalled:
            return Say(Word::kSaveStalled, {Seconds(p.timeout)});
        case kCreateFailed:
            return OnDisk(p, Say(Word::kSaveCreateFailed, {p.path}));
        case kInspectFailed:
            return OnDisk(p, Say(Word::kSaveInspectFailed, {p.path}));
        case kWriteFailed:
            return OnDisk(p, Say(Word::kSaveWriteFailed, {p.path}));
        case kEmptyingFailed:
            return OnDisk(p, Say(Word::kSaveEmptyingFailed, {p.path}));
        case kKeepFailed:
            return OnDisk(p, Say(Word::kSaveKeepFailed, {p.path}));
        case kRenameFailed:
            return OnDisk(p, Say(Word::kSaveRenameFailed, {p.path}));
        case kNotAFileThere:
            return Say(Word::kSaveNotAFileThere, {p.path});
        case kPartBusy:
            return Say(Word::kSavePartBusy, {p.path});
        case kPartNotOurs:
            return Say(Word::kSavePartNotOurs, {p.path});
        case kPartNotAFile:
            return Say(Word::kSavePartNotAFile, {p.path});
        case kNoFreeName:
            return Say(Word::kSaveNoFreeName, {p.path});
        case kPartNameLost:
            return Say(Word::kSavePartNameLost, {p.path});
        case kNameTaken:
            return Say(Word::kSaveNameTaken, {p.path});
        case kSizeMismatch:
            // Here actual comes before expected, the reverse of the other length messages, so the
            // entry's {1} is the actual size.
            return Say(Word::kSaveSizeMismatch, {Count(p.actual), Count(p.expected), p.path});
    }
    // Reached only with a value outside the cases above; with no default there, compilers can warn
    // when a new kind is left out.
    return {};
}

}  // namespace

std::string SaveProblemText(const SaveProblem& problem) {
    std::string text = Sentence(problem);
    // Zero counts too: only a negative retried leaves the sentence alone. The finished sentence
    // goes in as {1} and the count as {2}.
    if (problem.retried >= 0) {
        text = Say(Word::kSaveRetriedAndFailed, {text, Count(problem.retried)});
    }
    return text;
}

std::string RetryNote(int retry, const SaveProblem& problem) {
    return Say(Word::kSaveRetryNote, {Count(retry), SaveProblemText(problem)});
}

}  // namespace zintra
