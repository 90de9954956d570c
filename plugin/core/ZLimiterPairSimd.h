// ZLimiterPairSimd.h
//
// The one body of the limiter pair's copies (ZLimiterPair.h), compiled once per
// instruction set (ZLimiterPair_sse2.cpp, ZLimiterPair_avx2.cpp). Both work on 128-bit
// vectors; the AVX2 copy gets the three-operand forms and fuses its multiply-adds.
//
// Each sample maps the envelope e to max(a, R e + (1 - R) a) with a = |x|, so four
// samples compose into max(A, R^4 e + B) with A and B independent of e. The maps of two
// groups of four frames are formed side by side in float, lanes (left, right) of the
// first group and of the second; only the envelope carried from group to group stays in
// double. Float maps keep the envelopes within about 3e-7 of the per-sample recurrence
// in double: an error in A lasts until the next peak replaces the envelope, and those in
// B are a float rounding of a sum some hundred times smaller than the envelope, decaying
// as they add.
#include "plugin/core/ZLimiterPair.h"

namespace {

ZSIMD_INLINE __m128 MulAdd(__m128 a, __m128 b, __m128 c) {
#if defined(__FMA__)
  return _mm_fmadd_ps(a, b, c);
#else
  return _mm_add_ps(_mm_mul_ps(a, b), c);
#endif
}

ZSIMD_INLINE __m128d MulAdd(__m128d a, __m128d b, __m128d c) {
#if defined(__FMA__)
  return _mm_fmadd_pd(a, b, c);
#else
  return _mm_add_pd(_mm_mul_pd(a, b), c);
#endif
}

struct PeakFollowerMaps {
  __m128 r1, r2, r3, r4, attackShare;
  __m128d r4Double, r8Double;
  ZSIMD_INLINE explicit PeakFollowerMaps(double release) {
    r1 = _mm_set1_ps(float(release));
    r2 = _mm_set1_ps(float(release * release));
    r3 = _mm_set1_ps(float(release * release * release));
    r4 = _mm_set1_ps(float(release * release * release * release));
    attackShare = _mm_set1_ps(float(1.0 - release));
    r4Double = _mm_set1_pd(release * release * release * release);
    r8Double = _mm_mul_pd(r4Double, r4Double);
  }
  // Frames i .. i + 7: x[k] = (left[i + k], right[i + k], left[i + 4 + k], right[i + 4 + k]),
  // a[k] = |x[k]|.
  ZSIMD_INLINE static void Load(const float* left, const float* right, int32_t i, __m128 x[4], __m128 a[4]) {
    const __m128 l0 = _mm_loadu_ps(left + i), l1 = _mm_loadu_ps(left + i + 4);
    const __m128 q0 = _mm_loadu_ps(right + i), q1 = _mm_loadu_ps(right + i + 4);
    const __m128 lo0 = _mm_unpacklo_ps(l0, q0), lo1 = _mm_unpacklo_ps(l1, q1);
    const __m128 hi0 = _mm_unpackhi_ps(l0, q0), hi1 = _mm_unpackhi_ps(l1, q1);
    x[0] = _mm_movelh_ps(lo0, lo1);
    x[1] = _mm_movehl_ps(lo1, lo0);
    x[2] = _mm_movelh_ps(hi0, hi1);
    x[3] = _mm_movehl_ps(hi1, hi0);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (int k = 0; k < 4; ++k) a[k] = _mm_and_ps(x[k], magnitude);
  }
  // After sample k of each group e_k = max(A[k], R^(k+1) e + B[k]).
  ZSIMD_INLINE void Build(const __m128 a[4], __m128 A[4], __m128 B[4]) const {
    __m128 t[4];
    for (int k = 0; k < 4; ++k) t[k] = _mm_mul_ps(a[k], attackShare);
    A[0] = a[0];
    B[0] = t[0];
    for (int k = 1; k < 4; ++k) {
      A[k] = _mm_max_ps(a[k], MulAdd(r1, A[k - 1], t[k]));
      B[k] = MulAdd(r1, B[k - 1], t[k]);
    }
  }
  // The envelopes after the first group (first) and after the second (e).
  ZSIMD_INLINE void Carry(__m128 A3, __m128 B3, __m128d& e, __m128d& first) const {
    first = _mm_max_pd(_mm_cvtps_pd(A3), MulAdd(r4Double, e, _mm_cvtps_pd(B3)));
    e = _mm_max_pd(_mm_cvtps_pd(_mm_movehl_ps(A3, A3)), MulAdd(r4Double, first, _mm_cvtps_pd(_mm_movehl_ps(B3, B3))));
  }
  // The envelopes after both groups, the two maps composed in float first so that only
  // one step in double follows the carried envelope.
  ZSIMD_INLINE void CarryBoth(__m128 A3, __m128 B3, __m128d& e) const {
    const __m128 A3second = _mm_movehl_ps(A3, A3), B3second = _mm_movehl_ps(B3, B3);
    const __m128 A = _mm_max_ps(A3second, MulAdd(r4, A3, B3second));
    const __m128 B = MulAdd(r4, B3, B3second);
    e = _mm_max_pd(_mm_cvtps_pd(A), MulAdd(r8Double, e, _mm_cvtps_pd(B)));
  }
};

ZSIMD_INLINE double FollowOne(double envelope, double x, double release) {
  const double level = std::fabs(x);
  return level + (envelope - level) * (level > envelope ? 0.0 : release);
}

ZSIMD_INLINE float LimitOne(double x, double envelope) {
  return float(x * (envelope < kLimiterPairCeiling ? 1.0 : kLimiterPairCeiling / envelope));
}

ZSIMD_INLINE void StoreEnvelopes(__m128d e, double* envelopes) { _mm_storeu_pd(envelopes, e); }

} // namespace

int32_t ZSIMD_COPY(LimiterPairFollowQuiet)(const float* left, const float* right, int32_t frames, double release,
                                           double* envelopes) {
  const PeakFollowerMaps f(release);
  const __m128 quiet = _mm_set1_ps(float(kLimiterPairQuiet));
  __m128d e = _mm_loadu_pd(envelopes);
  int32_t i = 0;
  for (; i + 8 <= frames; i += 8) {
    __m128 x[4], a[4], A[4], B[4];
    PeakFollowerMaps::Load(left, right, i, x, a);
    // "Not below" is also true for a NaN.
    const __m128 loud = _mm_or_ps(_mm_or_ps(_mm_cmpnlt_ps(a[0], quiet), _mm_cmpnlt_ps(a[1], quiet)),
                                  _mm_or_ps(_mm_cmpnlt_ps(a[2], quiet), _mm_cmpnlt_ps(a[3], quiet)));
    if (_mm_movemask_ps(loud) != 0) break;
    f.Build(a, A, B);
    f.CarryBoth(A[3], B[3], e);
  }
  StoreEnvelopes(e, envelopes);
  if (i + 8 <= frames) return i;
  for (int32_t k = i; k < frames; ++k)
    if (!(std::fabs(left[k]) < float(kLimiterPairQuiet)) || !(std::fabs(right[k]) < float(kLimiterPairQuiet)))
      return i;
  for (int32_t k = i; k < frames; ++k) {
    envelopes[0] = FollowOne(envelopes[0], left[k], release);
    envelopes[1] = FollowOne(envelopes[1], right[k], release);
  }
  return frames > 0 ? frames : 0;
}

namespace {

// A group of eight frames between its maps and its gains: the samples, the maps and the
// envelopes the group starts from (left, right, left + 4, right + 4).
struct LimiterGroup {
  __m128 x[4], A[4], B[4], from;
};

// Forms the maps of the group at i and carries e past it.
ZSIMD_INLINE void Prepare(const PeakFollowerMaps& f, const float* left, const float* right, int32_t i, __m128d& e,
                          LimiterGroup& g) {
  __m128 a[4];
  PeakFollowerMaps::Load(left, right, i, g.x, a);
  f.Build(a, g.A, g.B);
  const __m128d start = e;
  __m128d first;
  f.Carry(g.A[3], g.B[3], e, first);
  g.from = _mm_movelh_ps(_mm_cvtpd_ps(start), _mm_cvtpd_ps(first));
}

// The envelopes of the group in float; when one reaches the ceiling the group is written
// back whole, each sample times min(1, ceiling / envelope) (a correctly rounded division,
// so samples below the ceiling are multiplied by exactly 1). False, with nothing written, when the group
// holds an infinity or NaN: B[3] then is one too (it adds up every sample's share in its
// lane, and the maximum and multiply-adds of Build carry a NaN along).
ZSIMD_INLINE bool Finish(const PeakFollowerMaps& f, const LimiterGroup& g, float* left, float* right, int32_t i) {
  const __m128 ceiling = _mm_set1_ps(float(kLimiterPairCeiling));
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 powers[4] = {f.r1, f.r2, f.r3, f.r4};
  __m128 env[4];
  for (int k = 0; k < 4; ++k) env[k] = _mm_max_ps(g.A[k], MulAdd(powers[k], g.from, g.B[k]));
  const __m128 highest = _mm_max_ps(_mm_max_ps(env[0], env[1]), _mm_max_ps(env[2], env[3]));
  // "Not below" holds for a NaN too.
  const __m128 broken = _mm_cmpnlt_ps(g.B[3], _mm_set1_ps(INFINITY));
  if (_mm_movemask_ps(_mm_or_ps(_mm_cmpge_ps(highest, ceiling), broken)) == 0) return true;
  if (_mm_movemask_ps(broken) != 0) return false;
  __m128 y[4];
  for (int k = 0; k < 4; ++k) y[k] = _mm_mul_ps(g.x[k], _mm_min_ps(one, _mm_div_ps(ceiling, env[k])));
  // Back from (left, right, left + 4, right + 4) per sample to the channels.
  const __m128 lo0 = _mm_unpacklo_ps(y[0], y[1]), lo1 = _mm_unpacklo_ps(y[2], y[3]);
  const __m128 hi0 = _mm_unpackhi_ps(y[0], y[1]), hi1 = _mm_unpackhi_ps(y[2], y[3]);
  _mm_storeu_ps(left + i, _mm_movelh_ps(lo0, lo1));
  _mm_storeu_ps(right + i, _mm_movehl_ps(lo1, lo0));
  _mm_storeu_ps(left + i + 4, _mm_movelh_ps(hi0, hi1));
  _mm_storeu_ps(right + i + 4, _mm_movehl_ps(hi1, hi0));
  return true;
}

} // namespace

int32_t ZSIMD_COPY(LimiterPairLimit)(float* left, float* right, int32_t frames, double release, double* envelopes) {
  const PeakFollowerMaps f(release);
  __m128d e = _mm_loadu_pd(envelopes);
  int32_t i = 0;
  for (; i + 8 <= frames; i += 8) {
    const __m128d start = e;
    LimiterGroup g;
    Prepare(f, left, right, i, e, g);
    if (!Finish(f, g, left, right, i)) {
      _mm_storeu_pd(envelopes, start);
      return i;
    }
  }
  StoreEnvelopes(e, envelopes);
  for (int32_t k = i; k < frames; ++k)
    if (!std::isfinite(left[k]) || !std::isfinite(right[k])) return i;
  for (; i < frames; ++i) {
    const double l = left[i], r = right[i];
    envelopes[0] = FollowOne(envelopes[0], l, release);
    envelopes[1] = FollowOne(envelopes[1], r, release);
    left[i] = LimitOne(l, envelopes[0]);
    right[i] = LimitOne(r, envelopes[1]);
  }
  return frames > 0 ? frames : 0;
}
