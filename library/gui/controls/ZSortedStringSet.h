// ZSortedStringSet.h
//
// A sorted set of texts (the framework's text order: case counts, accents do not), as
// the documentation export keeps the names of the windows it has written.
//
//   ZSortedStringSet done;
//   if (!done.AddUnique(name)) Export(name);   // false the first time
//
// One thread at a time.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZSortedStringSet {
public:
  // True when the text was there already; otherwise inserts it at its sorted place and
  // answers false.
  bool AddUnique(const ZString& text);
  bool Contains(const ZString& text) const;
  int32_t Count() const { return texts_.Count(); }
  const ZString& operator[](int32_t i) const { return texts_[i]; }

private:
  // The first index whose text is not below `text`; `found` when it equals it.
  int32_t Find(const ZString& text, bool& found) const;

  ZInlineArray<ZString, 0> texts_;
};
