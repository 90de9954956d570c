// ZStringSearcher.h
//
// One pattern searched in many texts (Quick Search, Sunday's variant of Boyer-Moore).
// The pattern is prepared once: accents removed and, without match case, A-Z folded to
// a-z. Text characters are folded the same way as they are compared (accented letters to
// their base letter through the accent table, and without match case A-Z to a-z), so
// "creme" finds "Crème" and "CRÈME" without match case, and only "crème" with it. The
// scan never allocates.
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

  // Index of the first match at or after start, or -1 (at once when the pattern is longer
  // than the rest of the text). An empty pattern matches at start. Chooses the loop below
  // by the match-case flag.
  int32_t Find(const ZString& text, int32_t start = 0) const;
  // The two loops over UTF-16 text: text characters accent-folded (FindFolded), and also
  // A-Z lowered (FindFoldedNoCase); the pattern is compared as stored.
  int32_t FindFolded(const char16_t* text, int32_t textLength, int32_t start) const;
  int32_t FindFoldedNoCase(const char16_t* text, int32_t textLength, int32_t start) const;

  int32_t GetPatternLength() const { return length_; }
  bool IsMatchCase() const { return matchCase_; }

private:
  template <bool kLower, class C>
  int32_t FindIn(const C* text, int32_t textLength, int32_t start) const;

  bool matchCase_;
  std::unique_ptr<char16_t[]> pattern_;
  int32_t length_;
  // For a text character just after the window (by its low 8 bits), how far to move.
  int32_t shift_[256];
};
