/*
 * Text operations on signed counts, which are clamped or rejected before they become the unsigned
 * sizes the string class takes.
 */
#include "CStringOps.h"

#include <algorithm>

namespace zintra {

Count Length(const Text& t) {
    return static_cast<Count>(t.size());
}

Text Left(const Text& t, Count n) {
    n = std::clamp<Count>(n, 0, Length(t));
    return t.substr(0, static_cast<std::size_t>(n));
}

Text Right(const Text& t, Count n) {
    n = std::clamp<Count>(n, 0, Length(t));
    return t.substr(t.size() - static_cast<std::size_t>(n));
}

Count Find(const Text& t, const Text& sub, Count start) {
    // Tested before the cast, which would turn a negative start into a huge position.
    if (start < 0 || start > Length(t)) {
        return -1;
    }
    const auto at = t.find(sub, static_cast<std::size_t>(start));
    return at == Text::npos ? -1 : static_cast<Count>(at);
}

Count Insert(Text& t, Count i, const Text& s) {
    i = std::clamp<Count>(i, 0, Length(t));
    t.insert(static_cast<std::size_t>(i), s);
    return Length(t);
}

Count Replace(Text& t, const Text& from, const Text& to) {
    // An empty from would match at done again and again, and the loop would never end.
    if (from.empty()) {
        return 0;
    }
    Count replaced = 0;
    Text out;
    std::size_t done = 0;
    // Replacing "aa" with "b" in "aaa" matches at 0, moves done to 2 and appends the remaining
    // "a": "ba", one replacement. As t changes only after the loop, from or to may be t itself.
    for (auto at = t.find(from); at != Text::npos; at = t.find(from, done)) {
        out.append(t, done, at - done).append(to);
        done = at + from.size();
        ++replaced;
    }
    if (replaced > 0) {
        out.append(t, done);
        t = std::move(out);
    }
    return replaced;
}

}  // namespace zintra
