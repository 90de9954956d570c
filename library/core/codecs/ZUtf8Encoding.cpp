#include "library/core/codecs/ZUtf8Encoding.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

int32_t PutCodePoint(uint32_t c, uint8_t* out) {
  if (c >= 0x10FE01 && c <= 0x10FEFF) {
    out[0] = uint8_t(c & 0xFF);
    return 1;
  }
  if (c < 0x80) {
    out[0] = uint8_t(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = uint8_t(0xC0 | (c >> 6));
    out[1] = uint8_t(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = uint8_t(0xE0 | (c >> 12));
    out[1] = uint8_t(0x80 | ((c >> 6) & 0x3F));
    out[2] = uint8_t(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = uint8_t(0xF0 | (c >> 18));
  out[1] = uint8_t(0x80 | ((c >> 12) & 0x3F));
  out[2] = uint8_t(0x80 | ((c >> 6) & 0x3F));
  out[3] = uint8_t(0x80 | (c & 0x3F));
  return 4;
}

// The units of a decoded code point: U+FEFF is dropped, code points from 0x10000 on
// become a surrogate pair.
inline int32_t PutUnits(uint32_t c, char16_t* out) {
  if (c == 0xFEFF) return 0;
  if (c >= 0x10000) {
    out[0] = char16_t(0xD800 + ((c - 0x10000) >> 10));
    out[1] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    return 2;
  }
  out[0] = char16_t(c);
  return 1;
}

} // namespace

int32_t ZUtf8Encoder::Put(char16_t unit, uint8_t* out) {
  if (high_) {
    const char16_t high = high_;
    high_ = 0;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return PutCodePoint(0x10000 + ((uint32_t(high) - 0xD800) << 10) + (uint32_t(unit) - 0xDC00), out);
    }
    // The unpaired high surrogate is dropped; this unit stands by itself.
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_ = unit;
    return 0;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) return 0;
  return PutCodePoint(unit, out);
}

int32_t EncodeUtf8(const ZString& text, uint8_t* out) {
  const int32_t n = text.Length();
  if (text.IsAnsi()) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.AnsiText());
    int32_t used = 0;
    for (int32_t i = 0; i < n; ++i) used += PutCodePoint(p[i], out + used);
    return used;
  }
  ZUtf8Encoder encoder;
  const char16_t* p = text.WideText();
  int32_t used = 0;
  for (int32_t i = 0; i < n; ++i) used += encoder.Put(p[i], out + used);
  return used;
}

int32_t ZUtf8Decoder::PutSlow(uint8_t b, char16_t* out) {
  if (pending_ > 0) {
    if (b >= 0x80 && b <= 0xBF) {
      value_ = (value_ << 6) | (b & 0x3F);
      if (--pending_ > 0) return 0;
      return PutUnits(value_, out);
    }
    // A broken sequence: one U+0001 in its place; the offending byte is dropped.
    pending_ = 0;
    out[0] = char16_t(1);
    return 1;
  }
  if (b < 0x80) {
    out[0] = char16_t(b);
    return 1;
  }
  if (b >= 0xC0 && b <= 0xDF) {
    value_ = b & 0x1F;
    pending_ = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    value_ = b & 0x0F;
    pending_ = 2;
  } else if (b >= 0xF0 && b <= 0xF7) {
    value_ = b & 0x07;
    pending_ = 3;
  }
  return 0;
}

ZString DecodeUtf8(const uint8_t* bytes, int32_t size) {
  ZString result;
  if (size <= 0) return result;
  // At most one unit a byte (a four-byte sequence gives two), and the terminator.
  result.Reserve(size < INT32_MAX ? size + 1 : size);
  char16_t* out = result.WritableText();
  ZUtf8Decoder decoder;
  int32_t used = 0;
  int32_t i = 0;
  while (i < size) {
    if (!decoder.IsInSequence()) {
#ifdef __SSE2__
      // Runs of ASCII sixteen bytes at a time; a zero or a byte with the high bit set
      // leaves the fast path.
      const __m128i zero = _mm_setzero_si128();
      while (size - i >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, zero)))) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + used), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + used + 8), _mm_unpackhi_epi8(v, zero));
        used += 16;
        i += 16;
      }
      if (i >= size) break;
#endif
      const uint8_t b = bytes[i];
      if (b == 0) break;
      if (b < 0x80) {
        out[used++] = b;
        ++i;
        continue;
      }
      // A complete sequence is decoded at once; anything irregular goes byte by byte
      // through the decoder below.
      const int32_t more = b >= 0xF8 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
      if (more > 0 && size - i > more) {
        uint32_t c = b & (0x3F >> more);
        int32_t k = 1;
        for (; k <= more && (bytes[i + k] & 0xC0) == 0x80; ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
        if (k > more) {
          used += PutUnits(c, out + used);
          i += more + 1;
          continue;
        }
      }
    }
    if (bytes[i] == 0) break;
    used += decoder.Put(bytes[i], out + used);
    ++i;
  }
  result.SetLength(used);
  return result;
}
