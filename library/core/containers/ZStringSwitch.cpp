#include "library/core/containers/ZStringSwitch.h"

#include "library/core/string/ZTextCompare.h"

#include <cstring>

namespace {

// Character i folded, cut to its low byte and read as a signed byte.
inline uint32_t Folded(char16_t c) {
  if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return uint32_t(int32_t(int8_t(uint8_t(c & 0xFF))));
}

template <class At>
uint32_t HashPrefix(int32_t length, int32_t prefix, At at) {
  int32_t m = length < prefix ? length : prefix;
  uint32_t h = 1;
  for (int32_t i = 0; i < m; ++i) h ^= uint32_t(i + 5) * Folded(at(i));
  return h;
}

inline char16_t Unit(const char* p, int32_t i) { return char16_t(static_cast<unsigned char>(p[i])); }
inline char16_t Unit(const char16_t* p, int32_t i) { return p[i]; }
inline char16_t FoldedUnit(char16_t c) {
  c = RemoveAccent(c);
  return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// The first m units of `text` equal those of `name` without regard to case and accents
// (CompareTextNoCase over a known length).
template <class Text>
bool EqualFolded(const Text* text, const char* name, int32_t m) {
  for (int32_t i = 0; i < m; ++i) {
    const char16_t a = Unit(text, i), b = Unit(name, i);
    if (a != b && FoldedUnit(a) != FoldedUnit(b)) return false;
  }
  return true;
}

} // namespace

uint32_t ZStringSwitchCore::Hash(const ZString& text, int32_t prefix) {
  if (text.IsAnsi()) {
    const char* units = text.AnsiText();
    return HashPrefix(text.Length(), prefix, [&](int32_t i) { return char16_t(static_cast<unsigned char>(units[i])); });
  }
  const char16_t* units = text.WideText();
  return HashPrefix(text.Length(), prefix, [&](int32_t i) { return units[i]; });
}

uint32_t ZStringSwitchCore::Hash(const char* text, int32_t prefix) {
  return HashPrefix(int32_t(std::strlen(text)), prefix,
                    [&](int32_t i) { return char16_t(static_cast<unsigned char>(text[i])); });
}

int32_t ZStringSwitchCore::Build(const char* const* names, int32_t n, int32_t* slot, int32_t* next,
                                 int32_t* lengths) {
  int32_t longest = 0;
  for (int32_t k = 0; k < n; ++k) {
    lengths[k] = int32_t(std::strlen(names[k]));
    if (lengths[k] > longest) longest = lengths[k];
  }

  // 1. The prefix length: fewest empty slots, weighted by the longest chain.
  int32_t* perSlot = next;  // scratch until the placement below
  int32_t chosen = 1;
  int64_t best = INT32_MAX;
  for (int32_t j = 1; j <= longest; ++j) {
    for (int32_t s = 0; s < n; ++s) perSlot[s] = 0;
    for (int32_t k = 0; k < n; ++k) ++perSlot[Hash(names[k], j) % uint32_t(n)];
    int64_t used = 0, most = 0;
    for (int32_t s = 0; s < n; ++s) {
      used += perSlot[s] > 1 ? perSlot[s] : 1;
      if (perSlot[s] > most) most = perSlot[s];
    }
    int64_t cost = (used - n) * most;
    if (cost + j < best) {
      chosen = j;
      if (most <= 2) break;
      best = cost + j / 4;
    }
  }

  // 2. Names into their home slots, the rest into the lowest free slots behind them.
  for (int32_t s = 0; s < n; ++s) {
    slot[s] = -1;
    next[s] = n;
  }
  bool placed[256];
  bool* isPlaced = n <= 256 ? placed : new bool[size_t(n)];
  for (int32_t k = 0; k < n; ++k) {
    int32_t home = int32_t(Hash(names[k], chosen) % uint32_t(n));
    isPlaced[k] = slot[home] < 0;
    if (isPlaced[k]) slot[home] = k;
  }
  int32_t freeSlot = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (isPlaced[k]) continue;
    while (slot[freeSlot] >= 0) ++freeSlot;
    int32_t home = int32_t(Hash(names[k], chosen) % uint32_t(n));
    slot[freeSlot] = k;
    next[freeSlot] = next[home];
    next[home] = freeSlot;
  }
  if (isPlaced != placed) delete[] isPlaced;
  return chosen;
}

int32_t ZStringSwitchCore::Find(const char* const* names, const int32_t* lengths, int32_t n, const int32_t* slot,
                                const int32_t* next, int32_t prefix, const ZString& text) {
  int32_t s = int32_t(Hash(text, prefix) % uint32_t(n));
  const int32_t length = text.Length();
  while (s != n) {
    const int32_t k = slot[s];
    // Folding keeps one unit per unit, so only a text of the name's length can match,
    // or a longer one that a zero unit ends there, as the comparison stops at a zero.
    const int32_t m = lengths[k];
    if ((length == m || (length > m && text.At(m) == 0)) &&
        (text.IsAnsi() ? EqualFolded(text.AnsiText(), names[k], m) : EqualFolded(text.WideText(), names[k], m)))
      return k;
    s = next[s];
  }
  return -1;
}
