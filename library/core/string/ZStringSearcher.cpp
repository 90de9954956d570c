/*
 * Prepares a pattern and a table of shifts once, then slides a window of the pattern's length over
 * each text. Find picks the loop by character width and match case, and all loops share FindIn,
 * which folds text characters as it reads them and leaves the stored pattern alone.
 */
#include "library/core/string/ZStringSearcher.h"

#include "library/core/string/ZTextCompare.h"

ZStringSearcher::ZStringSearcher(ZString pattern, bool matchCase) : matchCase_(matchCase) {
  // Accents go first because MakeUnique lowers only A-Z: É has to become E before it can become e.
  pattern.RemoveAccents();
  if (!matchCase) pattern.MakeUnique();
  length_ = pattern.Length();
  pattern_.reset(new char16_t[size_t(length_) + 1]);
  for (int32_t i = 0; i < length_; ++i) pattern_[i] = pattern.At(i);
  pattern_[length_] = 0;
  for (int32_t& s : shift_) s = length_ + 1;
  // Later characters overwrite earlier ones with smaller shifts; characters that share
  // their low byte get the smallest, which never skips a match.
  for (int32_t i = 0; i < length_; ++i) shift_[pattern_[i] & 0xFF] = length_ - i;
}

template <bool kLower, class C>
int32_t ZStringSearcher::FindIn(const C* text, int32_t textLength, int32_t start) const {
  const int32_t n = length_;
  if (start < 0) start = 0;
  if (int64_t(textLength) - n < int64_t(start)) return -1;
  if (n < 1) return start;
  auto fold = [](char16_t c) -> char16_t {
    if (c >= 192) c = RemoveAccent(c);
    if (kLower && c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    return c;
  };
  int32_t at = start;
  for (;;) {
    int32_t j = 0;
    while (j < n && fold(char16_t(text[at + j])) == pattern_[j]) ++j;
    if (j == n) return at;
    // The last window has no character after it, so the shift lookup below would read past the
    // end.
    if (at + n >= textLength) return -1;
    // For "abc" in "xxabcxxabc" from 3, the window fails and the x at 6 is not in the pattern, so
    // the shift of 4 leads straight to the match at 7.
    at += shift_[fold(char16_t(text[at + n])) & 0xFF];
    if (textLength - n < at) return -1;
  }
}

int32_t ZStringSearcher::FindFolded(const char16_t* text, int32_t textLength, int32_t start) const {
  return FindIn<false>(text, textLength, start);
}

int32_t ZStringSearcher::FindFoldedNoCase(const char16_t* text, int32_t textLength, int32_t start) const {
  return FindIn<true>(text, textLength, start);
}

int32_t ZStringSearcher::Find(const ZString& text, int32_t start) const {
  if (text.IsAnsi()) {
    // Unsigned, so that byte 0xE9 widens to 233 and reaches the accent folding.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.AnsiText());
    return matchCase_ ? FindIn<false>(bytes, text.Length(), start) : FindIn<true>(bytes, text.Length(), start);
  }
  return matchCase_ ? FindFolded(text.WideText(), text.Length(), start)
                    : FindFoldedNoCase(text.WideText(), text.Length(), start);
}
