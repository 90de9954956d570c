// ZByteScramblerSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZByteScrambler.h (see ZSimd.h).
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
struct BV {
  using V = __m512i;
  static constexpr int W = 64;
  static ZSIMD_INLINE V Load(const uint8_t* p) { return _mm512_loadu_si512(p); }
  static ZSIMD_INLINE void Xor(uint8_t* p, V k) { _mm512_storeu_si512(p, _mm512_xor_si512(Load(p), k)); }
};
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
#if defined(ZSIMD_AVX512)
  if (i < length) {
    const __mmask64 rest = (1ull << (length - i)) - 1;  // fewer than 64 bytes left
    _mm512_mask_storeu_epi8(data + i, rest, _mm512_xor_si512(_mm512_maskz_loadu_epi8(rest, data + i), k[j]));
  }
#else
  for (; i < length; ++i) data[i] ^= keys[i % kPeriod];
#endif
  *key = zkernels_detail::ScrambleKeyAfter(*key, length);
  return length;
}
