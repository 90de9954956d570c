// ZReverseSearch.h
//
// A backward substring search that compares code values exactly (no case folding), for
// 8-bit and UTF-16 texts in any mix.
//
//   FindLast(ZString("abcab"), ZString("ab"), 100);   // 3
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

// The last position at or before `start` where `pattern` matches; the search begins at
// the smaller of `start` and (text length - pattern length) and goes down to 0. -1 when
// none matches, also for a pattern longer than the text.
int32_t FindLast(const ZString& text, const ZString& pattern, int32_t start);
