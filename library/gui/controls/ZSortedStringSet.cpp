#include "library/gui/controls/ZSortedStringSet.h"

#include "library/core/string/ZTextCompare.h"

int32_t ZSortedStringSet::Find(const ZString& text, bool& found) const {
  int32_t low = 0, high = texts_.Count();
  found = false;
  while (low < high) {
    int32_t mid = low + (high - low) / 2;
    int32_t order = CompareText(texts_[mid], text);
    if (order == 0) {
      found = true;
      return mid;
    }
    if (order < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

bool ZSortedStringSet::AddUnique(const ZString& text) {
  bool found;
  int32_t at = Find(text, found);
  if (found) return true;
  texts_.Insert(at, text);
  return false;
}

bool ZSortedStringSet::Contains(const ZString& text) const {
  bool found;
  Find(text, found);
  return found;
}
