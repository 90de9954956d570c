// Editing and searching of the string family.
#include "library/core/string/ZString.h"
#include "library/core/string/ZTextCompare.h"

#include <cstring>

namespace {

inline char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// First index >= start where pattern occurs in text, -1 when none (lengths in units).
template <bool kFold, class S>
int32_t FindIn(const S& text, int32_t start, const ZString& pattern) {
  int32_t n = pattern.Length();
  if (start < 0) start = 0;
  if (start > text.Length() || start + int64_t(n) > text.Length()) return -1;
  for (int32_t i = start; i + n <= text.Length(); ++i) {
    int32_t j = 0;
    for (; j < n; ++j) {
      char16_t a = text.At(i + j), b = pattern.At(j);
      if (kFold ? Lower(a) != Lower(b) : a != b) break;
    }
    if (j == n) return i;
  }
  return -1;
}

} // namespace

template <int N>
void ZStringT<N>::Append(const ZString& other) {
  if (other.IsEmpty()) return;
  if (static_cast<const void*>(&other) == static_cast<const void*>(this)) {
    ZString copy(other);
    Append(copy);
    return;
  }
  int32_t at = length_;
  int32_t count = other.Length();
  Reserve(at + count);
  char16_t* text = WritableText();
  for (int32_t i = 0; i < count; ++i) text[at + i] = other.At(i);
  SetLength(at + count);
}

template <int N>
void ZStringT<N>::Insert(int32_t index, const ZString& other) {
  if (static_cast<const void*>(&other) == static_cast<const void*>(this)) {
    ZString copy(other);
    Insert(index, copy);
    return;
  }
  int32_t count = other.Length();
  Reserve(length_ + count);
  if (index < 0) index = 0;
  if (index > length_) index = length_;
  char16_t* text = WritableText();
  std::memmove(text + index + count, text + index, size_t(length_ - index + 1) * 2);
  for (int32_t i = 0; i < count; ++i) text[index + i] = other.At(i);
  length_ += count;
}

template <int N>
void ZStringT<N>::Delete(int32_t index, int32_t count) {
  if (index < 0 || index >= length_) return;
  if (count > length_ - index) count = length_ - index;
  if (count <= 0) return;
  Reserve(length_);
  char16_t* text = WritableText();
  std::memmove(text + index, text + index + count, size_t(length_ - index - count + 1) * 2);
  length_ -= count;
}

template <int N>
ZString ZStringT<N>::Mid(int32_t start, int32_t count) const {
  if (start < 0) start = 0;
  if (start >= length_ || count <= 0) return ZString();
  if (count > length_ - start) count = length_ - start;
  if (start == 0 && count == length_) return ZString(*this);
  ZString result;
  result.Reserve(count);
  char16_t* to = result.WritableText();
  for (int32_t i = 0; i < count; ++i) to[i] = At(start + i);
  result.SetLength(count);
  return result;
}

template <int N>
int32_t ZStringT<N>::FindExact(const ZString& pattern, int32_t start) const {
  return FindIn<false>(*this, start, pattern);
}

template <int N>
int32_t ZStringT<N>::Find(ZString pattern, int32_t start) const {
  pattern.MakeUnique();
  return FindIn<true>(*this, start, pattern);
}

template <int N>
int32_t ZStringT<N>::FindLastNoCase(const ZString& pattern, int32_t start) const {
  int32_t n = pattern.Length();
  int32_t i = length_ - n;
  if (start < i) i = start;
  for (; i >= 0; --i) {
    int32_t j = 0;
    for (; j < n; ++j) {
      if (Lower(At(i + j)) != Lower(pattern.At(j))) break;
    }
    if (j == n) return i;
  }
  return -1;
}

template <int N>
int32_t ZStringT<N>::Replace(const ZString& search, const ZString& replacement, bool matchCase) {
  // An empty search text would match everywhere without progress.
  if (search.IsEmpty()) return 0;
  int32_t replaced = 0;
  int32_t from = 0;
  for (;;) {
    int32_t at = matchCase ? FindExact(search, from) : Find(search, from);
    if (at < 0) return replaced;
    Delete(at, search.Length());
    Insert(at, replacement);
    from = at + replacement.Length();
    ++replaced;
  }
}

template <int N>
int32_t ZStringT<N>::ReplaceChar(char16_t c, const ZString& replacement) {
  char16_t one[2] = {c, 0};
  return Replace(ZString(one, 1), replacement, false);
}

template <int N>
int32_t ZStringT<N>::SubstituteChar(char16_t from, char16_t to) {
  if (length_ == 0) return 0;
  Reserve(length_);
  char16_t* text = WritableText();
  int32_t count = 0;
  for (int32_t i = 0; i < length_; ++i) {
    if (text[i] == from) {
      text[i] = to;
      ++count;
    }
  }
  return count;
}

template <int N>
template <class Keep>
void ZStringT<N>::KeepIf(Keep keep) {
  Reserve(length_);
  char16_t* text = WritableText();
  int32_t out = 0;
  for (int32_t i = 0; i < length_; ++i) {
    if (keep(text[i])) text[out++] = text[i];
  }
  text[out] = 0;
  length_ = out;
}

template <int N>
void ZStringT<N>::TrimLeft() {
  Reserve(length_);
  char16_t* text = WritableText();
  int32_t skip = 0;
  while (skip < length_ && text[skip] <= 32) ++skip;
  std::memmove(text, text + skip, size_t(length_ - skip + 1) * 2);
  length_ -= skip;
}

template <int N>
void ZStringT<N>::TrimRight() {
  Reserve(length_);
  char16_t* text = WritableText();
  while (length_ > 0 && text[length_ - 1] <= 32) --length_;
  text[length_] = 0;
}

template <int N>
void ZStringT<N>::RemoveWhitespace() {
  KeepIf([](char16_t c) { return c > 32; });
}

template <int N>
void ZStringT<N>::RemoveControlCharacters() {
  KeepIf([](char16_t c) { return !((c >= 1 && c <= 8) || (c >= 11 && c <= 31)); });
}

template <int N>
void ZStringT<N>::KeepAlphanumeric() {
  KeepIf([](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

template <int N>
void ZStringT<N>::MakeUnique() {
  Reserve(length_);
  char16_t* text = WritableText();
  for (int32_t i = 0; i < length_; ++i) text[i] = Lower(text[i]);
}

template <int N>
void ZStringT<N>::RemoveAccents() {
  Reserve(length_);
  char16_t* text = WritableText();
  for (int32_t i = 0; i < length_; ++i) text[i] = RemoveAccent(text[i]);
}

template <int N>
void ZStringT<N>::FilterChars(const ZCharPredicate& keep) {
  KeepIf([&keep](char16_t c) { return keep.Accept(c); });
}

template <int N>
bool ZStringT<N>::AllCharsMatch(const ZCharPredicate& predicate) const {
  for (int32_t i = 0; i < length_; ++i) {
    if (!predicate.Accept(At(i))) return false;
  }
  return true;
}

#define SORVELIN_STRING_EDITING(N)                                                     \
  template void ZStringT<N>::Append(const ZString&);                                \
  template void ZStringT<N>::Insert(int32_t, const ZString&);                       \
  template void ZStringT<N>::Delete(int32_t, int32_t);                              \
  template ZString ZStringT<N>::Mid(int32_t, int32_t) const;                        \
  template int32_t ZStringT<N>::FindExact(const ZString&, int32_t) const;           \
  template int32_t ZStringT<N>::Find(ZString, int32_t) const;                       \
  template int32_t ZStringT<N>::FindLastNoCase(const ZString&, int32_t) const;      \
  template int32_t ZStringT<N>::Replace(const ZString&, const ZString&, bool);      \
  template int32_t ZStringT<N>::ReplaceChar(char16_t, const ZString&);              \
  template int32_t ZStringT<N>::SubstituteChar(char16_t, char16_t);                 \
  template void ZStringT<N>::TrimLeft();                                            \
  template void ZStringT<N>::TrimRight();                                           \
  template void ZStringT<N>::RemoveWhitespace();                                    \
  template void ZStringT<N>::RemoveControlCharacters();                             \
  template void ZStringT<N>::KeepAlphanumeric();                                    \
  template void ZStringT<N>::MakeUnique();                                          \
  template void ZStringT<N>::RemoveAccents();                                       \
  template void ZStringT<N>::FilterChars(const ZCharPredicate&);                    \
  template bool ZStringT<N>::AllCharsMatch(const ZCharPredicate&) const;
SORVELIN_STRING_EDITING(60)
SORVELIN_STRING_EDITING(24)
SORVELIN_STRING_EDITING(4)
