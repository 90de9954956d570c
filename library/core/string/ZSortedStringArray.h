// ZSortedStringArray.h
//
// Texts kept in order without regard to case and accents (CompareTextNoCase), as the
// preset names are: a new text goes before the first one that does not sort before it,
// found by a scan in short arrays and by halving in longer ones.
//
//   ZSortedStringArray names;
//   names.InsertSorted(ZString("a"));
//   names.InsertSorted(ZString("C"));
//   names.InsertSorted(ZString("b"));    // index 1: a, b, C
//
// One thread at a time. Inserting allocates.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZSortedStringArray {
public:
  int32_t Count() const { return texts_.Count(); }
  const ZString& operator[](int32_t i) const { return texts_[i]; }

  // The text's sorted place (before equal texts); returns its index.
  int32_t InsertSorted(const ZString& text);
  // At the index limited to [0, count]; later texts move up.
  int32_t InsertAt(int32_t index, const ZString& text);
  // Over [low, high]: -1 when high < low; low when the text sorts at or before texts[low];
  // high when at or after texts[high]; an equal text's index; between two neighbours the
  // upper one with `after`, else the lower.
  int32_t BinarySearch(int32_t low, int32_t high, const ZString& text, bool after) const;
  // "Index out of range." for a bad index (nothing changed).
  void RemoveAt(int32_t index, bool shrink = false) { texts_.RemoveAt(index, shrink); }

private:
  ZInlineArray<ZString, 0> texts_;
};
