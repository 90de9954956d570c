// ZUtf8Encoding.h
//
// The framework's UTF-8 rules, as plain routines over memory: encoding drops unpaired
// surrogates and writes the private code points U+10FE01..U+10FEFF as their low byte;
// decoding is lenient (stray bytes dropped, U+0001 for a broken sequence, U+FEFF
// dropped). Neither throws.
//
//   uint8_t bytes[3 * 4];
//   int32_t n = EncodeUtf8(ZString(u"ab\u20ac"), bytes);   // 5
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

// Most bytes one UTF-16 unit can take in UTF-8 (a surrogate pair takes 4 for 2 units).
inline constexpr int32_t kUtf8BytesPerUnit = 3;

// Writes the UTF-8 bytes of `text` (8-bit text read byte for unit) to `out`, which holds
// at least kUtf8BytesPerUnit * length bytes; returns the number written.
int32_t EncodeUtf8(const ZString& text, uint8_t* out);

// Incremental encoder for callers that stream units one at a time.
class ZUtf8Encoder {
public:
  // Encodes one unit into out (room for 4 bytes); returns the bytes written.
  int32_t Put(char16_t unit, uint8_t* out);

private:
  char16_t high_ = 0;
};

// Incremental decoder: feed bytes, get units. Returns the number of units written to
// out (0, 1 or 2); a zero byte reports `ended`.
class ZUtf8Decoder {
public:
  int32_t Put(uint8_t byte, char16_t* out) {
    if (pending_ == 0 && byte < 0x80) {
      out[0] = char16_t(byte);
      return 1;
    }
    return PutSlow(byte, out);
  }
  void Reset() { pending_ = 0; }
  // True between the lead byte of a sequence and its last continuation byte.
  bool IsInSequence() const { return pending_ > 0; }

private:
  int32_t PutSlow(uint8_t byte, char16_t* out);

  uint32_t value_ = 0;
  int32_t pending_ = 0;
};

// Decodes a block up to its first zero byte.
ZString DecodeUtf8(const uint8_t* bytes, int32_t size);
