/*
 * Tries start positions downwards, so the first full match is the last one; an empty pattern
 * matches immediately.
 */
#include "library/core/string/ZReverseSearch.h"

#include <algorithm>

int32_t FindLast(const ZString& text, const ZString& pattern, int32_t start) {
  const int32_t n = pattern.Length();
  for (int32_t i = std::min(start, text.Length() - n); i >= 0; --i) {
    int32_t j = 0;
    while (j < n && text[i + j] == pattern[j]) ++j;
    if (j == n) return i;
  }
  return -1;
}
