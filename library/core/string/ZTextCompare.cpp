#include "library/core/string/ZTextCompare.h"

#include <emmintrin.h>

namespace {

inline char16_t Unit(const char* p, int64_t i) { return char16_t(static_cast<unsigned char>(p[i])); }
inline char16_t Unit(const char16_t* p, int64_t i) { return p[i]; }

inline char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
inline char16_t FoldNoCase(char16_t c) { return FoldCase(RemoveAccent(c)); }

template <bool kNoCase, class A, class B>
int32_t CompareKernel(const A* a, const B* b, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    char16_t ca = Unit(a, i);
    char16_t cb = Unit(b, i);
    // Equal units stay equal whatever they fold to (and only 0 folds to 0).
    if (ca == cb) {
      if (ca == 0) return 0;
      continue;
    }
    // Below the first accented letter nothing changes but the case.
    if ((ca | cb) >= 0xC0) {
      ca = RemoveAccent(ca);
      cb = RemoveAccent(cb);
    }
    if (kNoCase) {
      ca = FoldCase(ca);
      cb = FoldCase(cb);
    }
    if (ca != cb) return int32_t(ca) - int32_t(cb);
    if (ca == 0) return 0;
  }
  return 0;
}

// Eight units widened to 16-bit lanes.
inline __m128i Load8(const char16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load8(const char* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

// The length of the leading stretch the case-insensitive kernel would pass over without
// a look at the accent table: units below 0xC0, not 0, equal once A-Z are folded. Both
// texts must have `readable` units (their terminators included) to load from. Eight units
// a step; the kernel goes on from where this stops.
template <class A, class B>
int64_t FoldedEqualPrefix(const A* a, const B* b, int64_t readable) {
  if (readable < 8) return 0;
  const __m128i bias = _mm_set1_epi16(short(0x8000 - 'A'));
  const __m128i letters = _mm_set1_epi16(short(-0x8000 + 26));
  const __m128i caseBit = _mm_set1_epi16(32);
  const __m128i lastPlain = _mm_set1_epi16(short(0xBF));
  const __m128i zero = _mm_setzero_si128();
  // Bit pairs set for the lanes that may be passed over.
  auto passable = [&](int64_t at) {
    const __m128i x = Load8(a + at), y = Load8(b + at);
    const __m128i fx = _mm_add_epi16(x, _mm_and_si128(_mm_cmplt_epi16(_mm_add_epi16(x, bias), letters), caseBit));
    const __m128i fy = _mm_add_epi16(y, _mm_and_si128(_mm_cmplt_epi16(_mm_add_epi16(y, bias), letters), caseBit));
    const __m128i plain = _mm_and_si128(_mm_cmpeq_epi16(_mm_subs_epu16(x, lastPlain), zero),
                                        _mm_cmpeq_epi16(_mm_subs_epu16(y, lastPlain), zero));
    const __m128i good = _mm_andnot_si128(_mm_cmpeq_epi16(x, zero), _mm_and_si128(_mm_cmpeq_epi16(fx, fy), plain));
    return uint32_t(_mm_movemask_epi8(good));
  };
  int64_t i = 0;
  for (; i + 8 <= readable; i += 8) {
    const uint32_t mask = passable(i);
    if (mask != 0xFFFF) return i + __builtin_ctz(~mask) / 2;
  }
  if (i == readable) return i;
  // The rest through one step ending at the last readable unit; the lanes it shares with
  // the steps before passed already.
  const int64_t at = readable - 8;
  const uint32_t mask = passable(at);
  return mask == 0xFFFF ? readable : at + __builtin_ctz(~mask) / 2;
}

inline bool IsNumberChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; }

template <class A, class B>
int32_t NaturalKernel(const A* a, const B* b, int64_t count) {
  int64_t p = 0, q = 0;
  while (count > 0) {
    if (IsNumberChar(Unit(a, p)) && IsNumberChar(Unit(b, q))) {
      // Wrapping arithmetic: the value of an over-long run is what the 64-bit sum gives.
      uint64_t va = 0, vb = 0;
      int64_t i = p, j = q;
      while (i - p < count && IsNumberChar(Unit(a, i))) va = va * 10 + uint64_t(int64_t(Unit(a, i++)) - '0');
      while (j - q < count && IsNumberChar(Unit(b, j))) vb = vb * 10 + uint64_t(int64_t(Unit(b, j++)) - '0');
      if (va != vb) return int64_t(va) < int64_t(vb) ? -1 : 1;
      char16_t x = Unit(a, i), y = Unit(b, j);
      if (x == 0) return -int32_t(y);
      if (y == 0) return 1;
      if (x <= 32) ++i;
      if (y <= 32) ++j;
      int64_t advance = (i - p) < (j - q) ? (i - p) : (j - q);
      count -= advance;
      p = i;
      q = j;
      continue;
    }
    for (;;) {
      char16_t ca = FoldNoCase(Unit(a, p));
      char16_t cb = FoldNoCase(Unit(b, q));
      if (ca != cb) return int32_t(ca) - int32_t(cb);
      if (ca == 0) return 0;
      ++p;
      ++q;
      if (--count <= 0) return 0;
      if (ca <= 32) break;
    }
  }
  return 0;
}

inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Every run of digits is a number, compared by its digits (leading zeros aside), so no
// run is too long to compare.
template <class A, class B>
int32_t FileNameKernel(const A* a, const B* b) {
  int64_t p = 0, q = 0;
  for (;;) {
    if (IsDigit(Unit(a, p)) && IsDigit(Unit(b, q))) {
      while (Unit(a, p) == u'0') ++p;
      while (Unit(b, q) == u'0') ++q;
      int64_t endA = p, endB = q;
      while (IsDigit(Unit(a, endA))) ++endA;
      while (IsDigit(Unit(b, endB))) ++endB;
      if (endA - p != endB - q) return endA - p < endB - q ? -1 : 1;
      for (; p < endA; ++p, ++q) {
        if (Unit(a, p) != Unit(b, q)) return Unit(a, p) < Unit(b, q) ? -1 : 1;
      }
      q = endB;
      continue;
    }
    const char16_t ca = FoldNoCase(Unit(a, p));
    const char16_t cb = FoldNoCase(Unit(b, q));
    if (ca != cb) return int32_t(ca) - int32_t(cb);
    if (ca == 0) return 0;
    ++p;
    ++q;
  }
}

// Calls f with the text pointers of two strings from their start indexes.
template <class F>
int32_t WithTexts(const ZString& a, int32_t startA, const ZString& b, int32_t startB, F f) {
  if (startA < 0) startA = 0;
  if (startA > a.Length()) startA = a.Length();
  if (startB < 0) startB = 0;
  if (startB > b.Length()) startB = b.Length();
  if (a.IsAnsi()) {
    if (b.IsAnsi()) return f(a.AnsiText() + startA, b.AnsiText() + startB);
    return f(a.AnsiText() + startA, b.WideText() + startB);
  }
  if (b.IsAnsi()) return f(a.WideText() + startA, b.AnsiText() + startB);
  return f(a.WideText() + startA, b.WideText() + startB);
}

} // namespace

char16_t RemoveAccent(char16_t c) {
  if (c < 0xC0) return c;
  int lo = 0, hi = kAccentTableSize - 1;
  while (lo <= hi) {
    int mid = (lo + hi) >> 1;
    uint16_t key = kAccentTable[mid][0];
    if (key == c) return char16_t(kAccentTable[mid][1]);
    if (key < c) lo = mid + 1;
    else hi = mid - 1;
  }
  return c;
}

int32_t CompareNoCase88(const char* a, const char* b, int32_t count) { return CompareKernel<true>(a, b, count); }
int32_t CompareNoCase816(const char* a, const char16_t* b, int32_t count) { return CompareKernel<true>(a, b, count); }
int32_t CompareNoCase168(const char16_t* a, const char* b, int32_t count) { return CompareKernel<true>(a, b, count); }
int32_t CompareNoCase1616(const char16_t* a, const char16_t* b, int32_t count) {
  return CompareKernel<true>(a, b, count);
}

int32_t CompareTextRaw88(const char* a, const char* b, int32_t count) { return CompareKernel<false>(a, b, count); }
int32_t CompareTextRaw816(const char* a, const char16_t* b, int32_t count) { return CompareKernel<false>(a, b, count); }
int32_t CompareTextRaw168(const char16_t* a, const char* b, int32_t count) { return CompareKernel<false>(a, b, count); }
int32_t CompareTextRaw1616(const char16_t* a, const char16_t* b, int32_t count) {
  return CompareKernel<false>(a, b, count);
}

int32_t CompareTextNoCase(const ZString& a, int32_t startA, const ZString& b, int32_t startB, int32_t count) {
  return WithTexts(a, startA, b, startB, [count](auto* x, auto* y) { return CompareKernel<true>(x, y, count); });
}

int32_t CompareTextNoCase(const ZString& a, const ZString& b) {
  const int64_t readable = int64_t(a.Length() < b.Length() ? a.Length() : b.Length()) + 1;
  return WithTexts(a, 0, b, 0, [readable](auto* x, auto* y) {
    const int64_t same = FoldedEqualPrefix(x, y, readable);
    if (same < readable) {
      // Mostly the stop is a plain difference or the end, told without the kernel.
      const char16_t ca = Unit(x, same), cb = Unit(y, same);
      if ((ca | cb) < 0xC0) {
        const char16_t fa = FoldCase(ca), fb = FoldCase(cb);
        if (fa != fb) return int32_t(fa) - int32_t(fb);
        if (fa == 0) return 0;
      }
    }
    return CompareKernel<true>(x + same, y + same, INT32_MAX - same);
  });
}

int32_t CompareText(const ZString& a, int32_t startA, const ZString& b, int32_t startB, int32_t count) {
  return WithTexts(a, startA, b, startB, [count](auto* x, auto* y) { return CompareKernel<false>(x, y, count); });
}

int32_t CompareText(const ZString& a, const ZString& b) { return CompareText(a, 0, b, 0, INT32_MAX); }

int32_t CompareNatural88(const char* a, const char* b, int32_t count) { return NaturalKernel(a, b, count); }
int32_t CompareNatural816(const char* a, const char16_t* b, int32_t count) { return NaturalKernel(a, b, count); }
int32_t CompareNatural168(const char16_t* a, const char* b, int32_t count) { return NaturalKernel(a, b, count); }
int32_t CompareNatural1616(const char16_t* a, const char16_t* b, int32_t count) { return NaturalKernel(a, b, count); }

int32_t CompareTextNatural(const ZString& a, const ZString& b) {
  return WithTexts(a, 0, b, 0, [](auto* x, auto* y) { return NaturalKernel(x, y, INT32_MAX); });
}

int32_t CompareFileNamesNatural(const ZString& a, const ZString& b) {
  return WithTexts(a, 0, b, 0, [](auto* x, auto* y) { return FileNameKernel(x, y); });
}

ZString ConcatWithDash(const ZString& a, const ZString& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  ZString result(a);
  int32_t n = a.Length();
  if (!(n >= 2 && a.At(n - 2) == u'-' && a.At(n - 1) == u' ')) result.Append(" - ");
  result.Append(b);
  return result;
}
