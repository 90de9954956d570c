// ZRampStages.h
//
// The ramp stepping of each instruction-set level, for the kernel bodies (include after
// ZSimd.h). A ramp is start + i * step in double precision; the values meet the samples
// rounded to float, and where each stage restarts decides their last bits, so every AVX
// ramp kernel walks its values through one of these:
//
//   AVX2, steps of 16 (fill, multiply, multiply-add): lanes v_k = fma(k, step, start) for
//   k < 8 give elements 16j + k, v_k + 8 step elements 16j + 8 + k, then v_k grows by 8
//   step twice; the elements after the last whole step run one at a time from
//   fma(n, step, start) (from start when there was no step). Result: the value after the
//   last element.
//   AVX2, steps of 8 (crossfade): lanes fma(k, step, start), grown by 8 step per step; the
//   rest one at a time from fma(n, step, start).
//   AVX-512, a wide stage of Wide elements (32 or 16), an optional 8-lane stage, then
//   single elements: each stage restarts at base = fma(K, step, start) (start at K = 0);
//   its first 16 (8) values are fma(j, step, base), later ones the value 16 (8) before
//   plus 16 (8) step. Result: fma(count, step, start) when no single element ran, else
//   the last single value plus step.
//
// visit(K{}, r, i) receives the float ramp values of elements i .. i + K::W - 1 (r is an
// array of Ramps values of type K::F; K is a vector kit or One).
#pragma once

namespace ZSIMD_NAMESPACE {
namespace {

template <int Ramps>
struct RampSet {
  double start[Ramps];
  double step[Ramps];
};

// Restart value of a stage at index k.
ZSIMD_INLINE double RampBase(int k, double start, double step) {
  return k == 0 ? start : __builtin_fma(double(k), step, start);
}

// One element at a time from index k to count; returns the first ramp's next value.
template <int Ramps, class Visit>
ZSIMD_INLINE double SingleRampStage(int k, int count, const RampSet<Ramps>& r, Visit& visit) {
  double v[Ramps];
  for (int q = 0; q < Ramps; ++q) v[q] = RampBase(k, r.start[q], r.step[q]);
  for (int i = k; i < count; ++i) {
    float f[Ramps];
    for (int q = 0; q < Ramps; ++q) f[q] = float(v[q]);
    visit(One{}, f, i);
    for (int q = 0; q < Ramps; ++q) v[q] += r.step[q];
  }
  return v[0];
}

#if !defined(ZSIMD_SSE2)

// K::W ramp lanes in double: lanes j = fma(j, step, base), advanced by K::W * step.
template <class K>
struct DoubleRampLanes {
  static constexpr int kHalf = K::W / 2 > 0 ? K::W / 2 : 1;
  typename K::D lo, hi, advance;
  DoubleRampLanes() = default;
  ZSIMD_INLINE DoubleRampLanes(double base, double step) {
    const typename K::D s = K::SetD(step), b = K::SetD(base);
    lo = K::MulAddD(K::IotaD(0.0), s, b);
    hi = K::MulAddD(K::IotaD(double(kHalf)), s, b);
    advance = K::SetD(double(K::W) * step);
  }
  ZSIMD_INLINE typename K::F Floats() const { return K::ToFloat(lo, hi); }
  ZSIMD_INLINE void Advance() {
    lo = K::AddD(lo, advance);
    hi = K::AddD(hi, advance);
  }
};

// The AVX2 scheme of steps of 16 (one ramp).
template <class Visit>
ZSIMD_INLINE double WalkRampAvx2By16(int count, double start, double step, Visit&& visit) {
  using K = Vec256;
  if (count <= 0) return start;
  int n = 0;
  if (count >= 16) {
    DoubleRampLanes<K> v(start, step);
    for (; n + 16 <= count; n += 16) {
      const K::F first[1] = {v.Floats()};
      visit(K{}, first, n);
      v.Advance();
      const K::F second[1] = {v.Floats()};
      visit(K{}, second, n + 8);
      v.Advance();
    }
  }
  const RampSet<1> r{{start}, {step}};
  return SingleRampStage(n, count, r, visit);
}

// The AVX2 scheme of steps of 8.
template <int Ramps, class Visit>
ZSIMD_INLINE void WalkRampsAvx2By8(int count, const RampSet<Ramps>& r, Visit&& visit) {
  using K = Vec256;
  if (count <= 0) return;
  int n = 0;
  if (count >= 8) {
    DoubleRampLanes<K> v[Ramps];
    for (int q = 0; q < Ramps; ++q) v[q] = DoubleRampLanes<K>(r.start[q], r.step[q]);
    for (; n + 8 <= count; n += 8) {
      typename K::F f[Ramps];
      for (int q = 0; q < Ramps; ++q) f[q] = v[q].Floats();
      visit(K{}, f, n);
      for (int q = 0; q < Ramps; ++q) v[q].Advance();
    }
  }
  SingleRampStage(n, count, r, visit);
}

// The AVX-512 ramp rule: a wide stage of Wide elements (16-lane vectors), an optional
// 8-lane stage, single elements.
template <int Wide, bool EightStage, int Ramps, class Visit>
ZSIMD_INLINE double WalkRampsAvx512(int count, const RampSet<Ramps>& r, Visit&& visit) {
  static_assert(Wide % 16 == 0, "the wide stage is whole 16-lane vectors");
  if (count <= 0) return r.start[0];
  int k = 0;
  if (count >= Wide) {
    const int end = count - count % Wide;
    using K = Vec;
    DoubleRampLanes<K> v[Ramps];
    for (int q = 0; q < Ramps; ++q) v[q] = DoubleRampLanes<K>(r.start[q], r.step[q]);
    for (; k < end; k += 16) {
      typename K::F f[Ramps];
      for (int q = 0; q < Ramps; ++q) f[q] = v[q].Floats();
      visit(K{}, f, k);
      for (int q = 0; q < Ramps; ++q) v[q].Advance();
    }
  }
  if constexpr (EightStage) {
    if (count - k >= 8) {
      const int end = k + (count - k) / 8 * 8;
      using K = Vec256;
      DoubleRampLanes<K> v[Ramps];
      for (int q = 0; q < Ramps; ++q) v[q] = DoubleRampLanes<K>(RampBase(k, r.start[q], r.step[q]), r.step[q]);
      for (; k < end; k += 8) {
        typename K::F f[Ramps];
        for (int q = 0; q < Ramps; ++q) f[q] = v[q].Floats();
        visit(K{}, f, k);
        for (int q = 0; q < Ramps; ++q) v[q].Advance();
      }
    }
  }
  if (k == count) return __builtin_fma(double(count), r.step[0], r.start[0]);
  return SingleRampStage(k, count, r, visit);
}

#endif

} // namespace
} // namespace ZSIMD_NAMESPACE
