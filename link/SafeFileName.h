// The name a saved recording gets on disk: taken from the address the user gave, never from the
// server, and made safe so that no address can make the program write outside the folder it was
// given or hide what it wrote.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "link/TextOps.h"
#include "platform/FileNames.h"

namespace zintra {

inline constexpr char kFallbackStem[] = "recording";
inline constexpr char kFallbackFileName[] = "recording.mp3";
inline constexpr std::size_t kMaxFileNameBytes = 200;

// The address as a request sends it: UTF-8, with every byte that cannot stand in an address
// (spaces, controls, non-ASCII, a "%" that starts no escape, ...) percent-encoded, and every
// escape already there left as it is.
std::string RequestAddress(const Text& mediaAddress);

// The last segment of the address's path (behind the last "/", before any "?" or "#").
std::string_view LastPathSegment(std::string_view address);

// Every "%XX" turned into its byte, once; anything else kept as it is.
std::string PercentDecode(std::string_view text);

// Whose rules a file name must meet besides the common ones: the caller's to pick (the system's
// own are platform::kSystemFileNameRules). Windows' rules are also none of < > : " | ? * (each
// becomes "_"), no trailing dots (which Windows drops, so that "x.part." would be "x.part"), and no
// device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, COM and LPT with a superscript 1, 2 or 3,
// CONIN$, CONOUT$; in any case, with any extension or spaces behind it: "con.mp3" becomes
// "_con.mp3"), which Explorer and most programs cannot open, delete or rename.
using platform::FileNameRules;

// The bytes made into a file name: valid UTF-8 with no "/", "\", control or direction-override
// characters (each becomes "_"), no leading dots or spaces (".mp3" becomes "recording.mp3"), no
// trailing spaces, no ".part" ending that could meet another recording's partial file, at most
// kMaxFileNameBytes bytes (cut between characters, the extension kept), and what rules adds;
// kFallbackFileName when nothing is left.
std::string SafeFileName(std::string_view bytes, FileNameRules rules);

// The file name of the recording at a request address (RequestAddress): its last path segment,
// decoded once, made safe.
std::string RecordingFileName(std::string_view requestAddress, FileNameRules rules);

}  // namespace zintra
