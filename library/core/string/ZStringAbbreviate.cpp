#include <algorithm>

#include "library/core/string/ZString.h"
#include "library/core/string/ZStringArray.h"

namespace {

bool IsBlank(char16_t c) { return c <= 32; }

}  // namespace

void ZString::SplitAtWhitespace(ZStringArray& words, const ZString& filler) const {
  const int32_t n = Length();
  int32_t i = 0;
  while (i < n) {
    if (IsBlank(At(i))) {
      words.Add(filler);
      ++i;
      continue;
    }
    int32_t end = i + 1;
    while (end < n && !IsBlank(At(end))) ++end;
    words.Add(Mid(i, end - i));
    i = end + 1;  // the blank that ended the word belongs to it
  }
}

void ZString::Abbreviate(ZString& out, int32_t maxLength) const {
  if (Length() <= maxLength) {
    out = *this;
    return;
  }
  ZStringArray words;
  SplitAtWhitespace(words, ZString());
  int32_t total = 0;
  int32_t longest = 0;
  for (int32_t k = 0; k < words.Count(); ++k) {
    ZString& word = words[k];
    const int32_t length = word.Length();
    total += length;
    longest = std::max(longest, length);
    if (length == 0) continue;
    const char16_t first = word.At(0);
    if (first >= u'a' && first <= u'z') {
      word.Reserve(length);
      word.WritableText()[0] = char16_t(first - 32);
    }
  }
  if (total <= maxLength) {
    words.Concatenate(out);
    return;
  }
  auto cutAll = [&](int32_t n) {
    for (int32_t k = 0; k < words.Count(); ++k) {
      if (words[k].Length() > n) words[k] = words[k].Mid(0, n);
    }
    words.Concatenate(out);
  };
  for (int32_t n = longest - 1; n >= 1; --n) {
    int32_t sum = 0;
    for (const ZString& word : words) sum += std::min(word.Length(), n);
    if (sum <= maxLength) {
      cutAll(n);
      return;
    }
  }
  cutAll(1);
  if (maxLength >= 0 && out.Length() > maxLength) out = out.Mid(0, maxLength);
}
