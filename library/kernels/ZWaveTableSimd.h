// ZWaveTableSimd.h
//
// The vector steps of the wavetable kernels for one instruction set (see ZSimd.h): the
// integer lanes of indices and accumulators, table gathers, and the lookups, cubic read
// and phase ramp as inline routines that every wavetable kernel of the same copy calls
// directly (the lookups here, the shaped lookups later). Include after ZSimd.h.
#pragma once

#include "library/kernels/ZWaveTableRead.h"

#include <cstdint>

namespace ZSIMD_NAMESPACE {
namespace {

#if defined(ZSIMD_SSE2)
using WV = Vec;
struct IV {
  using I = __m128i;
  static ZSIMD_INLINE I Set(uint32_t k) { return _mm_set1_epi32(int32_t(k)); }
  static ZSIMD_INLINE I Lanes(uint32_t p, uint32_t d) {
    return _mm_setr_epi32(int32_t(p), int32_t(p + d), int32_t(p + 2 * d), int32_t(p + 3 * d));
  }
  static ZSIMD_INLINE I Add(I a, I b) { return _mm_add_epi32(a, b); }
  static ZSIMD_INLINE I And(I a, uint32_t m) { return _mm_and_si128(a, Set(m)); }
  static ZSIMD_INLINE I ShiftRight(I a, int n) { return _mm_srli_epi32(a, n); }
  static ZSIMD_INLINE I Trunc(__m128 t) { return _mm_cvttps_epi32(t); }
  static ZSIMD_INLINE __m128 ToFloat(I a) { return _mm_cvtepi32_ps(a); }
  static ZSIMD_INLINE __m128 Gather(const float* T, I k) {
    // Indices through general registers (no store and reload), points paired by unpacks.
    const int64_t lo = _mm_cvtsi128_si64(k), hi = _mm_cvtsi128_si64(_mm_unpackhi_epi64(k, k));
    const __m128 a = _mm_load_ss(T + int32_t(lo)), b = _mm_load_ss(T + int32_t(lo >> 32));
    const __m128 c = _mm_load_ss(T + int32_t(hi)), d = _mm_load_ss(T + int32_t(hi >> 32));
    return _mm_movelh_ps(_mm_unpacklo_ps(a, b), _mm_unpacklo_ps(c, d));
  }
  // The float nearest P * K in each lane (P unsigned).
  static ZSIMD_INLINE __m128 Positions(I P) {
    const I s = _mm_xor_si128(P, Set(0x80000000u));
    const __m128d bias = _mm_set1_pd(2147483648.0), k = _mm_set1_pd(zkernels_detail::kPhaseToPosition);
    const __m128d lo = _mm_mul_pd(_mm_add_pd(_mm_cvtepi32_pd(s), bias), k);
    const __m128d hi = _mm_mul_pd(_mm_add_pd(_mm_cvtepi32_pd(_mm_srli_si128(s, 8)), bias), k);
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
  }
};
#else
using WV = Vec256;
struct IV {
  using I = __m256i;
  static ZSIMD_INLINE I Set(uint32_t k) { return _mm256_set1_epi32(int32_t(k)); }
  static ZSIMD_INLINE I Lanes(uint32_t p, uint32_t d) {
    return _mm256_add_epi32(Set(p), _mm256_mullo_epi32(Set(d), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
  }
  static ZSIMD_INLINE I Add(I a, I b) { return _mm256_add_epi32(a, b); }
  static ZSIMD_INLINE I And(I a, uint32_t m) { return _mm256_and_si256(a, Set(m)); }
  static ZSIMD_INLINE I ShiftRight(I a, int n) { return _mm256_srli_epi32(a, n); }
  static ZSIMD_INLINE I Trunc(__m256 t) { return _mm256_cvttps_epi32(t); }
  static ZSIMD_INLINE __m256 ToFloat(I a) { return _mm256_cvtepi32_ps(a); }
  static ZSIMD_INLINE __m256 Gather(const float* T, I k) { return _mm256_i32gather_ps(T, k, 4); }
  // float(double(P) K) without doubles. P >> 8 and P & 255 are exact floats, and
  // fma(P >> 8, 256, (P & 255) + e) rounds P + e once, then times 2^-32 (exact). P K lies
  // at P + P 2^-32 in units of 2^-32: for P < 2^24 it rounds to P itself (e = 0). From
  // 2^24 on the float spacing is at least 2 and the rounding midpoints are whole numbers,
  // so P + P 2^-32 and P + 1/2 (e = 1/2) lie strictly between P and P + 1 and round alike
  // (down below a midpoint, up on one). Within 2^10 of 2^32 the double product itself
  // rounds to P + 1 (e = 1), a midpoint then going to the even neighbour.
  static ZSIMD_INLINE __m256 Positions(I P) {
    const __m256 high = _mm256_cvtepi32_ps(_mm256_srli_epi32(P, 8));
    const __m256 low = _mm256_cvtepi32_ps(_mm256_and_si256(P, Set(0xFFu)));
    const __m256i small = _mm256_cmpeq_epi32(_mm256_srli_epi32(P, 24), _mm256_setzero_si256());
    const __m256i top = _mm256_cmpgt_epi32(_mm256_xor_si256(P, Set(0x80000000u)), Set(0xFFFFFC00u ^ 0x80000000u));
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 e = _mm256_add_ps(_mm256_andnot_ps(_mm256_castsi256_ps(small), half),
                                   _mm256_and_ps(_mm256_castsi256_ps(top), half));
    const __m256 sum = _mm256_fmadd_ps(high, _mm256_set1_ps(256.0f), _mm256_add_ps(low, e));
    return _mm256_mul_ps(sum, _mm256_set1_ps(0x1p-32f));
  }
};
#endif

constexpr int kWaveW = WV::W;

#if defined(ZSIMD_AVX512) || defined(ZSIMD_AVX512_EMULATED)
// The AVX-512 copy runs the table reads on 256-bit vectors too (the gathers are what
// costs); its oscillators take 16 elements per group, so count % 16 go one at a time.
constexpr int kOscillatorGroup = 16;
#else
constexpr int kOscillatorGroup = kWaveW;
#endif

// (y1 - y0) f + y0.
ZSIMD_INLINE WV::F Linear(WV::F y0, WV::F y1, WV::F f) { return WV::MulAdd(WV::Sub(y1, y0), f, y0); }

#if defined(ZSIMD_SSE2)
// Catmull-Rom, the references' four-wide grouping.
ZSIMD_INLINE WV::F Cubic(WV::F ym1, WV::F y0, WV::F y1, WV::F y2, WV::F f, WV::F halfF) {
  using K = WV;
  const K::F A = K::Add(K::Sub(K::Mul(K::Set(3.0f), K::Sub(y0, y1)), ym1), y2);
  const K::F B = K::Add(K::Mul(K::MulAdd(K::Set(5.0f), y0, y2), K::Set(-0.5f)), K::MulAdd(K::Set(2.0f), y1, ym1));
  const K::F C = K::Mul(K::Set(0.5f), K::Sub(y1, ym1));
  K::F s = K::MulAdd(halfF, A, B);
  s = K::MulAdd(s, f, C);
  return K::MulAdd(s, f, y0);
}
#else
// Catmull-Rom of the AVX lanes, every step fused (zkernels_detail::CubicLaneFusedStep).
template <class K>
ZSIMD_INLINE typename K::F CubicOf(typename K::F ym1, typename K::F y0, typename K::F y1, typename K::F y2,
                                   typename K::F f, typename K::F halfF) {
  using F = typename K::F;
  const F a = K::MulAdd(K::Sub(y0, y1), K::Set(3.0f), K::Sub(y2, ym1));
  const F s = K::MulAdd(y0, K::Set(5.0f), y2), b = K::MulAdd(y1, K::Set(2.0f), ym1);
  F t = K::MulAdd(a, halfF, K::MulAdd(K::Set(-0.5f), s, b));
  t = K::MulAdd(t, f, K::Mul(K::Sub(y1, ym1), K::Set(0.5f)));
  return K::MulAdd(t, f, y0);
}
ZSIMD_INLINE WV::F Cubic(WV::F ym1, WV::F y0, WV::F y1, WV::F y2, WV::F f, WV::F halfF) {
  return CubicOf<WV>(ym1, y0, y1, y2, f, halfF);
}

// The 4-lane group the AVX lookups take before their last 0 to 3 elements.
struct IV4 {
  using I = __m128i;
  static ZSIMD_INLINE I Set(uint32_t k) { return _mm_set1_epi32(int32_t(k)); }
  static ZSIMD_INLINE I Add(I a, I b) { return _mm_add_epi32(a, b); }
  static ZSIMD_INLINE I And(I a, uint32_t m) { return _mm_and_si128(a, Set(m)); }
  static ZSIMD_INLINE I Trunc(__m128 t) { return _mm_cvttps_epi32(t); }
  static ZSIMD_INLINE __m128 ToFloat(I a) { return _mm_cvtepi32_ps(a); }
  static ZSIMD_INLINE __m128 Gather(const float* T, I k) { return _mm_i32gather_ps(T, k, 4); }
};

ZSIMD_INLINE __m128 LinearStep4(const float* T, __m128 x) {
  using K = Vec128;
  const __m128 t = K::Mul(x, K::Set(8192.0f));
  const __m128i i0 = IV4::Trunc(t);
  const __m128 f = K::Sub(t, IV4::ToFloat(i0));
  const __m128 y0 = IV4::Gather(T, IV4::And(i0, kWaveTableMask));
  const __m128 y1 = IV4::Gather(T, IV4::And(IV4::Add(i0, IV4::Set(1)), kWaveTableMask));
  return K::MulAdd(K::Sub(y1, y0), f, y0);
}

ZSIMD_INLINE __m128 CubicStep4(const float* T, __m128 x) {
  using K = Vec128;
  const __m128 t = K::Mul(x, K::Set(8192.0f));
  const __m128i i0 = IV4::Trunc(t);
  const __m128 f = K::Sub(t, IV4::ToFloat(i0));
  const __m128 ym1 = IV4::Gather(T, IV4::And(IV4::Add(i0, IV4::Set(0xFFFFFFFFu)), kWaveTableMask));
  const __m128 y0 = IV4::Gather(T, IV4::And(i0, kWaveTableMask));
  const __m128 y1 = IV4::Gather(T, IV4::And(IV4::Add(i0, IV4::Set(1)), kWaveTableMask));
  const __m128 y2 = IV4::Gather(T, IV4::And(IV4::Add(i0, IV4::Set(2)), kWaveTableMask));
  return CubicOf<K>(ym1, y0, y1, y2, f, K::Mul(K::Set(0.5f), f));
}
#endif

// The four points around each lane's index n, wrapped into the table: T[(n - 1) & M],
// T[n & M], T[(n + 1) & M], T[(n + 2) & M].
ZSIMD_INLINE void CubicPoints(const float* T, IV::I n, WV::F& ym1, WV::F& y0, WV::F& y1, WV::F& y2) {
  const IV::I k = IV::And(n, kWaveTableMask);
#if !defined(ZSIMD_SSE2)
  // Away from the ends the four points are adjacent: one 4-float load per lane and a
  // transpose instead of four gathers (which are slow on some processors).
  const __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(k, IV::Set(0)), _mm256_cmpgt_epi32(IV::Set(8190), k));
  if (_mm256_movemask_epi8(inside) == -1) {
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), k);
    __m256 r[4];
    for (int j = 0; j < 4; ++j)
      r[j] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(T + at[j] - 1)), _mm_loadu_ps(T + at[j + 4] - 1), 1);
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpacklo_ps(r[2], r[3]);
    const __m256 t2 = _mm256_unpackhi_ps(r[0], r[1]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    ym1 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    y0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    y1 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    y2 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
    return;
  }
#endif
  ym1 = IV::Gather(T, IV::And(IV::Add(n, IV::Set(0xFFFFFFFFu)), kWaveTableMask));
  y0 = IV::Gather(T, k);
  y1 = IV::Gather(T, IV::And(IV::Add(n, IV::Set(1)), kWaveTableMask));
  y2 = IV::Gather(T, IV::And(IV::Add(n, IV::Set(2)), kWaveTableMask));
}

// The two points of each lane's index n, wrapped: T[n & M], T[(n + 1) & M].
ZSIMD_INLINE void LinearPoints(const float* T, IV::I n, WV::F& y0, WV::F& y1) {
  const IV::I k = IV::And(n, kWaveTableMask);
#if !defined(ZSIMD_SSE2)
  // Below the last point the two are adjacent: one 8-byte load per lane and two shuffles
  // instead of two gathers (slow on some processors).
  if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(IV::Set(kWaveTableMask), k)) == -1) {
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), k);
    const auto pair = [&](int a, int b) {
      return _mm_castsi128_ps(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(T + at[a])),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(T + at[b]))));
    };
    const __m256 lo = _mm256_insertf128_ps(_mm256_castps128_ps256(pair(0, 1)), pair(4, 5), 1);
    const __m256 hi = _mm256_insertf128_ps(_mm256_castps128_ps256(pair(2, 3)), pair(6, 7), 1);
    y0 = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    y1 = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
    return;
  }
#endif
  y0 = IV::Gather(T, k);
  y1 = IV::Gather(T, IV::And(IV::Add(n, IV::Set(1)), kWaveTableMask));
}

// The linear read of W positions (indices wrapped).
ZSIMD_INLINE WV::F LinearStep(const float* T, WV::F x) {
  const WV::F t = WV::Mul(x, WV::Set(8192.0f));
  const IV::I i0 = IV::Trunc(t);
  const WV::F f = WV::Sub(t, IV::ToFloat(i0));
  WV::F y0, y1;
  LinearPoints(T, i0, y0, y1);
  return Linear(y0, y1, f);
}

// The cubic read of W positions (indices wrapped).
ZSIMD_INLINE WV::F CubicStep(const float* T, WV::F x) {
  const WV::F t = WV::Mul(x, WV::Set(8192.0f));
  const IV::I i0 = IV::Trunc(t);
  const WV::F f = WV::Sub(t, IV::ToFloat(i0));
  WV::F ym1, y0, y1, y2;
  CubicPoints(T, i0, ym1, y0, y1, y2);
  return Cubic(ym1, y0, y1, y2, f, WV::Mul(WV::Set(0.5f), f));
}

template <class Out>
ZSIMD_INLINE void StoreValues(Out* out, WV::F v) {
  if constexpr (sizeof(Out) == sizeof(float)) {
    WV::Store(out, v);
  } else {
    WV::StoreD(out, WV::LowToDouble(v));
    WV::StoreD(out + kWaveW / 2, WV::HighToDouble(v));
  }
}

// The linear lookup; out is float or double. SSE2: four per step, then the references'
// tail. AVX: two groups of 8 per step, one more of 8, one of 4, then the last count % 4
// one at a time (fused, through the guard points); the AVX-512 copy's 16/8/4 steps split
// the elements the same way.
template <class Out>
ZSIMD_INLINE void LookupLinear(const float* T, Out* out, const float* x, int count) {
  int i = 0;
#if defined(ZSIMD_SSE2)
  // Without a gather instruction, four scalar reads beat assembling vectors (measured 2x):
  // the same operations element by element, so the results are the vector step's.
  for (; i + kWaveW <= count; i += kWaveW) {
    float v[4];
    for (int j = 0; j < 4; ++j) {
      const float t = x[i + j] * 8192.0f;
      const int32_t i0 = _mm_cvtt_ss2si(_mm_set_ss(t));
      const float f = t - float(i0);
      const float y0 = T[i0 & kWaveTableMask], y1 = T[int32_t(uint32_t(i0) + 1u) & kWaveTableMask];
      const float d = y1 - y0;
      const float p = d * f;
      v[j] = p + y0;
    }
    for (int j = 0; j < 4; ++j) out[i + j] = v[j];
  }
  for (; i < count; ++i) out[i] = zkernels_detail::LinearTail(T, x[i]);
#else
  for (; i + 2 * kWaveW <= count; i += 2 * kWaveW) {
    const WV::F a = LinearStep(T, WV::Load(x + i)), b = LinearStep(T, WV::Load(x + i + kWaveW));
    StoreValues(out + i, a);
    StoreValues(out + i + kWaveW, b);
  }
  if (i + kWaveW <= count) {
    StoreValues(out + i, LinearStep(T, WV::Load(x + i)));
    i += kWaveW;
  }
  if (i + 4 <= count) {
    const __m128 v = LinearStep4(T, _mm_loadu_ps(x + i));
    if constexpr (sizeof(Out) == sizeof(float)) {
      _mm_storeu_ps(reinterpret_cast<float*>(out + i), v);
    } else {
      _mm256_storeu_pd(reinterpret_cast<double*>(out + i), _mm256_cvtps_pd(v));
    }
    i += 4;
  }
  for (; i < count; ++i) out[i] = zkernels_detail::LinearFusedTail(T, x[i]);
#endif
}

// The cubic read (the wavetable's cubic sub-kernel): W per step with wrapped indices,
// then (AVX) one group of 4, then the last elements through the guard points.
ZSIMD_INLINE void WavetableReadCubic(const float* T, float* out, const float* x, int count) {
  int i = 0;
  for (; i + kWaveW <= count; i += kWaveW) WV::Store(out + i, CubicStep(T, WV::Load(x + i)));
#if defined(ZSIMD_SSE2)
  for (; i < count; ++i) out[i] = zkernels_detail::CubicTail(T, x[i]);
#else
  if (i + 4 <= count) {
    _mm_storeu_ps(out + i, CubicStep4(T, _mm_loadu_ps(x + i)));
    i += 4;
  }
  for (; i < count; ++i) out[i] = zkernels_detail::CubicFusedTail(T, x[i]);
#endif
}

// out[i] = the position of P + i D; returns the accumulator after the block. Every path
// computes the same values; the AVX copies take two (AVX-512: four) vectors per step.
ZSIMD_INLINE uint32_t PhaseRamp(float* out, uint32_t P, uint32_t D, int count) {
  constexpr int kVectors = kSse2 ? 1 : 2 * kOscillatorGroup / kWaveW;
  constexpr int kStep = kVectors * kWaveW;
  int i = 0;
  if (count >= kStep) {
    IV::I lanes[kVectors];
    lanes[0] = IV::Lanes(P, D);
    for (int v = 1; v < kVectors; ++v) lanes[v] = IV::Add(lanes[v - 1], IV::Set(uint32_t(kWaveW) * D));
    const IV::I step = IV::Set(uint32_t(kStep) * D);
    for (; i + kStep <= count; i += kStep) {
      for (int v = 0; v < kVectors; ++v) {
        WV::Store(out + i + v * kWaveW, IV::Positions(lanes[v]));
        lanes[v] = IV::Add(lanes[v], step);
      }
    }
  }
  for (; i < count; ++i) out[i] = zkernels_detail::PhasePosition(P + uint32_t(i) * D);
  return P + uint32_t(count) * D;
}

} // namespace
} // namespace ZSIMD_NAMESPACE
