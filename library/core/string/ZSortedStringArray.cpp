#include "library/core/string/ZSortedStringArray.h"

#include "library/core/string/ZTextCompare.h"

#include <algorithm>

int32_t ZSortedStringArray::BinarySearch(int32_t low, int32_t high, const ZString& text, bool after) const {
  if (high < low) return -1;
  if (CompareTextNoCase(text, texts_[low]) <= 0) return low;
  if (CompareTextNoCase(text, texts_[high]) >= 0) return high;
  while (high - low > 1) {
    const int32_t mid = low + (high - low) / 2;
    const int32_t order = CompareTextNoCase(text, texts_[mid]);
    if (order == 0) return mid;
    if (order < 0)
      high = mid;
    else
      low = mid;
  }
  return after ? high : low;
}

int32_t ZSortedStringArray::InsertAt(int32_t index, const ZString& text) {
  index = std::clamp(index, 0, texts_.Count());
  texts_.Insert(index, text);
  return index;
}

int32_t ZSortedStringArray::InsertSorted(const ZString& text) {
  const int32_t n = texts_.Count();
  if (n > 7) {
    if (CompareTextNoCase(text, texts_[n - 1]) > 0) return InsertAt(n, text);
    return InsertAt(BinarySearch(0, n - 1, text, true), text);
  }
  for (int32_t i = 0; i < n; ++i)
    if (CompareTextNoCase(texts_[i], text) >= 0) return InsertAt(i, text);
  return InsertAt(n, text);
}
