#include "library/kernels/ZByteScrambler.h"

namespace {

// Fixed key-step constants; part of every scrambled file's format.
constexpr uint8_t kStepAdd = 0x3B;
constexpr uint8_t kStepXor = 0xA5;

} // namespace

SORVELIN_KERNEL_POINTER(ZScrambleBytesFn, ScrambleBytes, ScrambleBytesScalar);

int ScrambleBytesScalar(uint8_t* data, int length, uint8_t* key) {
  if (length <= 0) return length;
  uint8_t c = *key;
  int i = 0;
  for (; i + 2 <= length; i += 2) {
    data[i] ^= c;
    c = uint8_t(uint8_t(c + kStepAdd) ^ kStepXor);
    data[i + 1] ^= c;
    c = uint8_t(uint8_t(c + kStepAdd) ^ kStepXor);
  }
  if (i < length) {
    data[i] ^= c;
    c = uint8_t(uint8_t(c + kStepAdd) ^ kStepXor);
  }
  *key = c;
  return length;
}
