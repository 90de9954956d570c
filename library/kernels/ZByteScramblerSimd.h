// ZByteScramblerSimd.h
//
// The one body of the SSE2 and AVX2 copies of ZByteScrambler.h (see ZSimd.h).
// The key sequence repeats every kScramblePeriod (128) bytes, so its 128 keys from the
// starting key sit in registers and every 128 data bytes are XORed with the same
// vectors; the key after the block comes from the cycle table, not from stepping.
#include "library/kernels/ZByteScrambler.h"

namespace ZSIMD_NAMESPACE {
namespace {

#if defined(ZSIMD_SSE2)
struct BV {
  using V = __m128i;
  static constexpr int W = 16;
  static ZSIMD_INLINE V Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static ZSIMD_INLINE void Xor(uint8_t* p, V k) {
    _mm_storeu_si128(reinterpret_cast<V*>(p), _mm_xor_si128(Load(p), k));
  }
};
#elif defined(ZSIMD_AVX2)
struct BV {
  using V = __m256i;
  static constexpr int W = 32;
  static ZSIMD_INLINE V Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static ZSIMD_INLINE void Xor(uint8_t* p, V k) {
    _mm256_storeu_si256(reinterpret_cast<V*>(p), _mm256_xor_si256(Load(p), k));
  }
};
#else
#error "the AVX-512 level runs the SSE2 copy"
#endif

} // namespace
} // namespace ZSIMD_NAMESPACE

int ZSIMD_COPY(ScrambleBytes)(uint8_t* data, int length, uint8_t* key) {
  using namespace ZSIMD_NAMESPACE;
  constexpr int kPeriod = zkernels_detail::kScramblePeriod;
  constexpr int kVectors = kPeriod / BV::W;
  if (length <= 0) return length;
  const uint8_t* keys = zkernels_detail::ScrambleKeys(*key);
  BV::V k[kVectors];
  for (int j = 0; j < kVectors; ++j) k[j] = BV::Load(keys + j * BV::W);
  int i = 0;
  for (; i + kPeriod <= length; i += kPeriod) {
    for (int j = 0; j < kVectors; ++j) BV::Xor(data + i + j * BV::W, k[j]);
  }
  // Less than a period left, starting at its first key.
  int j = 0;
  for (; i + BV::W <= length; i += BV::W, ++j) BV::Xor(data + i, k[j]);
  for (; i < length; ++i) data[i] ^= keys[i % kPeriod];
  *key = zkernels_detail::ScrambleKeyAfter(*key, length);
  return length;
}
