// ZLimiterPairSimd.h
//
// The one body of the limiter pair's copies (ZLimiterPair.h), compiled once per
// instruction set (ZLimiterPair_sse2.cpp, ZLimiterPair_avx2.cpp). The whole-chunk loops
// (below) hold a row of eight lanes in one 256-bit vector in the AVX2 copy and in two
// 128-bit ones in the SSE2 copy; everything else works on 128-bit vectors, the AVX2 copy
// with the three-operand forms and fused multiply-adds.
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
  ZSIMD_INLINE explicit PeakFollowerMaps(const ZLimiterPairRelease& k) {
    r1 = _mm_set1_ps(k.groupPowers[0]);
    r2 = _mm_set1_ps(k.groupPowers[1]);
    r3 = _mm_set1_ps(k.groupPowers[2]);
    r4 = _mm_set1_ps(k.groupPowers[3]);
    attackShare = _mm_set1_ps(k.attackShare);
    r4Double = _mm_set1_pd(k.groupSpan);
    r8Double = _mm_set1_pd(k.groupSpans);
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

// The whole-chunk loops. A chunk of kChunk frames is four segments of kSegment frames
// per channel, one lane each, in rows of eight lanes (segments 0 .. 3 of the left
// channel, then those of the right): one 256-bit vector in the AVX2 copy, two 128-bit
// ones in the SSE2 copy, so each sample step is one vector operation for all eight
// segments of a chunk.
//
// Within a segment that starts from the envelope e, with B[k] = R B[k-1] + (1 - R) a[k]
// (B[-1] = 0) and U[k] = B[k] R^-(k+1), the sum of (1 - R) a[j] R^-(j+1) over j <= k,
// the envelope after sample k is
//   e[k] = R^(k+1) (U[k] + max(e, M[k])),  M[k] = max over j <= k of a[j] R^-(j+1) - U[j],
// since each sample j that takes the envelope to a[j] starts a chain R^(k-j) a[j] plus
// the shares of the samples after it, R^(k+1) (U[k] - U[j]). Unlike a float chain of
// max(a, R e + (1 - R) a), whose roundings all fall the same way while the level holds
// (about half an ulp per sample), M is a running maximum with no rounding of its own and
// U a sum of positive terms. U, M and the envelopes are kept in units of the ceiling, so
// a sample is limited by one division by max(1, e): exactly itself while the envelope is
// below the ceiling.
//
// Pass 1 forms U and M (into a scratch when limiting) and checks them finite. The
// segments' maps e -> B + R^L max(e, M) (L = kSegment, B = R^L U at the end) compose as
// B' = B2 + R^L B1, M' = max(M1, (M2 - B1) R^-L1) (L1 the frames the first spans), so
// each segment start is one step in double from the chunk's start. Pass 2 forms every
// envelope and writes the limited samples back; the quiet follow needs none of it, only
// the chunk's map. R^-k stays below 4^(kSegment + 1) for the releases these loops take.
//
// The loops go eight rows at a time and are written for few instructions (their count
// is what bounds them): table rows as operands, whole vectors loaded and stored.
constexpr int32_t kSegment = ZLimiterPairRelease::kSegment;
constexpr int32_t kChunk = 4 * kSegment;

#if defined(__AVX2__) && defined(__FMA__)
using Row = __m256;
ZSIMD_INLINE Row RowSet(float x) { return _mm256_set1_ps(x); }
ZSIMD_INLINE Row RowLoad(const float* p) { return _mm256_loadu_ps(p); }
ZSIMD_INLINE Row RowAbs(Row a) { return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))); }
ZSIMD_INLINE Row RowMax(Row a, Row b) { return _mm256_max_ps(a, b); }
ZSIMD_INLINE Row RowAdd(Row a, Row b) { return _mm256_add_ps(a, b); }
ZSIMD_INLINE Row RowMul(Row a, Row b) { return _mm256_mul_ps(a, b); }
ZSIMD_INLINE Row RowMulAdd(Row a, Row b, Row c) { return _mm256_fmadd_ps(a, b, c); }
ZSIMD_INLINE Row RowMulSub(Row a, Row b, Row c) { return _mm256_fmsub_ps(a, b, c); }
// Every lane of a below that of b (so no NaN).
ZSIMD_INLINE bool RowBelow(Row a, Row b) { return _mm256_movemask_ps(_mm256_cmp_ps(a, b, _CMP_LT_OQ)) == 0xFF; }
ZSIMD_INLINE __m128 RowLeft(Row a) { return _mm256_castps256_ps128(a); }
ZSIMD_INLINE __m128 RowRight(Row a) { return _mm256_extractf128_ps(a, 1); }
ZSIMD_INLINE Row RowOf(__m128 left, __m128 right) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(left), right, 1);
}
// Lane k of v[s] to lane s of v[k], in either half.
ZSIMD_INLINE void Transpose(Row v[4]) {
  const Row t0 = _mm256_unpacklo_ps(v[0], v[1]), t1 = _mm256_unpacklo_ps(v[2], v[3]);
  const Row t2 = _mm256_unpackhi_ps(v[0], v[1]), t3 = _mm256_unpackhi_ps(v[2], v[3]);
  v[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
  v[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
  v[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
  v[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
}
// Rows k = 0 .. 7 of the frames from l and r on: lane s of row k holds frame s kSegment + k
// of the left channel, lane 4 + s that of the right.
ZSIMD_INLINE void LoadRows(const float* l, const float* r, Row rows[8]) {
  for (int s = 0; s < 4; ++s) {
    const Row left = _mm256_loadu_ps(l + s * kSegment);
    rows[s] = _mm256_insertf128_ps(left, _mm_loadu_ps(r + s * kSegment), 1);
    rows[4 + s] = _mm256_permute2f128_ps(left, _mm256_loadu_ps(r + s * kSegment), 0x31);
  }
  Transpose(rows);
  Transpose(rows + 4);
}
// Divides the frames that LoadRows reads from l and r by the rows d (which it overwrites).
ZSIMD_INLINE void DivideRows(Row d[8], float* l, float* r) {
  Transpose(d);
  Transpose(d + 4);
  for (int s = 0; s < 4; ++s) {
    float* const at[2] = {l + s * kSegment, r + s * kSegment};
    _mm256_storeu_ps(at[0], _mm256_div_ps(_mm256_loadu_ps(at[0]), _mm256_permute2f128_ps(d[s], d[4 + s], 0x20)));
    _mm256_storeu_ps(at[1], _mm256_div_ps(_mm256_loadu_ps(at[1]), _mm256_permute2f128_ps(d[s], d[4 + s], 0x31)));
  }
}
#else
struct Row {
  __m128 left, right;
};
ZSIMD_INLINE Row RowSet(float x) { return {_mm_set1_ps(x), _mm_set1_ps(x)}; }
ZSIMD_INLINE Row RowLoad(const float* p) { return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)}; }
ZSIMD_INLINE Row RowAbs(Row a) {
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  return {_mm_and_ps(a.left, magnitude), _mm_and_ps(a.right, magnitude)};
}
ZSIMD_INLINE Row RowMax(Row a, Row b) { return {_mm_max_ps(a.left, b.left), _mm_max_ps(a.right, b.right)}; }
ZSIMD_INLINE Row RowAdd(Row a, Row b) { return {_mm_add_ps(a.left, b.left), _mm_add_ps(a.right, b.right)}; }
ZSIMD_INLINE Row RowMul(Row a, Row b) { return {_mm_mul_ps(a.left, b.left), _mm_mul_ps(a.right, b.right)}; }
ZSIMD_INLINE Row RowMulAdd(Row a, Row b, Row c) {
  return {MulAdd(a.left, b.left, c.left), MulAdd(a.right, b.right, c.right)};
}
ZSIMD_INLINE Row RowMulSub(Row a, Row b, Row c) {
  return {MulSub(a.left, b.left, c.left), MulSub(a.right, b.right, c.right)};
}
ZSIMD_INLINE bool RowBelow(Row a, Row b) {
  return _mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(a.left, b.left), _mm_cmplt_ps(a.right, b.right))) == 0xF;
}
ZSIMD_INLINE __m128 RowLeft(Row a) { return a.left; }
ZSIMD_INLINE __m128 RowRight(Row a) { return a.right; }
ZSIMD_INLINE Row RowOf(__m128 left, __m128 right) { return {left, right}; }
// The four vectors from p on, kSegment apart, transposed.
ZSIMD_INLINE void LoadTransposed(const float* p, __m128& v0, __m128& v1, __m128& v2, __m128& v3) {
  v0 = _mm_loadu_ps(p), v1 = _mm_loadu_ps(p + kSegment), v2 = _mm_loadu_ps(p + 2 * kSegment);
  v3 = _mm_loadu_ps(p + 3 * kSegment);
  _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
}
ZSIMD_INLINE void LoadRows(const float* l, const float* r, Row rows[8]) {
  for (int h = 0; h < 8; h += 4) {
    LoadTransposed(l + h, rows[h].left, rows[h + 1].left, rows[h + 2].left, rows[h + 3].left);
    LoadTransposed(r + h, rows[h].right, rows[h + 1].right, rows[h + 2].right, rows[h + 3].right);
  }
}
ZSIMD_INLINE void DivideTransposed(float* p, __m128 v0, __m128 v1, __m128 v2, __m128 v3) {
  _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
  const __m128 v[4] = {v0, v1, v2, v3};
  for (int s = 0; s < 4; ++s) _mm_storeu_ps(p + s * kSegment, _mm_div_ps(_mm_loadu_ps(p + s * kSegment), v[s]));
}
ZSIMD_INLINE void DivideRows(Row d[8], float* l, float* r) {
  for (int h = 0; h < 8; h += 4) {
    DivideTransposed(l + h, d[h].left, d[h + 1].left, d[h + 2].left, d[h + 3].left);
    DivideTransposed(r + h, d[h].right, d[h + 1].right, d[h + 2].right, d[h + 3].right);
  }
}
#endif

struct ChunkMaps {
  Row U[kSegment], M[kSegment];
};

struct SegmentLimiter {
  const float (*powers)[8];    // R^(k+1) per row k
  const float (*inverses)[8];  // R^-(k+1) / ceiling
  const float (*weights)[8];   // (1 - R) R^-(k+1) / ceiling
  // R^(L (s + 1)) and R^-(L s) for s = 0 .. 3.
  __m128d spans[4], spanInverses[4];

  ZSIMD_INLINE explicit SegmentLimiter(const ZLimiterPairRelease& k)
      : powers(k.powers), inverses(k.inverses), weights(k.weights) {
    for (int s = 0; s < 4; ++s) {
      spans[s] = _mm_set1_pd(k.spans[s]);
      spanInverses[s] = _mm_set1_pd(k.spanInverses[s]);
    }
  }

  // Row k of a segment past its magnitudes a: U, then M from the U after the row.
  ZSIMD_INLINE void Step(Row a, int32_t k, Row& U, Row& M) const {
    U = RowMulAdd(a, RowLoad(weights[k]), U);
    M = RowMax(M, RowMulSub(a, RowLoad(inverses[k]), U));
  }

  // Pass 1 over the chunk at i: rows j .. j + 7, carrying U and M into the scratch.
  ZSIMD_INLINE void FoldRows(const float* left, const float* right, int32_t i, int32_t j, Row& U, Row& M,
                             ChunkMaps& m) const {
    Row a[8];
    LoadRows(left + i + j, right + i + j, a);
    for (int k = 0; k < 8; ++k) {
      Step(RowAbs(a[k]), j + k, U, M);
      m.U[j + k] = U;
      m.M[j + k] = M;
    }
  }

  // False when a lane's U or M is an infinity or NaN: every sample adds to U, so an
  // infinity or NaN stays in it; M overflows for samples near the largest float.
  ZSIMD_INLINE static bool Finite(Row U, Row M) {
    const Row infinity = RowSet(INFINITY);
    return RowBelow(U, infinity) && RowBelow(M, infinity);
  }

  ZSIMD_INLINE bool Fold(const float* left, const float* right, int32_t i, ChunkMaps& m) const {
    Row U = RowSet(0.0f), M = RowSet(0.0f);
    for (int32_t j = 0; j < kSegment; j += 8) FoldRows(left, right, i, j, U, M, m);
    return Finite(U, M);
  }

  // Pass 1 over the chunks at i and i + kChunk side by side (each sum is a chain of one
  // multiply-add a row); whether each is finite.
  ZSIMD_INLINE void FoldTwo(const float* left, const float* right, int32_t i, ChunkMaps& first, ChunkMaps& second,
                            bool& firstFinite, bool& secondFinite) const {
    Row U[2] = {RowSet(0.0f), RowSet(0.0f)}, M[2] = {RowSet(0.0f), RowSet(0.0f)};
    for (int32_t j = 0; j < kSegment; j += 8) {
      FoldRows(left, right, i, j, U[0], M[0], first);
      FoldRows(left, right, i + kChunk, j, U[1], M[1], second);
    }
    firstFinite = Finite(U[0], M[0]);
    secondFinite = Finite(U[1], M[1]);
  }

  // Pass 1 over the chunks at i and on, side by side (their sums are chains, one multiply-
  // add a row), for the quiet follow: U and M at their ends only. False when a sample is
  // at kLimiterPairQuiet or above, or an infinity or NaN (which U carries).
  template <int kChunks>
  ZSIMD_INLINE bool FoldQuiet(const float* left, const float* right, int32_t i, Row U[kChunks], Row M[kChunks]) const {
    Row peak = RowSet(0.0f);
    for (int c = 0; c < kChunks; ++c) U[c] = M[c] = peak;
    for (int32_t j = 0; j < kSegment; j += 8)
      for (int c = 0; c < kChunks; ++c) {
        Row a[8];
        LoadRows(left + i + c * kChunk + j, right + i + c * kChunk + j, a);
        for (int k = 0; k < 8; ++k) {
          a[k] = RowAbs(a[k]);
          peak = RowMax(peak, a[k]);
          Step(a[k], j + k, U[c], M[c]);
        }
      }
    bool finite = true;
    for (int c = 0; c < kChunks; ++c) finite = finite && RowBelow(U[c], RowSet(INFINITY));
    return RowBelow(peak, RowSet(float(kLimiterPairQuiet))) && finite;
  }

  // From U and M at the end of a chunk's segments: e (in units of the ceiling) moves to
  // the end of the chunk, and the result holds the envelopes at the segment starts.
  ZSIMD_INLINE Row Link(Row Uend, Row Mend, __m128d& e) const {
    // The segments' maps as (left, right) pairs.
    const __m128 U = RowLeft(Uend), UR = RowRight(Uend), M = RowLeft(Mend), MR = RowRight(Mend);
    const __m128 Ulo = _mm_unpacklo_ps(U, UR), Uhi = _mm_unpackhi_ps(U, UR);
    const __m128 Mlo = _mm_unpacklo_ps(M, MR), Mhi = _mm_unpackhi_ps(M, MR);
    const __m128d Bs[4] = {_mm_mul_pd(spans[0], _mm_cvtps_pd(Ulo)),
                           _mm_mul_pd(spans[0], _mm_cvtps_pd(_mm_movehl_ps(Ulo, Ulo))),
                           _mm_mul_pd(spans[0], _mm_cvtps_pd(Uhi)),
                           _mm_mul_pd(spans[0], _mm_cvtps_pd(_mm_movehl_ps(Uhi, Uhi)))};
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
    return RowOf(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  ZSIMD_INLINE Row Link(const ChunkMaps& m, __m128d& e) const { return Link(m.U[kSegment - 1], m.M[kSegment - 1], e); }

  // Pass 2 over the chunk at i, rows j .. j + 7: each sample divided by max(1, envelope).
  ZSIMD_INLINE void ApplyRows(const ChunkMaps& m, Row start, float* left, float* right, int32_t i, int32_t j) const {
    const Row one = RowSet(1.0f);
    Row d[8];
    for (int k = 0; k < 8; ++k)
      d[k] = RowMax(one, RowMul(RowLoad(powers[j + k]), RowAdd(m.U[j + k], RowMax(start, m.M[j + k]))));
    DivideRows(d, left + i + j, right + i + j);
  }

  ZSIMD_INLINE void Apply(const ChunkMaps& m, Row start, float* left, float* right, int32_t i) const {
    for (int32_t j = 0; j < kSegment; j += 8) ApplyRows(m, start, left, right, i, j);
  }

  // Pass 2 over the chunk at i and pass 1 over the chunk at ahead side by side, so the
  // sums of the one overlap the divisions of the other.
  ZSIMD_INLINE bool ApplyAndFold(const ChunkMaps& m, Row start, float* left, float* right, int32_t i, int32_t ahead,
                                 ChunkMaps& next) const {
    Row U = RowSet(0.0f), M = RowSet(0.0f);
    for (int32_t j = 0; j < kSegment; j += 8) {
      FoldRows(left, right, ahead, j, U, M, next);
      ApplyRows(m, start, left, right, i, j);
    }
    return Finite(U, M);
  }
};

} // namespace

int32_t ZSIMD_COPY(LimiterPairFollowQuiet)(const float* left, const float* right, int32_t frames,
                                           const ZLimiterPairRelease& coefficients, double* envelopes) {
  const double release = coefficients.release;
  __m128d e = _mm_loadu_pd(envelopes);
  int32_t i = 0;
  if (frames >= kChunk && release >= kLimiterPairChunkRelease) {
    const SegmentLimiter segments(coefficients);
    __m128d scaled = _mm_mul_pd(e, _mm_set1_pd(1.0 / kLimiterPairCeiling));
    Row U[2], M[2];
    bool quiet = true;
    for (; i + 2 * kChunk <= frames; i += 2 * kChunk) {
      quiet = segments.FoldQuiet<2>(left, right, i, U, M);
      if (!quiet) break;
      segments.Link(U[0], M[0], scaled);
      segments.Link(U[1], M[1], scaled);
    }
    if (quiet && i + kChunk <= frames && segments.FoldQuiet<1>(left, right, i, U, M)) {
      segments.Link(U[0], M[0], scaled);
      i += kChunk;
    }
    if (i > 0) e = _mm_mul_pd(scaled, _mm_set1_pd(kLimiterPairCeiling));
  }
  // Groups of eight: the block's rest after the last whole chunk, from a chunk that holds
  // a loud sample on.
  const PeakFollowerMaps f(coefficients);
  const __m128 quiet = _mm_set1_ps(float(kLimiterPairQuiet));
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

int32_t ZSIMD_COPY(LimiterPairLimit)(float* left, float* right, int32_t frames, const ZLimiterPairRelease& coefficients,
                                     double* envelopes) {
  const double release = coefficients.release;
  const PeakFollowerMaps f(coefficients);
  const SegmentLimiter segments(coefficients);
  __m128d e = _mm_loadu_pd(envelopes);
  int32_t i = 0;
  while (i + 8 <= frames) {
    if (i + kChunk <= frames && release >= kLimiterPairChunkRelease) {
      // The envelopes in units of the ceiling while whole chunks go.
      __m128d scaled = _mm_mul_pd(e, _mm_set1_pd(1.0 / kLimiterPairCeiling));
      // Three chunks in flight: the one at i being limited, the next one folded and linked
      // (so that the latency of the link hides behind the limiting), the one after that
      // being folded.
      ChunkMaps maps[3];
      ChunkMaps *current = &maps[0], *next = &maps[1], *third = &maps[2];
      bool ready, nextReady = false;
      if (i + 2 * kChunk <= frames) segments.FoldTwo(left, right, i, *current, *next, ready, nextReady);
      else ready = segments.Fold(left, right, i, *current);
      if (ready) {
        Row start = segments.Link(*current, scaled);
        for (;;) {
          Row nextStart = start;
          if (nextReady) nextStart = segments.Link(*next, scaled);
          bool thirdReady = nextReady && i + 3 * kChunk <= frames;
          if (thirdReady) thirdReady = segments.ApplyAndFold(*current, start, left, right, i, i + 2 * kChunk, *third);
          else segments.Apply(*current, start, left, right, i);
          i += kChunk;
          if (!nextReady) break;
          ChunkMaps* const done = current;
          current = next;
          next = third;
          third = done;
          start = nextStart;
          nextReady = thirdReady;
        }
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
