// ZVectorValueMappingSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the kernels of
// ZVectorValueMapping.h, compiled once per instruction set by ZVectorValueMapping_sse2.cpp,
// _avx2.cpp and _avx512.cpp (see ZSimd.h and ZSimdDouble.h).
#include "library/kernels/ZVectorValueMapping.h"

namespace ZSIMD_NAMESPACE {
namespace {

// Pairs (x, y) lie side by side in a vector: swap each pair's halves, copy each pair's y
// over its x, and the sign bits of the x lanes.
#if defined(ZSIMD_SSE2)
ZSIMD_INLINE DVec::D SwapPairs(DVec::D v) { return _mm_shuffle_pd(v, v, 1); }
ZSIMD_INLINE DVec::D SpreadY(DVec::D v) { return _mm_unpackhi_pd(v, v); }
ZSIMD_INLINE DVec::D XSigns() { return _mm_setr_pd(-0.0, 0.0); }
ZSIMD_INLINE DVec::D FlipXSigns(DVec::D v) { return _mm_xor_pd(v, XSigns()); }
#elif defined(ZSIMD_AVX2)
ZSIMD_INLINE DVec::D SwapPairs(DVec::D v) { return _mm256_permute_pd(v, 0x5); }
ZSIMD_INLINE DVec::D SpreadY(DVec::D v) { return _mm256_permute_pd(v, 0xF); }
ZSIMD_INLINE DVec::D FlipXSigns(DVec::D v) { return _mm256_xor_pd(v, _mm256_setr_pd(-0.0, 0.0, -0.0, 0.0)); }
#elif defined(ZSIMD_AVX512_EMULATED)
ZSIMD_INLINE DVec::D SwapPairs(DVec::D v) { return {_mm256_permute_pd(v.lo, 0x5), _mm256_permute_pd(v.hi, 0x5)}; }
ZSIMD_INLINE DVec::D SpreadY(DVec::D v) { return {_mm256_permute_pd(v.lo, 0xF), _mm256_permute_pd(v.hi, 0xF)}; }
ZSIMD_INLINE DVec::D FlipXSigns(DVec::D v) {
  const __m256d signs = _mm256_setr_pd(-0.0, 0.0, -0.0, 0.0);
  return {_mm256_xor_pd(v.lo, signs), _mm256_xor_pd(v.hi, signs)};
}
#else
ZSIMD_INLINE DVec::D SwapPairs(DVec::D v) { return _mm512_permute_pd(v, 0x55); }
ZSIMD_INLINE DVec::D SpreadY(DVec::D v) { return _mm512_permute_pd(v, 0xFF); }
ZSIMD_INLINE DVec::D FlipXSigns(DVec::D v) {
  return _mm512_xor_pd(v, _mm512_setr_pd(-0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0));
}
#endif

// Whole vectors of pairs, then the pairs left one at a time.
template <class VectorStep, class PairStep>
ZSIMD_INLINE void ForEachPair(int32_t count, VectorStep&& vector, PairStep&& pair) {
  if (count <= 0) return;
  const int64_t doubles = 2 * int64_t(count);
  int64_t j = 0;
  for (; j + DVec::W <= doubles; j += DVec::W) vector(j);
  for (; j < doubles; j += 2) pair(j);
}

template <class K>
ZSIMD_INLINE typename K::D ClampTo(typename K::D x, double lo, double hi) {
  return K::Max(K::Min(x, K::SetD(hi)), K::SetD(lo));
}

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

double ZSIMD_COPY(FillRampDouble)(double* dst, int32_t count, double start, double step) {
  if (count <= 0) return start;
#if defined(ZSIMD_SSE2)
  ForEachRampD<4>(count, start, step, [=](auto k, int i, auto x) {
    using K = decltype(k);
    K::StoreD(dst + i, x);
  });
  return double(count) * step + start;
#else
  // Groups of four vectors: the first fma(step, j, start), each later vector the one before
  // plus W·step, from group to group; the rest restarted at fma(step, i, start), adding
  // step. After whole groups alone the next value is one fused step from start.
  constexpr int G = 4 * kDW;
  WalkRunningRamp<G, kDW, false>(
      count, start, step, false,
      [=](int i, const DVec::D* x) {
        for (int v = 0; v < 4; ++v) DVec::StoreD(dst + i + v * kDW, x[v]);
      },
      [](int, DVec::D) {}, [=](int i, double x) { dst[i] = x; });
  return count % G == 0 ? __builtin_fma(step, double(count), start) : dst[count - 1] + step;
#endif
}

void ZSIMD_COPY(WrapUnitDouble)(double* dst, const double* src, int32_t count) {
  ForEachD<4>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::D x = K::LoadD(src + i);
    K::StoreD(dst + i, K::Sub(x, K::Floor(x)));
  });
}

void ZSIMD_COPY(ClampDouble)(double* dst, const double* src, int32_t count, double lo, double hi) {
  ForEachD<4>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::StoreD(dst + i, ClampTo<K>(K::LoadD(src + i), lo, hi));
  });
}

void ZSIMD_COPY(OffsetScaleDouble)(double* dst, const double* src, int32_t count, double a, double b) {
  ForEachD<4>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::StoreD(dst + i, K::Mul(K::Add(K::LoadD(src + i), K::SetD(a)), K::SetD(b)));
  });
}

void ZSIMD_COPY(ScaleOffsetDouble)(double* dst, const double* src, int32_t count, double a, double b) {
  ForEachD<4>(count, [=](auto k, int i) {
    using K = decltype(k);
    K::StoreD(dst + i, K::MulAdd(K::LoadD(src + i), K::SetD(a), K::SetD(b)));
  });
}

void ZSIMD_COPY(NormalizePairsDouble)(double* dst, const double* src, int32_t count) {
  ForEachPair(
      count,
      [=](int64_t j) {
        const DVec::D v = DVec::LoadD(src + j);
        // y·y + x·x in the y lane (x·x rounded, then fused in the AVX copies), then used
        // for both halves.
        const DVec::D q = SpreadY(DVec::MulAdd(v, v, SwapPairs(DVec::Mul(v, v))));
        const DVec::D s = DVec::Div(DVec::SetD(1.0), DVec::Sqrt(DVec::Max(q, DVec::SetD(1e-10))));
        DVec::StoreD(dst + j, DVec::Mul(v, s));
      },
      [=](int64_t j) {
        const double x = src[j], y = src[j + 1];
        const double q = DOne::MulAdd(y, y, x * x);
        const double s = 1.0 / DOne::Sqrt(DOne::Max(q, 1e-10));
        dst[j] = x * s;
        dst[j + 1] = y * s;
      });
}

void ZSIMD_COPY(RotatePairsDouble)(double* dst, const double* src, int32_t count) {
  ForEachPair(
      count, [=](int64_t j) { DVec::StoreD(dst + j, FlipXSigns(SwapPairs(DVec::LoadD(src + j)))); },
      [=](int64_t j) {
        const double x = src[j], y = src[j + 1];
        dst[j] = DOne::FlipSign(y);
        dst[j + 1] = x;
      });
}

void ZSIMD_COPY(CubeDouble)(double* dst, const double* src, int32_t count) {
  ForEachD<4>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::D x = K::LoadD(src + i);
    K::StoreD(dst + i, K::Mul(K::Mul(x, x), x));
  });
}

void ZSIMD_COPY(FourthPowerDouble)(double* dst, const double* src, int32_t count) {
  ForEachD<4>(count, [=](auto k, int i) {
    using K = decltype(k);
    const typename K::D x = K::LoadD(src + i);
    const typename K::D square = K::Mul(x, x);
    K::StoreD(dst + i, K::Mul(square, square));
  });
}
