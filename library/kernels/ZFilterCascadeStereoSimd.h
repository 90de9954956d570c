// ZFilterCascadeStereoSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of ZFilterCascadeStereo.h. A chunk
// passes from group to group of stages through two stack buffers (left and right
// interleaved), so a group whose stretch needs the limit is redone from its own input by
// the reference step.
// SSE2: groups of four stages run sample by sample, lane 0 the left channel,
// lane 1 the right, every output history in a register; each output is
// y = a1 y1 + (b0 x + (b1 x1 + b2 x2 + a2 y2)), so only the last step waits for the
// stage's own last output.
// AVX2 and AVX-512: groups of stages as a wave, each stage one sample behind the one
// before: up to eight stages through one to four 4-lane vectors (StereoHalfWave, AVX2)
// or one or two 8-lane vectors (StereoWave, AVX-512).
#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZBiquadStep.h"
#include "library/kernels/ZFilterCascadeStereo.h"

#include <cstring>

using namespace zbiquad;

namespace ZSIMD_NAMESPACE {
namespace {

constexpr int kStereoChunk = 128;
#if defined(ZSIMD_SSE2)
constexpr int kStereoGroup = 4;
#else
constexpr int kStereoGroup = 8;
#endif

#if defined(ZSIMD_SSE2)
ZSIMD_INLINE __m128d MulAdd2(__m128d a, __m128d b, __m128d c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
#else
ZSIMD_INLINE __m128d MulAdd2(__m128d a, __m128d b, __m128d c) { return _mm_fmadd_pd(a, b, c); }
#endif

ZSIMD_INLINE __m128d Both(const BiquadState& l, const BiquadState& r, double BiquadState::*field) {
  return _mm_set_pd(r.*field, l.*field);
}
ZSIMD_INLINE double Low(__m128d v) { return _mm_cvtsd_f64(v); }
ZSIMD_INLINE double High(__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

struct StereoWeights {
  __m128d b0, a1, b1, a2, b2;
};

// A stage's inputs are its predecessor's outputs in both channels' histories.
bool Chained(BiquadState* const* left, BiquadState* const* right, int stageCount) {
  for (int s = 1; s < stageCount; ++s) {
    if (left[s]->x1 != left[s - 1]->y1 || left[s]->x2 != left[s - 1]->y2) return false;
    if (right[s]->x1 != right[s - 1]->y1 || right[s]->x2 != right[s - 1]->y2) return false;
  }
  return true;
}

#if defined(ZSIMD_SSE2)
// Stages first .. first + G - 1 over n interleaved samples from src to dst. False, with
// the histories untouched, when an output left the limit or turned NaN.
template <int G>
bool StereoGroup(ZBiquadFilter* const* stages, BiquadState* const* left, BiquadState* const* right, int first,
                 const double* src, double* dst, int n) {
  StereoWeights w[G];
  __m128d y1[G], y2[G];
#pragma GCC unroll 8
  for (int k = 0; k < G; ++k) {
    const ZBiquadFilter& f = *stages[first + k];
    w[k] = {_mm_set1_pd(f.B0), _mm_set1_pd(f.C1), _mm_set1_pd(f.B1), _mm_set1_pd(f.C2), _mm_set1_pd(f.B2)};
    y1[k] = Both(*left[first + k], *right[first + k], &BiquadState::y1);
    y2[k] = Both(*left[first + k], *right[first + k], &BiquadState::y2);
  }
  __m128d x1 = Both(*left[first], *right[first], &BiquadState::x1);
  __m128d x2 = Both(*left[first], *right[first], &BiquadState::x2);
  __m128d high = _mm_setzero_pd(), low = _mm_setzero_pd();
  for (int i = 0; i < n; ++i) {
    const __m128d x = _mm_load_pd(src + 2 * i);
    __m128d v = x, in1 = x1, in2 = x2;
#pragma GCC unroll 8
    for (int k = 0; k < G; ++k) {
      const __m128d o1 = y1[k], o2 = y2[k];
      const __m128d early = MulAdd2(w[k].b2, in2, MulAdd2(w[k].b1, in1, _mm_mul_pd(w[k].a2, o2)));
      const __m128d y = MulAdd2(w[k].a1, o1, MulAdd2(w[k].b0, v, early));
      y2[k] = o1;
      y1[k] = y;
      in1 = o1;
      in2 = o2;
      v = y;
    }
    _mm_store_pd(dst + 2 * i, v);
    // The sample's extremes as a tree, so the running ones wait for one step per sample.
    __m128d most[G], least[G];
#pragma GCC unroll 8
    for (int k = 0; k < G; ++k) most[k] = least[k] = y1[k];
#pragma GCC unroll 8
    for (int span = 1; span < G; span *= 2) {
#pragma GCC unroll 8
      for (int k = 0; k + span < G; k += 2 * span) {
        most[k] = _mm_max_pd(most[k], most[k + span]);
        least[k] = _mm_min_pd(least[k], least[k + span]);
      }
    }
    high = _mm_max_pd(high, most[0]);
    low = _mm_min_pd(low, least[0]);
    x2 = x1;
    x1 = x;
  }
  // A NaN output stays in its stage's history (every later output multiplies it).
  __m128d bad = _mm_or_pd(_mm_cmpgt_pd(high, _mm_set1_pd(kSectionLimit)),
                          _mm_cmplt_pd(low, _mm_set1_pd(-kSectionLimit)));
#pragma GCC unroll 8
  for (int k = 0; k < G; ++k) bad = _mm_or_pd(bad, _mm_cmpunord_pd(y1[k], y2[k]));
  if (_mm_movemask_pd(bad) != 0) return false;
#pragma GCC unroll 8
  for (int k = 0; k < G; ++k) {
    BiquadState& l = *left[first + k];
    BiquadState& r = *right[first + k];
    l.y1 = Low(y1[k]), l.y2 = Low(y2[k]), r.y1 = High(y1[k]), r.y2 = High(y2[k]);
    const __m128d p1 = k == 0 ? x1 : y1[k > 0 ? k - 1 : 0], p2 = k == 0 ? x2 : y2[k > 0 ? k - 1 : 0];
    l.x1 = Low(p1), l.x2 = Low(p2), r.x1 = High(p1), r.x2 = High(p2);
  }
  return true;
}
#endif

// The same stretch by the reference step, channel by channel.
void StereoGroupReference(ZBiquadFilter* const* stages, BiquadState* const* left, BiquadState* const* right,
                          int first, int g, const double* src, double* dst, int n) {
  BiquadState* const* histories[2] = {left, right};
  for (int c = 0; c < 2; ++c) {
    for (int k = 0; k < g; ++k) {
      const Coefficients w = Coefficients::Of(*stages[first + k]);
      History h = History::Of(*histories[c][first + k]);
      const double* from = k == 0 ? src : dst;
      for (int i = 0; i < n; ++i) dst[2 * i + c] = w.Step(h, from[2 * i + c]);
      h.Store(*histories[c][first + k]);
    }
  }
}

#if !defined(ZSIMD_SSE2)
// The wave forms' lane tables: stage j of a group sits in vector j / kPerVector, the left
// channel in lane 2 (j % kPerVector) and the right one in the lane after; the stages from
// g on pass their input through (weights 1, 0, 0, 0, 0, zero histories).
template <int W, int kPerVector>
void PackStereoStages(ZBiquadFilter* const* stages, BiquadState* const* left, BiquadState* const* right, int first,
                      int g, double (*weights)[5][2 * kPerVector], double (*histories)[4][2 * kPerVector]) {
  for (int j = 0; j < W * kPerVector; ++j) {
    const bool real = j < g;
    const ZBiquadFilter* f = real ? stages[first + j] : nullptr;
    const double c[5] = {real ? f->B0 : 1.0, real ? f->C1 : 0.0, real ? f->B1 : 0.0, real ? f->C2 : 0.0,
                         real ? f->B2 : 0.0};
    const int r = j / kPerVector, lane = 2 * (j % kPerVector);
    for (int k = 0; k < 5; ++k) weights[r][k][lane] = weights[r][k][lane + 1] = c[k];
    const BiquadState zero{};
    const BiquadState& l = real ? *left[first + j] : zero;
    const BiquadState& q = real ? *right[first + j] : zero;
    histories[r][0][lane] = l.y1, histories[r][0][lane + 1] = q.y1;
    histories[r][1][lane] = l.y2, histories[r][1][lane + 1] = q.y2;
    histories[r][2][lane] = l.x1, histories[r][2][lane + 1] = q.x1;
    histories[r][3][lane] = l.x2, histories[r][3][lane + 1] = q.x2;
  }
}

// The histories of the group's g real stages back from the lane tables.
template <int kPerVector>
void UnpackStereoStages(BiquadState* const* left, BiquadState* const* right, int first, int g,
                        const double (*histories)[4][2 * kPerVector]) {
  for (int j = 0; j < g; ++j) {
    BiquadState& l = *left[first + j];
    BiquadState& q = *right[first + j];
    const int r = j / kPerVector, lane = 2 * (j % kPerVector);
    l.y1 = histories[r][0][lane], q.y1 = histories[r][0][lane + 1];
    l.y2 = histories[r][1][lane], q.y2 = histories[r][1][lane + 1];
    l.x1 = histories[r][2][lane], q.x1 = histories[r][2][lane + 1];
    l.x2 = histories[r][3][lane], q.x2 = histories[r][3][lane + 1];
  }
}
#endif

#if defined(ZSIMD_AVX512) || defined(ZSIMD_AVX512_EMULATED)

// Eight doubles and an 8-bit lane mask: the AVX-512 vector, or (test builds) two 4-lane
// halves whose every operation gives what the 512-bit instruction gives.
struct W8 {
#if defined(ZSIMD_AVX512)
  using D = __m512d;
  static ZSIMD_INLINE D Load(const double* p) { return _mm512_load_pd(p); }
  static ZSIMD_INLINE void Store(double* p, D v) { _mm512_store_pd(p, v); }
  static ZSIMD_INLINE D Zero() { return _mm512_setzero_pd(); }
  // The two doubles of c in lanes 0 and 1 (the rest unused).
  static ZSIMD_INLINE D FromTwo(__m128d c) { return _mm512_castpd128_pd512(c); }
  static ZSIMD_INLINE D Mul(D a, D b) { return _mm512_mul_pd(a, b); }
  static ZSIMD_INLINE D Fma(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
  static ZSIMD_INLINE D Max(D a, D b) { return _mm512_max_pd(a, b); }
  static ZSIMD_INLINE D Min(D a, D b) { return _mm512_min_pd(a, b); }
  // now in the lanes of m, old elsewhere.
  static ZSIMD_INLINE D Keep(uint8_t m, D old, D now) { return _mm512_mask_mov_pd(old, __mmask8(m), now); }
  // a moved up two lanes, lanes 0 and 1 from lanes 0 and 1 of x (UpFromLow) or 6 and 7 of
  // x (UpFromTop).
  static ZSIMD_INLINE D UpFromLow(D a, D x) { return _mm512_permutex2var_pd(a, _mm512_set_epi64(5, 4, 3, 2, 1, 0, 9, 8), x); }
  static ZSIMD_INLINE D UpFromTop(D a, D x) {
    return _mm512_permutex2var_pd(a, _mm512_set_epi64(5, 4, 3, 2, 1, 0, 15, 14), x);
  }
  // Lanes 6 and 7.
  static ZSIMD_INLINE __m128d Top(D v) { return _mm512_extractf64x2_pd(v, 3); }
  static ZSIMD_INLINE uint8_t Above(D a, double limit) { return _mm512_cmp_pd_mask(a, _mm512_set1_pd(limit), _CMP_GT_OQ); }
  static ZSIMD_INLINE uint8_t Below(D a, double limit) { return _mm512_cmp_pd_mask(a, _mm512_set1_pd(limit), _CMP_LT_OQ); }
  static ZSIMD_INLINE uint8_t Unordered(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_UNORD_Q); }
#else
  struct D {
    __m256d lo, hi;
  };
  static ZSIMD_INLINE D Load(const double* p) { return {_mm256_load_pd(p), _mm256_load_pd(p + 4)}; }
  static ZSIMD_INLINE void Store(double* p, D v) { _mm256_store_pd(p, v.lo), _mm256_store_pd(p + 4, v.hi); }
  static ZSIMD_INLINE D Zero() { return {_mm256_setzero_pd(), _mm256_setzero_pd()}; }
  static ZSIMD_INLINE D FromTwo(__m128d c) { return {_mm256_insertf128_pd(_mm256_setzero_pd(), c, 0), _mm256_setzero_pd()}; }
  static ZSIMD_INLINE D Mul(D a, D b) { return {_mm256_mul_pd(a.lo, b.lo), _mm256_mul_pd(a.hi, b.hi)}; }
  static ZSIMD_INLINE D Fma(D a, D b, D c) { return {_mm256_fmadd_pd(a.lo, b.lo, c.lo), _mm256_fmadd_pd(a.hi, b.hi, c.hi)}; }
  static ZSIMD_INLINE D Max(D a, D b) { return {_mm256_max_pd(a.lo, b.lo), _mm256_max_pd(a.hi, b.hi)}; }
  static ZSIMD_INLINE D Min(D a, D b) { return {_mm256_min_pd(a.lo, b.lo), _mm256_min_pd(a.hi, b.hi)}; }
  static ZSIMD_INLINE __m256d Lanes(unsigned m) {
    return _mm256_castsi256_pd(_mm256_setr_epi64x(-int64_t(m & 1), -int64_t((m >> 1) & 1), -int64_t((m >> 2) & 1),
                                                  -int64_t((m >> 3) & 1)));
  }
  static ZSIMD_INLINE D Keep(uint8_t m, D old, D now) {
    return {_mm256_blendv_pd(old.lo, now.lo, Lanes(m)), _mm256_blendv_pd(old.hi, now.hi, Lanes(unsigned(m) >> 4))};
  }
  static ZSIMD_INLINE D Up(D a, __m128d in) {
    return {_mm256_insertf128_pd(_mm256_castpd128_pd256(in), _mm256_castpd256_pd128(a.lo), 1),
            _mm256_permute2f128_pd(a.lo, a.hi, 0x21)};
  }
  static ZSIMD_INLINE D UpFromLow(D a, D x) { return Up(a, _mm256_castpd256_pd128(x.lo)); }
  static ZSIMD_INLINE D UpFromTop(D a, D x) { return Up(a, Top(x)); }
  static ZSIMD_INLINE __m128d Top(D v) { return _mm256_extractf128_pd(v.hi, 1); }
  static ZSIMD_INLINE uint8_t Bits(__m256d lo, __m256d hi) {
    return uint8_t(_mm256_movemask_pd(lo) | (_mm256_movemask_pd(hi) << 4));
  }
  static ZSIMD_INLINE uint8_t Above(D a, double limit) {
    const __m256d l = _mm256_set1_pd(limit);
    return Bits(_mm256_cmp_pd(a.lo, l, _CMP_GT_OQ), _mm256_cmp_pd(a.hi, l, _CMP_GT_OQ));
  }
  static ZSIMD_INLINE uint8_t Below(D a, double limit) {
    const __m256d l = _mm256_set1_pd(limit);
    return Bits(_mm256_cmp_pd(a.lo, l, _CMP_LT_OQ), _mm256_cmp_pd(a.hi, l, _CMP_LT_OQ));
  }
  static ZSIMD_INLINE uint8_t Unordered(D a, D b) {
    return Bits(_mm256_cmp_pd(a.lo, b.lo, _CMP_UNORD_Q), _mm256_cmp_pd(a.hi, b.hi, _CMP_UNORD_Q));
  }
#endif
};

// The stages of a group four to a vector (W vectors), stage j in lanes 2j (left) and
// 2j + 1 (right) of its vector, each stage one sample behind its predecessor: step i runs
// sample i - j in stage j and moves every stage's output one stage up. A group of fewer
// stages is filled with pass-through stages (y = x exactly). Per step each vector waits
// for its a1 product or its lane move, then one product: P = b0 V + (a1 P1 + early); the
// vectors' chains run side by side.
template <int W, bool kEdge>
ZSIMD_INLINE void WaveStep(const W8::D (*w)[5], W8::D* p1, W8::D* p2, W8::D* v1, W8::D* v2, W8::D& high, W8::D& low,
                           W8::D x, const uint8_t* active) {
  W8::D v[W];
  v[0] = W8::UpFromLow(p1[0], x);
#pragma GCC unroll 2
  for (int r = 1; r < W; ++r) v[r] = W8::UpFromTop(p1[r], p1[r - 1]);
#pragma GCC unroll 2
  for (int r = 0; r < W; ++r) {
    // The last inputs arrive one lane move after the last outputs: their product goes last.
    const W8::D early = W8::Fma(w[r][2], v1[r], W8::Fma(w[r][3], p2[r], W8::Mul(w[r][4], v2[r])));
    const W8::D p = W8::Fma(w[r][0], v[r], W8::Fma(w[r][1], p1[r], early));
    if constexpr (kEdge) {
      p2[r] = W8::Keep(active[r], p2[r], p1[r]);
      p1[r] = W8::Keep(active[r], p1[r], p);
      v2[r] = W8::Keep(active[r], v2[r], v1[r]);
      v1[r] = W8::Keep(active[r], v1[r], v[r]);
    } else {
      p2[r] = p1[r];
      p1[r] = p;
      v2[r] = v1[r];
      v1[r] = v[r];
    }
    high = W8::Max(high, p1[r]);
    low = W8::Min(low, p1[r]);
  }
}

template <int W>
bool StereoWave(ZBiquadFilter* const* stages, BiquadState* const* left, BiquadState* const* right, int first, int g,
                const double* src, double* dst, int n) {
  constexpr int kLanes = 4 * W;
  alignas(64) double weights[W][5][8], histories[W][4][8];
  PackStereoStages<W, 4>(stages, left, right, first, g, weights, histories);
  W8::D w[W][5], p1[W], p2[W], v1[W], v2[W];
  for (int r = 0; r < W; ++r) {
    for (int k = 0; k < 5; ++k) w[r][k] = W8::Load(weights[r][k]);
    p1[r] = W8::Load(histories[r][0]);
    p2[r] = W8::Load(histories[r][1]);
    v1[r] = W8::Load(histories[r][2]);
    v2[r] = W8::Load(histories[r][3]);
  }
  W8::D high = W8::Zero(), low = W8::Zero();
  constexpr int kDelay = kLanes - 1;
  const int steps = n + kDelay;
  for (int i = 0; i < steps; ++i) {
    const W8::D x = W8::FromTwo(i < n ? _mm_load_pd(src + 2 * i) : _mm_setzero_pd());
    if (i >= kDelay && i < n) {
      WaveStep<W, false>(w, p1, p2, v1, v2, high, low, x, nullptr);
    } else {
      // Stage j runs samples 0 .. n - 1 at steps j .. j + n - 1.
      uint8_t active[W] = {};
      for (int j = 0; j < kLanes; ++j)
        if (i - j >= 0 && i - j < n) active[j / 4] = uint8_t(active[j / 4] | (3u << (2 * (j % 4))));
      WaveStep<W, true>(w, p1, p2, v1, v2, high, low, x, active);
    }
    if (i >= kDelay) _mm_store_pd(dst + 2 * (i - kDelay), W8::Top(p1[W - 1]));
  }
  uint8_t bad = uint8_t(W8::Above(high, kSectionLimit) | W8::Below(low, -kSectionLimit));
  for (int r = 0; r < W; ++r) bad = uint8_t(bad | W8::Unordered(p1[r], p2[r]));
  if (bad != 0) return false;
  for (int r = 0; r < W; ++r) {
    W8::Store(histories[r][0], p1[r]);
    W8::Store(histories[r][1], p2[r]);
    W8::Store(histories[r][2], v1[r]);
    W8::Store(histories[r][3], v2[r]);
  }
  UnpackStereoStages<4>(left, right, first, g, histories);
  return true;
}

#elif defined(ZSIMD_AVX2)

// The AVX2 form of the wave: two stages to a 4-lane vector (stage 2r + h in lanes 2h and
// 2h + 1 of vector r), the lane move a swap of 128-bit halves, inactive lanes kept by
// blends at the edges of the stretch.
template <int W, bool kEdge>
ZSIMD_INLINE void HalfWaveStep(const __m256d (*w)[5], __m256d* p1, __m256d* p2, __m256d* v1, __m256d* v2,
                               __m256d& high, __m256d& low, __m256d x, const __m256d* active) {
  __m256d v[W];
  v[0] = _mm256_permute2f128_pd(x, p1[0], 0x20);
#pragma GCC unroll 4
  for (int r = 1; r < W; ++r) v[r] = _mm256_permute2f128_pd(p1[r - 1], p1[r], 0x21);
#pragma GCC unroll 4
  for (int r = 0; r < W; ++r) {
    const __m256d early =
        _mm256_fmadd_pd(w[r][2], v1[r], _mm256_fmadd_pd(w[r][3], p2[r], _mm256_mul_pd(w[r][4], v2[r])));
    const __m256d p = _mm256_fmadd_pd(w[r][0], v[r], _mm256_fmadd_pd(w[r][1], p1[r], early));
    if constexpr (kEdge) {
      p2[r] = _mm256_blendv_pd(p2[r], p1[r], active[r]);
      p1[r] = _mm256_blendv_pd(p1[r], p, active[r]);
      v2[r] = _mm256_blendv_pd(v2[r], v1[r], active[r]);
      v1[r] = _mm256_blendv_pd(v1[r], v[r], active[r]);
    } else {
      p2[r] = p1[r];
      p1[r] = p;
      v2[r] = v1[r];
      v1[r] = v[r];
    }
    high = _mm256_max_pd(high, p1[r]);
    low = _mm256_min_pd(low, p1[r]);
  }
}

template <int W>
bool StereoHalfWave(ZBiquadFilter* const* stages, BiquadState* const* left, BiquadState* const* right, int first,
                    int g, const double* src, double* dst, int n) {
  constexpr int kStages = 2 * W;
  alignas(32) double weights[W][5][4], histories[W][4][4];
  PackStereoStages<W, 2>(stages, left, right, first, g, weights, histories);
  __m256d w[W][5], p1[W], p2[W], v1[W], v2[W];
  for (int r = 0; r < W; ++r) {
    for (int k = 0; k < 5; ++k) w[r][k] = _mm256_load_pd(weights[r][k]);
    p1[r] = _mm256_load_pd(histories[r][0]);
    p2[r] = _mm256_load_pd(histories[r][1]);
    v1[r] = _mm256_load_pd(histories[r][2]);
    v2[r] = _mm256_load_pd(histories[r][3]);
  }
  __m256d high = _mm256_setzero_pd(), low = _mm256_setzero_pd();
  constexpr int kDelay = kStages - 1;
  const int steps = n + kDelay;
  const __m256d lowHalf = _mm256_castsi256_pd(_mm256_set_epi64x(0, 0, -1, -1));
  const __m256d highHalf = _mm256_castsi256_pd(_mm256_set_epi64x(-1, -1, 0, 0));
  for (int i = 0; i < steps; ++i) {
    const __m256d x = _mm256_castpd128_pd256(i < n ? _mm_load_pd(src + 2 * i) : _mm_setzero_pd());
    if (i >= kDelay && i < n) {
      HalfWaveStep<W, false>(w, p1, p2, v1, v2, high, low, x, nullptr);
    } else {
      // Stage j runs samples 0 .. n - 1 at steps j .. j + n - 1.
      __m256d active[W];
      for (int r = 0; r < W; ++r) {
        active[r] = _mm256_setzero_pd();
        for (int h = 0; h < 2; ++h) {
          const int j = 2 * r + h;
          if (i - j >= 0 && i - j < n) active[r] = _mm256_or_pd(active[r], h == 0 ? lowHalf : highHalf);
        }
      }
      HalfWaveStep<W, true>(w, p1, p2, v1, v2, high, low, x, active);
    }
    if (i >= kDelay) _mm_store_pd(dst + 2 * (i - kDelay), _mm256_extractf128_pd(p1[W - 1], 1));
  }
  __m256d bad = _mm256_or_pd(_mm256_cmp_pd(high, _mm256_set1_pd(kSectionLimit), _CMP_GT_OQ),
                             _mm256_cmp_pd(low, _mm256_set1_pd(-kSectionLimit), _CMP_LT_OQ));
  for (int r = 0; r < W; ++r) bad = _mm256_or_pd(bad, _mm256_cmp_pd(p1[r], p2[r], _CMP_UNORD_Q));
  if (_mm256_movemask_pd(bad) != 0) return false;
  for (int r = 0; r < W; ++r) {
    _mm256_store_pd(histories[r][0], p1[r]);
    _mm256_store_pd(histories[r][1], p2[r]);
    _mm256_store_pd(histories[r][2], v1[r]);
    _mm256_store_pd(histories[r][3], v2[r]);
  }
  UnpackStereoStages<2>(left, right, first, g, histories);
  return true;
}

#endif

bool StereoGroupAny(int g, ZBiquadFilter* const* stages, BiquadState* const* left, BiquadState* const* right,
                    int first, const double* src, double* dst, int n) {
#if defined(ZSIMD_AVX512) || defined(ZSIMD_AVX512_EMULATED)
  return g > 4 ? StereoWave<2>(stages, left, right, first, g, src, dst, n)
               : StereoWave<1>(stages, left, right, first, g, src, dst, n);
#elif defined(ZSIMD_AVX2)
  switch ((g + 1) / 2) {
    case 1: return StereoHalfWave<1>(stages, left, right, first, g, src, dst, n);
    case 2: return StereoHalfWave<2>(stages, left, right, first, g, src, dst, n);
    case 3: return StereoHalfWave<3>(stages, left, right, first, g, src, dst, n);
    default: return StereoHalfWave<4>(stages, left, right, first, g, src, dst, n);
  }
#else
  switch (g) {
    case 1: return StereoGroup<1>(stages, left, right, first, src, dst, n);
    case 2: return StereoGroup<2>(stages, left, right, first, src, dst, n);
    case 3: return StereoGroup<3>(stages, left, right, first, src, dst, n);
    case 4: return StereoGroup<4>(stages, left, right, first, src, dst, n);
    default: return false;
  }
#endif
}

} // namespace
} // namespace ZSIMD_NAMESPACE

int ZSIMD_COPY(ProcessFilterCascadeStereo)(ZBiquadFilter* const* stages, BiquadState* const* left,
                                           BiquadState* const* right, int stageCount, const float* inLeft,
                                           const float* inRight, float* outLeft, float* outRight, int count) {
  using namespace ZSIMD_NAMESPACE;
  if (count <= 0) return 0;
  if (stageCount <= 0) {
    return ProcessFilterCascadeStereoScalar(stages, left, right, stageCount, inLeft, inRight, outLeft, outRight,
                                            count);
  }
  int done = 0;
  if (!Chained(left, right, stageCount)) {
    // Two samples through the reference make every stage's inputs its predecessor's outputs.
    done = count < 2 ? count : 2;
    ProcessFilterCascadeStereoScalar(stages, left, right, stageCount, inLeft, inRight, outLeft, outRight, done);
  }
  alignas(16) double a[2 * kStereoChunk], b[2 * kStereoChunk];
  while (done < count) {
    const int n = count - done < kStereoChunk ? count - done : kStereoChunk;
    for (int i = 0; i < n; ++i) {
      a[2 * i] = double(inLeft[done + i]);
      a[2 * i + 1] = double(inRight[done + i]);
    }
    double* src = a;
    double* dst = b;
    for (int first = 0; first < stageCount; first += kStereoGroup) {
      const int g = stageCount - first < kStereoGroup ? stageCount - first : kStereoGroup;
      if (!StereoGroupAny(g, stages, left, right, first, src, dst, n))
        StereoGroupReference(stages, left, right, first, g, src, dst, n);
      double* t = src;
      src = dst;
      dst = t;
    }
    for (int i = 0; i < n; ++i) {
      outLeft[done + i] = float(src[2 * i]);
      outRight[done + i] = float(src[2 * i + 1]);
    }
    done += n;
  }
  return 0;
}
