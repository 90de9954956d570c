// ZStringSearcher.h
//
// One pattern searched in many texts (Quick Search, Sunday's variant of Boyer-Moore).
// The pattern is prepared once, accents removed and, without match case, A-Z folded; the
// scan itself never allocates. Texts are compared after the same folding.
//
//   ZStringSearcher s(ZString("resonance"), false);
//   s.Find(ZString(u"Filter R\u00c9SONANCE"), 0);   // 7
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>
#include <memory>

class ZStringSearcher {
public:
  ZStringSearcher(ZString pattern, bool matchCase);
  ZStringSearcher(const ZStringSearcher&) = delete;
  ZStringSearcher& operator=(const ZStringSearcher&) = delete;

  // Index of the first match at or after start, or -1. An empty pattern matches at start.
  int32_t Find(const ZString& text, int32_t start = 0) const;
  int32_t GetPatternLength() const { return length_; }

private:
  template <class C>
  int32_t FindIn(const C* text, int32_t textLength, int32_t start) const;

  bool matchCase_;
  std::unique_ptr<uint8_t[]> pattern_;
  int32_t length_;
  int32_t shift_[256];
};
