// The two things the transfer needs to know of addresses: where a redirect leads, taken relative
// to the address that was asked for, and which scheme an address has.
#pragma once

#include <string>

namespace zintra {

// The reference (a Location header's value) resolved against base, without its fragment.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// The scheme in lower case ("http"), or "" for an address without one.
std::string UrlScheme(const std::string& url);

}  // namespace zintra
