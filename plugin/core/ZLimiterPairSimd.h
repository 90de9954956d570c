// ZLimiterPairSimd.h
//
// The one body of the limiter pair's copies (ZLimiterPair.h), compiled once per
// instruction set (ZLimiterPair_sse2.cpp, ZLimiterPair_avx2.cpp). Both work on 128-bit
// vectors; the AVX2 copy gets the three-operand forms and fuses its multiply-adds.
//
// Each sample maps the envelope e to max(a, R e + (1 - R) a) with a = |x|, so four
// samples compose into max(A, R^4 e + B) with A and B independent of e. The quiet follow,
// and the limiting of blocks or parts too short for a chunk (below), form the maps of two
// groups of four frames side by side in float, lanes (left, right) of the first group
// and of the second; only the envelope carried from group to group stays in double.
// Float maps keep the envelopes within about 3e-7 of the per-sample recurrence in
// double: an error in A lasts until the next peak replaces the envelope, and those in B
// are a float rounding of a sum some hundred times smaller than the envelope, decaying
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

// a * b - c.
ZSIMD_INLINE __m128 MulSub(__m128 a, __m128 b, __m128 c) {
#if defined(__FMA__)
  return _mm_fmsub_ps(a, b, c);
#else
  return _mm_sub_ps(_mm_mul_ps(a, b), c);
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

namespace {

// The limiting loop over whole chunks of four segments of kSegment frames per channel:
// lanes (segment 0 .. 3) of the left channel in one vector and of the right in another,
// so each sample step is one vector operation for four segments.
//
// Within a segment that starts from the envelope e, with B[k] = R B[k-1] + (1 - R) a[k]
// (B[-1] = 0) and U[k] = B[k] R^-(k+1), the sum of (1 - R) a[j] R^-(j+1) over j <= k,
// the envelope after sample k is
//   e[k] = R^(k+1) (U[k] + max(e, M[k])),  M[k] = max over j <= k of a[j] R^-j - U[j-1],
// since each sample j that takes the envelope to a[j] starts a chain R^(k-j) a[j] plus
// the shares of the samples after it, R^(k+1) (U[k] - U[j]). Unlike a float chain of
// max(a, R e + (1 - R) a), whose roundings all fall the same way while the level holds
// (about half an ulp per sample), M is a running maximum with no rounding of its own and
// U a sum of positive terms. U, M and the envelopes are kept in units of the ceiling, so
// a sample is limited by one division by max(1, e): exactly itself while the envelope is
// below the ceiling.
//
// Pass 1 forms U and M into a scratch and checks them finite. The segments' maps
// e -> B + R^L max(e, M) (L = kSegment, B = R^L U at the end) compose as B' = B2 + R^L B1,
// M' = max(M1, (M2 - B1) R^-L1) (L1 the frames the first spans), so each segment start is
// one step in double from the chunk's start. Pass 2 forms every envelope and writes the
// limited samples back. R^-k stays below 4^kSegment for the releases this loop takes.
constexpr int32_t kSegment = 32;
constexpr int32_t kChunk = 4 * kSegment;
constexpr double kSegmentsFastestRelease = 0.25;

struct ChunkMaps {
  __m128 U[2][kSegment], M[2][kSegment];
};

struct SegmentLimiter {
  // Per row k: R^(k+1), R^-k / ceiling, (1 - R) R^-(k+1) / ceiling.
  float powers[kSegment], inverses[kSegment], weights[kSegment];
  // R^(L (s + 1)) and R^-(L s) for s = 0 .. 3.
  __m128d spans[4], spanInverses[4];
  __m128d lastPower;

  ZSIMD_INLINE explicit SegmentLimiter(double release) {
    // The tables two rows at a time, in double, the powers built up in a tree rather than
    // a chain of kSegment multiplications: pairs m hold rows 2m and 2m + 1.
    const double unit = 1.0 / kLimiterPairCeiling, inverse = 1.0 / release;
    __m128d up[kSegment / 2], down[kSegment / 2];  // (R^(2m+1), R^(2m+2)), (R^-2m, R^-(2m+1))
    up[0] = _mm_set_pd(release * release, release);
    down[0] = _mm_set_pd(inverse, 1.0);
    for (int32_t n = 1; n < kSegment / 2; n *= 2) {
      const __m128d upStep = _mm_unpackhi_pd(up[n - 1], up[n - 1]);  // R^2n
      const __m128d downStep = _mm_mul_pd(_mm_unpackhi_pd(down[n - 1], down[n - 1]), _mm_set1_pd(inverse));
      for (int32_t m = 0; m < n; ++m) {
        up[n + m] = _mm_mul_pd(up[m], upStep);
        down[n + m] = _mm_mul_pd(down[m], downStep);
      }
    }
    const __m128d toUnit = _mm_set1_pd(unit), toWeight = _mm_set1_pd((1.0 - release) * inverse * unit);
    for (int32_t m = 0; m < kSegment / 2; m += 2) {
      _mm_storeu_ps(powers + 2 * m, _mm_movelh_ps(_mm_cvtpd_ps(up[m]), _mm_cvtpd_ps(up[m + 1])));
      _mm_storeu_ps(inverses + 2 * m, _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(down[m], toUnit)),
                                                    _mm_cvtpd_ps(_mm_mul_pd(down[m + 1], toUnit))));
      _mm_storeu_ps(weights + 2 * m, _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(down[m], toWeight)),
                                                   _mm_cvtpd_ps(_mm_mul_pd(down[m + 1], toWeight))));
    }
    const __m128d span = _mm_unpackhi_pd(up[kSegment / 2 - 1], up[kSegment / 2 - 1]);  // R^L
    const __m128d spanInverse = _mm_mul_pd(_mm_unpackhi_pd(down[kSegment / 2 - 1], down[kSegment / 2 - 1]),
                                           _mm_set1_pd(inverse));  // R^-L
    spans[0] = span;
    spans[1] = _mm_mul_pd(span, span);
    spans[2] = _mm_mul_pd(spans[1], span);
    spans[3] = _mm_mul_pd(spans[1], spans[1]);
    spanInverses[0] = _mm_set1_pd(1.0);
    spanInverses[1] = spanInverse;
    spanInverses[2] = _mm_mul_pd(spanInverse, spanInverse);
    spanInverses[3] = _mm_mul_pd(spanInverses[2], spanInverse);
    lastPower = span;
  }

  // Pass 1 over the chunk at i: rows j .. j + 3 of both channels, carrying U and M.
  ZSIMD_INLINE void FoldRows(const float* left, const float* right, int32_t i, int32_t j, __m128 U[2], __m128 M[2],
                             ChunkMaps& m) const {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 rows[2][4];
    for (int c = 0; c < 2; ++c) {
      const float* x = (c ? right : left) + i + j;
      __m128 v0 = _mm_loadu_ps(x), v1 = _mm_loadu_ps(x + kSegment);
      __m128 v2 = _mm_loadu_ps(x + 2 * kSegment), v3 = _mm_loadu_ps(x + 3 * kSegment);
      _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
      rows[c][0] = v0, rows[c][1] = v1, rows[c][2] = v2, rows[c][3] = v3;
    }
    for (int k = 0; k < 4; ++k)
      for (int c = 0; c < 2; ++c) {
        const __m128 a = _mm_and_ps(rows[c][k], magnitude);
        M[c] = _mm_max_ps(M[c], MulSub(a, _mm_set1_ps(inverses[j + k]), U[c]));
        U[c] = MulAdd(a, _mm_set1_ps(weights[j + k]), U[c]);
        m.U[c][j + k] = U[c];
        m.M[c][j + k] = M[c];
      }
  }

  // False when a lane's U or M is an infinity or NaN: every sample adds to U, so an
  // infinity or NaN stays in it; M overflows for samples near the largest float.
  ZSIMD_INLINE static bool Finite(const __m128 U[2], const __m128 M[2]) {
    // "Not below" holds for a NaN too.
    const __m128 infinity = _mm_set1_ps(INFINITY);
    const __m128 broken = _mm_or_ps(_mm_or_ps(_mm_cmpnlt_ps(U[0], infinity), _mm_cmpnlt_ps(M[0], infinity)),
                                    _mm_or_ps(_mm_cmpnlt_ps(U[1], infinity), _mm_cmpnlt_ps(M[1], infinity)));
    return _mm_movemask_ps(broken) == 0;
  }

  ZSIMD_INLINE bool Fold(const float* left, const float* right, int32_t i, ChunkMaps& m) const {
    __m128 U[2] = {_mm_setzero_ps(), _mm_setzero_ps()}, M[2] = {_mm_setzero_ps(), _mm_setzero_ps()};
    for (int32_t j = 0; j < kSegment; j += 4) FoldRows(left, right, i, j, U, M, m);
    return Finite(U, M);
  }

  // The envelopes (in units of the ceiling) at the four segment starts from e, as float
  // lanes per channel; e moves to the end of the chunk.
  ZSIMD_INLINE void Link(const ChunkMaps& m, __m128d& e, __m128& startLeft, __m128& startRight) const {
    // The segments' maps as (left, right) pairs.
    const __m128 U = m.U[0][kSegment - 1], UR = m.U[1][kSegment - 1];
    const __m128 M = m.M[0][kSegment - 1], MR = m.M[1][kSegment - 1];
    const __m128 Ulo = _mm_unpacklo_ps(U, UR), Uhi = _mm_unpackhi_ps(U, UR);
    const __m128 Mlo = _mm_unpacklo_ps(M, MR), Mhi = _mm_unpackhi_ps(M, MR);
    const __m128d Bs[4] = {_mm_mul_pd(lastPower, _mm_cvtps_pd(Ulo)),
                           _mm_mul_pd(lastPower, _mm_cvtps_pd(_mm_movehl_ps(Ulo, Ulo))),
                           _mm_mul_pd(lastPower, _mm_cvtps_pd(Uhi)),
                           _mm_mul_pd(lastPower, _mm_cvtps_pd(_mm_movehl_ps(Uhi, Uhi)))};
    const __m128d Ms[4] = {_mm_cvtps_pd(Mlo), _mm_cvtps_pd(_mm_movehl_ps(Mlo, Mlo)), _mm_cvtps_pd(Mhi),
                           _mm_cvtps_pd(_mm_movehl_ps(Mhi, Mhi))};
    // Segment s starts from the composed map of segments 0 .. s - 1 applied to e.
    __m128 starts[4];
    starts[0] = _mm_cvtpd_ps(e);
    __m128d B = Bs[0], Mc = Ms[0];
    for (int s = 1; s < 4; ++s) {
      starts[s] = _mm_cvtpd_ps(MulAdd(spans[s - 1], _mm_max_pd(e, Mc), B));
      Mc = _mm_max_pd(Mc, _mm_mul_pd(_mm_sub_pd(Ms[s], B), spanInverses[s]));
      B = MulAdd(spans[0], B, Bs[s]);
    }
    e = MulAdd(spans[3], _mm_max_pd(e, Mc), B);
    // (l0, r0, l1, r1) and (l2, r2, l3, r3) to (l0, l1, l2, l3) and (r0, r1, r2, r3).
    const __m128 lo = _mm_movelh_ps(starts[0], starts[1]), hi = _mm_movelh_ps(starts[2], starts[3]);
    startLeft = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    startRight = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
  }

  // Pass 2 over the chunk at i, rows j .. j + 3: each sample divided by max(1, envelope).
  ZSIMD_INLINE void ApplyRows(const ChunkMaps& m, __m128 startLeft, __m128 startRight, float* left, float* right,
                              int32_t i, int32_t j) const {
    const __m128 one = _mm_set1_ps(1.0f);
    for (int c = 0; c < 2; ++c) {
      float* x = (c ? right : left) + i + j;
      const __m128 start = c ? startRight : startLeft;
      __m128 d[4];
      for (int k = 0; k < 4; ++k)
        d[k] = _mm_max_ps(one, _mm_mul_ps(_mm_set1_ps(powers[j + k]), _mm_add_ps(m.U[c][j + k], _mm_max_ps(start, m.M[c][j + k]))));
      _MM_TRANSPOSE4_PS(d[0], d[1], d[2], d[3]);
      for (int q = 0; q < 4; ++q) {
        float* at = x + q * kSegment;
        _mm_storeu_ps(at, _mm_div_ps(_mm_loadu_ps(at), d[q]));
      }
    }
  }

  ZSIMD_INLINE void Apply(const ChunkMaps& m, __m128 startLeft, __m128 startRight, float* left, float* right,
                          int32_t i) const {
    for (int32_t j = 0; j < kSegment; j += 4) ApplyRows(m, startLeft, startRight, left, right, i, j);
  }

  // Pass 1 over the chunk at i + kChunk and pass 2 over the chunk at i side by side, so
  // the sums of the one overlap the divisions of the other.
  ZSIMD_INLINE bool ApplyAndFold(const ChunkMaps& m, __m128 startLeft, __m128 startRight, float* left, float* right,
                                 int32_t i, ChunkMaps& next) const {
    __m128 U[2] = {_mm_setzero_ps(), _mm_setzero_ps()}, M[2] = {_mm_setzero_ps(), _mm_setzero_ps()};
    for (int32_t j = 0; j < kSegment; j += 4) {
      FoldRows(left, right, i + kChunk, j, U, M, next);
      ApplyRows(m, startLeft, startRight, left, right, i, j);
    }
    return Finite(U, M);
  }
};

} // namespace

int32_t ZSIMD_COPY(LimiterPairLimit)(float* left, float* right, int32_t frames, double release, double* envelopes) {
  const PeakFollowerMaps f(release);
  const SegmentLimiter segments(release);
  __m128d e = _mm_loadu_pd(envelopes);
  int32_t i = 0;
  while (i + 8 <= frames) {
    if (i + kChunk <= frames && release >= kSegmentsFastestRelease) {
      // The envelopes in units of the ceiling while whole chunks go.
      __m128d scaled = _mm_mul_pd(e, _mm_set1_pd(1.0 / kLimiterPairCeiling));
      ChunkMaps maps[2];
      int32_t current = 0;
      bool ready = i + kChunk <= frames && segments.Fold(left, right, i, maps[0]);
      while (ready) {
        __m128 startLeft, startRight;
        segments.Link(maps[current], scaled, startLeft, startRight);
        if (i + 2 * kChunk <= frames) {
          ready = segments.ApplyAndFold(maps[current], startLeft, startRight, left, right, i, maps[1 - current]);
          current = 1 - current;
        } else {
          segments.Apply(maps[current], startLeft, startRight, left, right, i);
          ready = false;
        }
        i += kChunk;
      }
      e = _mm_mul_pd(scaled, _mm_set1_pd(kLimiterPairCeiling));
      if (i + 8 > frames) break;
    }
    // Groups of eight: the whole groups after the last whole chunk, or a chunk holding an
    // infinity or NaN, where they find the group it is in.
    const int32_t end = i + kChunk <= frames ? i + kChunk : frames;
    for (; i + 8 <= end; i += 8) {
      const __m128d start = e;
      LimiterGroup g;
      Prepare(f, left, right, i, e, g);
      if (!Finish(f, g, left, right, i)) {
        _mm_storeu_pd(envelopes, start);
        return i;
      }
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
