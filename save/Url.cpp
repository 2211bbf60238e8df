/*
 * Splits an address into scheme, authority, path and query, and puts a new one together from a
 * base and a reference. ResolveUrl splits both, picks each part from one or the other, cleans the
 * path of dot segments and joins the result. Absent and empty parts are kept apart by the
 * optionals, which decides both what is inherited from the base and which separators Join writes.
 * Nothing here checks that an address is well formed or decodes percent escapes.
 */
#include "save/Url.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace zintra {

namespace {

struct Parts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
};

Parts Split(std::string_view url) {
    Parts parts;
    // Cut first, so that a ":", "/" or "?" inside the fragment can't be taken for a separator.
    if (const auto hash = url.find('#'); hash != std::string_view::npos) {
        url = url.substr(0, hash);
    }
    // A scheme is letters, digits, "+", "-", "." before the first ":", starting with a letter.
    const auto colon = url.find_first_of(":/?");
    // The colon must come before any "/" or "?": "a/b:c" is a path without a scheme.
    if (colon != std::string_view::npos && colon > 0 && url[colon] == ':' &&
        std::isalpha(static_cast<unsigned char>(url[0]))) {
        bool ok = true;
        for (char c : url.substr(0, colon)) {
            ok = ok &&
                 (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
        }
        if (ok) {
            parts.scheme = std::string(url.substr(0, colon));
            url.remove_prefix(colon + 1);
        }
    }
    // "//host?q" gives the authority "host", an empty path and the query "q".
    if (url.starts_with("//")) {
        url.remove_prefix(2);
        const auto end = url.find_first_of("/?");
        parts.authority = std::string(url.substr(0, end));
        url = end == std::string_view::npos ? std::string_view() : url.substr(end);
    }
    const auto question = url.find('?');
    parts.path = std::string(url.substr(0, question));
    if (question != std::string_view::npos) {
        parts.query = std::string(url.substr(question + 1));
    }
    return parts;
}

// Moves the path from in to out one segment at a time: for "/a/b/../c", out grows to "/a/b", ".."
// cuts it back to "/a", and "/c" makes it "/a/c".
std::string RemoveDotSegments(std::string_view in) {
    std::string out;
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./")) {
            in.remove_prefix(2);
        } else if (in.starts_with("/./")) {
            // Drops only "/.", since the second slash begins the next segment.
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../") || in == "/..") {
            in = in.size() == 3 ? std::string_view("/") : in.substr(3);
            // Takes the last segment off together with its slash; with nothing left to take, out
            // stays empty, so ".." can't climb above the root.
            const auto slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            // Searching from 1 skips the segment's own leading slash, so every round consumes at
            // least one character and the loop ends.
            const auto next = in.find('/', 1);
            out += in.substr(0, next);
            in = next == std::string_view::npos ? std::string_view() : in.substr(next);
        }
    }
    return out;
}

// The reference replaces what follows the base path's last slash: "/a/b" with "c" gives "/a/c".
std::string Merge(const Parts& base, const std::string& path) {
    if (base.authority && base.path.empty()) {
        return "/" + path;
    }
    const auto slash = base.path.rfind('/');
    return slash == std::string::npos ? path : base.path.substr(0, slash + 1) + path;
}

std::string Join(const Parts& p) {
    std::string url;
    if (p.scheme) {
        url += *p.scheme + ":";
    }
    if (p.authority) {
        url += "//" + *p.authority;
    }
    url += p.path;
    if (p.query) {
        url += "?" + *p.query;
    }
    return url;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::string ResolveUrl(const std::string& base, const std::string& reference) {
    const Parts b = Split(base);
    const Parts r = Split(Trimmed(reference));
    Parts t;
    if (r.scheme) {
        t = r;
        t.path = RemoveDotSegments(r.path);
    } else {
        t.scheme = b.scheme;
        if (r.authority) {
            t.authority = r.authority;
            t.path = RemoveDotSegments(r.path);
            t.query = r.query;
        } else {
            t.authority = b.authority;
            // An empty path means the base's own: "?x" changes just the query, and an empty
            // reference gives the base without its fragment.
            if (r.path.empty()) {
                t.path = b.path;
                t.query = r.query ? r.query : b.query;
            } else {
                t.path = RemoveDotSegments(r.path.starts_with('/') ? r.path : Merge(b, r.path));
                t.query = r.query;
            }
        }
    }
    return Join(t);
}

std::string UrlScheme(const std::string& url) {
    std::string scheme = Split(url).scheme.value_or(std::string());
    for (char& c : scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

}  // namespace zintra
