// ZHashedString.h
//
// A key text with its case-insensitive hash (Jenkins one-at-a-time, A-Z folded to a-z,
// 8-bit text read byte for unit). Keys are compared by hash first, then by text without
// case and accents. Literal keys get their hash at compile time:
//
//   static constexpr ZHashedString kMin("min");   // hash computed by the compiler
//   static_assert(ZHashText("min") == 0xfe30e6f3);
#pragma once

#include "library/core/string/ZShortString.h"

#include <cstdint>
#include <type_traits>

// The hash over `length` units (8-bit text read byte for unit, or UTF-16).
template <class Unit>
constexpr uint32_t ZHashUnits(const Unit* text, int32_t length) {
  uint32_t h = 0;
  for (int32_t i = 0; i < length; ++i) {
    uint32_t c = uint32_t(static_cast<std::make_unsigned_t<Unit>>(text[i]));
    if (c >= 'A' && c <= 'Z') c += 32;
    h += c;
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

// The hash of a zero-terminated 8-bit text.
constexpr uint32_t ZHashText(const char* text) {
  int32_t n = 0;
  while (text[n]) ++n;
  return ZHashUnits(text, n);
}

// The hash of any family string.
template <int N>
uint32_t ZHashText(const ZStringT<N>& text) {
  return text.IsAnsi() ? ZHashUnits(text.AnsiText(), text.Length()) : ZHashUnits(text.WideText(), text.Length());
}

class ZHashedString {
public:
  constexpr ZHashedString() : hash(0) {}
  // Borrows the literal; the hash is a constant expression.
  constexpr ZHashedString(const char* literal) : hash(ZHashText(literal)), key(literal) {}
  template <int N>
  ZHashedString(const ZStringT<N>& text) : hash(ZHashText(text)), key(text) {}

  template <int N>
  ZHashedString& operator=(const ZStringT<N>& text) {
    key = text;
    hash = ZHashText(key);
    return *this;
  }

  constexpr uint32_t GetHash() const { return hash; }
  const ZShortString& GetKey() const { return key; }

  // Orders by hash first (-1 or 1, the hashes read as unsigned numbers); equal hashes
  // compare the texts without case and accents. A consistent order for sorting.
  static int32_t Compare(const ZHashedString& a, const ZHashedString& b);
  bool operator==(const ZHashedString& other) const { return Compare(*this, other) == 0; }

  uint32_t hash;
  ZShortString key;
};
