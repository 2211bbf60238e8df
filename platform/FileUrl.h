// The file:// address of a document on disk, for the desktops that open documents by address.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// file:// address of an absolute path given as raw bytes: every byte but the unreserved ASCII
// ones and "/" percent-encoded, so that a name that is not valid UTF-8 still reaches the opener
// unchanged.
std::string FileUrl(std::string_view pathBytes);

}  // namespace platform
