// What a part file keeps for a later run (whose recording its bytes are, the recording's
// validator and length), and the small file that holds it beside the part where the folder keeps
// no extended attributes or streams: one form on every system, read strictly, so that kept data
// that does not parse cleanly (a validator with a line break in it, say) is never trusted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zintra {

// The SHA-256 of the address, in lower-case hex: an address of any length is compared exactly
// through it where the address itself would not fit.
std::string OriginDigest(const std::string& origin);

// Whether a kept value (a validator) is one a header may carry as it is: printable bytes only,
// no control byte (no line break), and of a sane length.
bool IsCleanValue(const std::string& value);
// No line break nor any other control byte, that would end a header or a record line and start
// another.
bool HasNoControlByte(std::string_view value);
// A kept length: decimal digits only, within a 64-bit count. nullopt otherwise.
std::optional<std::int64_t> ParseTotal(const std::string& text);

struct PartRecord {
    std::string originDigest;  // OriginDigest of where the bytes came from
    std::string validator;     // empty: none
    std::int64_t total = -1;   // -1: unknown
};

inline constexpr char kRecordHeader[] = "zintra-part 1";

// The record's text, kRecordHeader then one "key value" line each.
std::string FormatPartRecord(const PartRecord& record);
// The record, or nullopt when the text is anything but what FormatPartRecord makes.
std::optional<PartRecord> ParsePartRecord(const std::string& text);
// Whether the text is a record or the start of one (cut short): either way zintra's to replace.
bool MayBeRecord(const std::string& text);

// The record beside NAME.part.
inline constexpr char kRecordSuffix[] = ".meta";
// At most this many bytes: anything longer is not ours.
inline constexpr std::size_t kMaxRecordBytes = 4096;

}  // namespace zintra
