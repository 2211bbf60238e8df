// The string class's text operations (Left, Right, Find, Insert, Replace) with the edge rules the
// address conversion is written in: counts below zero act as zero, counts past the end take the
// whole text, searches are ordinal. The program derives the media address in one pass of its own;
// the tests and the fuzzer derive it with these, step by step, and compare.
#pragma once

#include <cstddef>

#include "link/TextOps.h"

namespace zintra {

using Count =
    std::ptrdiff_t;  // code units; signed so that "not found" (-1) and negative counts work

Count Length(const Text& t);

// The first n code units of t.
Text Left(const Text& t, Count n);

// The last n code units of t.
Text Right(const Text& t, Count n);

// Position of the first occurrence of sub at or after start, or -1. A start below 0 or past the
// end gives -1; an empty sub is found at start.
Count Find(const Text& t, const Text& sub, Count start = 0);

// Inserts s before position i (clamped into 0..length); gives the new length.
Count Insert(Text& t, Count i, const Text& s);

// Replaces every occurrence of from, left to right without overlap, never rescanning what was
// put in; gives the number of replacements. An empty from changes nothing.
Count Replace(Text& t, const Text& from, const Text& to);

}  // namespace zintra
