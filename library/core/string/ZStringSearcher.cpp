#include "library/core/string/ZStringSearcher.h"

#include "library/core/string/ZTextCompare.h"

ZStringSearcher::ZStringSearcher(ZString pattern, bool matchCase) : matchCase_(matchCase) {
  pattern.RemoveAccents();
  if (!matchCase) pattern.MakeUnique();
  length_ = pattern.Length();
  pattern_.reset(new uint8_t[size_t(length_) + 1]);
  for (int32_t i = 0; i < length_; ++i) {
    char16_t c = pattern.At(i);
    pattern_[i] = uint8_t(c <= 255 ? c : RemoveAccent(c));
  }
  pattern_[length_] = 0;
  for (int32_t& s : shift_) s = length_ + 1;
  for (int32_t i = 0; i < length_; ++i) shift_[pattern_[i]] = length_ - i;
}

template <class C>
int32_t ZStringSearcher::FindIn(const C* text, int32_t textLength, int32_t start) const {
  const int32_t n = length_;
  if (start < 0) start = 0;
  if (int64_t(start) > int64_t(textLength) - n) return -1;
  if (n == 0) return start;
  auto reduce = [this](char16_t c) -> uint8_t {
    c = RemoveAccent(c);
    if (!matchCase_ && c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    // Characters above 255 meet the pattern by their low byte, as the pattern stores them.
    return uint8_t(c);
  };
  int32_t at = start;
  for (;;) {
    int32_t j = 0;
    while (j < n && reduce(char16_t(text[at + j])) == pattern_[j]) ++j;
    if (j == n) return at;
    if (at + n >= textLength) return -1;
    at += shift_[reduce(char16_t(text[at + n]))];
    if (at > textLength - n) return -1;
  }
}

int32_t ZStringSearcher::Find(const ZString& text, int32_t start) const {
  if (text.IsAnsi()) {
    return FindIn(reinterpret_cast<const unsigned char*>(text.AnsiText()), text.Length(), start);
  }
  return FindIn(text.WideText(), text.Length(), start);
}
