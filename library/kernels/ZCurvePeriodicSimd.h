// ZCurvePeriodicSimd.h
//
// The one body of the SSE2, AVX2 and AVX-512 copies of the power and periodic curve
// segment kernels (power, power pair, stairs, pulse, saw, triangle, sine), compiled once
// per instruction set by ZCurvePeriodic_sse2.cpp, _avx2.cpp and _avx512.cpp. pow and sin
// are the library's, one lane at a time, except in the AVX copies' power and sine forms:
// their lanes (float: AVX-512 16, then 8, then 4, AVX2 8, then 4; double: AVX-512 8, 4,
// then 2, AVX2 4) take the lane power and sine (ZLaneMath.h), the sine's angle fused, and
// the last elements the library in double.
#include "library/kernels/ZCurveFormsSimd.h"
#include "library/kernels/ZCurveSegmentKernels.h"
#include "library/kernels/ZVectorRamp.h"
#include "library/kernels/ZVectorValueMapping.h"
#if !defined(ZSIMD_SSE2)
#include "library/kernels/ZLaneMath.h"
#endif

namespace ZSIMD_NAMESPACE {
namespace {

// t = (x + offset)·scale; g = max(1 - t^p, 0) (NaN counts as 0); (1 - g^q)·range + base.
template <class K, class V>
ZSIMD_INLINE V PowerAtD(V x, V offset, V scale, V base, V range, V p, V q) {
  const V one = K::SetD(1.0);
  const V t = K::Mul(K::Add(x, offset), scale);
  const V g = K::Max(K::Sub(one, K::Pow(t, p)), K::SetD(0.0));
  return K::MulAdd(K::Sub(one, K::Pow(g, q)), range, base);
}

ZSIMD_INLINE auto PowerD(const ZPowerSegment* s) {
  return [b = *s](auto k, auto x) {
    using K = decltype(k);
    return PowerAtD<K>(x, K::SetD(b.offset), K::SetD(b.scale), K::SetD(b.base), K::SetD(b.range), K::SetD(b.p),
                       K::SetD(b.q));
  };
}

// Single precision; each power is pow of the widened float operands, rounded to float.
ZSIMD_INLINE auto PowerS(const ZPowerSegment* s) {
  return [offset = float(s->offset), scale = float(s->scale), base = float(s->base), range = float(s->range),
          p = float(s->p), q = float(s->q)](auto k, auto x) {
    using K = decltype(k);
    const auto one = K::Set(1.0f);
    const auto t = K::Mul(K::Add(x, K::Set(offset)), K::Set(scale));
    const auto g = K::Max(K::Sub(one, K::PowD(t, K::Set(p))), K::Set(0.0f));
    return K::MulAdd(K::Sub(one, K::PowD(g, K::Set(q))), K::Set(range), K::Set(base));
  };
}

// Each lane takes the first block below split, the second from split on (and for NaN).
ZSIMD_INLINE auto PowerPair(const ZPowerPairSegment* s) {
  return [a = s->first, b = s->second, split = s->split](auto k, auto x) {
    using K = decltype(k);
    const auto first = K::Lt(x, K::SetD(split));
    const auto pick = [&](double fa, double fb) { return K::Select(first, K::SetD(fa), K::SetD(fb)); };
    return PowerAtD<K>(x, pick(a.offset, b.offset), pick(a.scale, b.scale), pick(a.base, b.base),
                       pick(a.range, b.range), pick(a.p, b.p), pick(a.q, b.q));
  };
}

// Stairs: trunc((x - x0)·steps per unit)·step height + y0, the last step fused at the AVX
// levels.
ZSIMD_INLINE auto StairsD(const ZStairsSegment* s) {
  return [x0 = s->x0, y0 = s->y0, rate = s->stepsPerUnit, height = s->stepHeight](auto k, auto x) {
    using K = decltype(k);
    const auto steps = K::TruncInt(K::Mul(K::Sub(x, K::SetD(x0)), K::SetD(rate)));
    return K::MulAdd(steps, K::SetD(height), K::SetD(y0));
  };
}
ZSIMD_INLINE auto StairsS(const ZStairsSegment* s) {
  return [x0 = float(s->x0), y0 = float(s->y0), rate = float(s->stepsPerUnit),
          height = float(s->stepHeight)](auto k, auto x) {
    using K = decltype(k);
    const auto steps = K::TruncInt(K::Mul(K::Sub(x, K::Set(x0)), K::Set(rate)));
    return K::MulAdd(steps, K::Set(height), K::Set(y0));
  };
}

// Pulse: value A where the truncated half-period index is even, B where it is odd.
ZSIMD_INLINE auto PulseD(const ZPulseSegment* s) {
  return [x0 = s->x0, a = s->valueA, b = s->valueB, rate = s->halvesPerUnit](auto k, auto x) {
    using K = decltype(k);
    return K::Select(K::OddInt(K::Mul(K::Sub(x, K::SetD(x0)), K::SetD(rate))), K::SetD(b), K::SetD(a));
  };
}
ZSIMD_INLINE auto PulseS(const ZPulseSegment* s) {
  return [x0 = float(s->x0), a = float(s->valueA), b = float(s->valueB), rate = float(s->halvesPerUnit)](auto k,
                                                                                                        auto x) {
    using K = decltype(k);
    return K::Select(K::OddInt(K::Mul(K::Sub(x, K::Set(x0)), K::Set(rate))), K::Set(b), K::Set(a));
  };
}

// Saw: frac((x - x0)·cycles per unit)·range + base.
ZSIMD_INLINE auto SawD(const ZSawSegment* s) {
  return [x0 = s->x0, base = s->base, range = s->range, rate = s->cyclesPerUnit](auto k, auto x) {
    using K = decltype(k);
    const auto f = K::Mul(K::Sub(x, K::SetD(x0)), K::SetD(rate));
    return K::MulAdd(K::Sub(f, K::Floor(f)), K::SetD(range), K::SetD(base));
  };
}
ZSIMD_INLINE auto SawS(const ZSawSegment* s) {
  return [x0 = float(s->x0), base = float(s->base), range = float(s->range), rate = float(s->cyclesPerUnit)](
             auto k, auto x) {
    using K = decltype(k);
    const auto f = K::Mul(K::Sub(x, K::Set(x0)), K::Set(rate));
    return K::MulAdd(K::Sub(f, K::Floor(f)), K::Set(range), K::Set(base));
  };
}

// Triangle: with r = frac((x - x0)·cycles per unit), (1 - |2·r - 1|)·range + base.
ZSIMD_INLINE auto TriangleD(const ZTriangleSegment* s) {
  return [x0 = s->x0, base = s->base, range = s->range, rate = s->cyclesPerUnit](auto k, auto x) {
    using K = decltype(k);
    const auto one = K::SetD(1.0);
    const auto f = K::Mul(K::Sub(x, K::SetD(x0)), K::SetD(rate));
    const auto r = K::Sub(f, K::Floor(f));
    const auto fold = K::Sub(one, K::Abs(K::Sub(K::Mul(K::SetD(2.0), r), one)));
    return K::MulAdd(fold, K::SetD(range), K::SetD(base));
  };
}
ZSIMD_INLINE auto TriangleS(const ZTriangleSegment* s) {
  return [x0 = float(s->x0), base = float(s->base), range = float(s->range), rate = float(s->cyclesPerUnit)](
             auto k, auto x) {
    using K = decltype(k);
    const auto one = K::Set(1.0f);
    const auto f = K::Mul(K::Sub(x, K::Set(x0)), K::Set(rate));
    const auto r = K::Sub(f, K::Floor(f));
    const auto fold = K::Sub(one, K::Abs(K::Sub(K::Mul(K::Set(2.0f), r), one)));
    return K::MulAdd(fold, K::Set(range), K::Set(base));
  };
}

// Sine: sin((x - x0)·angular rate - pi/2)·amplitude + centre; the float forms subtract
// pi/2 rounded to float and take the sine in double of the float angle.
ZSIMD_INLINE auto SineD(const ZSineSegment* s) {
  return [x0 = s->x0, centre = s->centre, amplitude = s->amplitude, rate = s->angularRate](auto k, auto x) {
    using K = decltype(k);
    const auto angle = K::Sub(K::Mul(K::Sub(x, K::SetD(x0)), K::SetD(rate)), K::SetD(1.5707963267948966));
    return K::MulAdd(K::Sin(angle), K::SetD(amplitude), K::SetD(centre));
  };
}
ZSIMD_INLINE auto SineS(const ZSineSegment* s) {
  return [x0 = float(s->x0), centre = float(s->centre), amplitude = float(s->amplitude),
          rate = float(s->angularRate)](auto k, auto x) {
    using K = decltype(k);
    const auto angle = K::Sub(K::Mul(K::Sub(x, K::Set(x0)), K::Set(rate)), K::Set(1.5707964f));
    return K::MulAdd(K::SinD(angle), K::Set(amplitude), K::Set(centre));
  };
}

#if !defined(ZSIMD_SSE2)

// out[i] = lane(x) over whole lane groups, tail(x) for the rest; out may be in.
template <class Lane, class Tail>
ZSIMD_INLINE void LanesThenLibrary(float* out, const float* in, int count, const Lane& lane, const Tail& tail) {
  int i = 0;
#if !defined(ZSIMD_AVX2)
  for (; i + 16 <= count; i += 16) zlane::L16::Store(out + i, lane(zlane::L16{}, zlane::L16::Load(in + i)));
#endif
  for (; i + 8 <= count; i += 8) zlane::L8::Store(out + i, lane(zlane::L8{}, zlane::L8::Load(in + i)));
  for (; i + 4 <= count; i += 4) zlane::L4::Store(out + i, lane(zlane::L4{}, zlane::L4::Load(in + i)));
  for (; i < count; ++i) out[i] = tail(in[i]);
}

// The power curve in single precision: each power e^(p ln t) in the lanes, the library's
// pow of the widened operands in the tail.
ZSIMD_INLINE void PowerLanes(const ZPowerSegment* s, float* out, const float* in, int count) {
  const float offset = float(s->offset), scale = float(s->scale), base = float(s->base), range = float(s->range),
              p = float(s->p), q = float(s->q);
  LanesThenLibrary(
      out, in, count,
      [=](auto k, auto x) {
        using L = decltype(k);
        const auto one = L::Set(1.0f);
        const auto t = L::Mul(L::Add(x, L::Set(offset)), L::Set(scale));
        const auto g = L::Max(L::Sub(one, zlane::Pow(k, t, L::Set(p))), L::Set(0.0f));
        return L::Fma(L::Sub(one, zlane::Pow(k, g, L::Set(q))), L::Set(range), L::Set(base));
      },
      [=](float x) { return PowerS(s)(FOne{}, x); });
}

// The sine curve in single precision: the angle fused((x - x0) rate - pi/2), the lane
// sine in the lanes, the library's sine in double in the tail.
ZSIMD_INLINE void SineLanes(const ZSineSegment* s, float* out, const float* in, int count) {
  const float x0 = float(s->x0), centre = float(s->centre), amplitude = float(s->amplitude),
              rate = float(s->angularRate);
  LanesThenLibrary(
      out, in, count,
      [=](auto k, auto x) {
        using L = decltype(k);
        const auto angle = L::Fma(L::Sub(x, L::Set(x0)), L::Set(rate), L::Set(-1.5707964f));
        return L::Fma(zlane::Sin(k, angle), L::Set(amplitude), L::Set(centre));
      },
      [=](float x) {
        const float angle = __builtin_fmaf(x - x0, rate, -1.5707964f);
        return __builtin_fmaf(float(__builtin_sin(double(angle))), amplitude, centre);
      });
}

// The double forms: lanes of four at AVX2; of eight, then four, then two at AVX-512; the
// last elements through the library.
template <class Lane, class Tail>
ZSIMD_INLINE void DoubleLanesThenLibrary(double* out, const double* in, int count, const Lane& lane,
                                         const Tail& tail) {
  int i = 0;
#if !defined(ZSIMD_AVX2)
  for (; i + 8 <= count; i += 8) zlane::D8::Store(out + i, lane(zlane::D8{}, zlane::D8::Load(in + i)));
#endif
  for (; i + 4 <= count; i += 4) zlane::D4::Store(out + i, lane(zlane::D4{}, zlane::D4::Load(in + i)));
#if !defined(ZSIMD_AVX2)
  for (; i + 2 <= count; i += 2) zlane::D2::Store(out + i, lane(zlane::D2{}, zlane::D2::Load(in + i)));
#endif
  for (; i < count; ++i) out[i] = tail(in[i]);
}

ZSIMD_INLINE void PowerDoubleLanes(const ZPowerSegment* s, double* out, const double* in, int count) {
  const ZPowerSegment b = *s;
  DoubleLanesThenLibrary(
      out, in, count,
      [b](auto k, auto x) {
        using L = decltype(k);
        const auto one = L::Set(1.0);
        const auto t = L::Mul(L::Add(x, L::Set(b.offset)), L::Set(b.scale));
        const auto e1 = zlane::ExpDouble(k, L::Mul(L::Set(b.p), zlane::LogDouble(k, t)));
        const auto g = L::Max(L::Sub(one, e1), L::Set(0.0));
        const auto e2 = zlane::ExpDouble(k, L::Mul(L::Set(b.q), zlane::LogDouble(k, g)));
        return L::Fma(L::Sub(one, e2), L::Set(b.range), L::Set(b.base));
      },
      [s](double x) { return PowerD(s)(DOne{}, x); });
}

ZSIMD_INLINE void SineDoubleLanes(const ZSineSegment* s, double* out, const double* in, int count) {
  const ZSineSegment b = *s;
  DoubleLanesThenLibrary(
      out, in, count,
      [b](auto k, auto x) {
        using L = decltype(k);
        const auto angle = L::Fma(L::Sub(x, L::Set(b.x0)), L::Set(b.angularRate), L::Set(-1.5707963267948966));
        return L::Fma(zlane::SinDouble(k, angle), L::Set(b.amplitude), L::Set(b.centre));
      },
      [b](double x) {
        const double angle = __builtin_fma(x - b.x0, b.angularRate, -1.5707963267948966);
        return __builtin_fma(__builtin_sin(angle), b.amplitude, b.centre);
      });
}

// The ramps of the power, stairs and sine curves at the AVX levels: the positions from
// the level's ramp kernel (a step below 1e-10 in magnitude: start everywhere), then the
// map in place, so held ramps too take the lanes' forms in the lanes.
template <class Map>
ZSIMD_INLINE void FillThenMapDouble(double* out, double start, double step, int count, const Map& map) {
  if (count <= 0) return;
  if (!(__builtin_fabs(step) < kHeldStep)) {
    g_FillRampDouble(out, count, start, step);
  } else {
    for (int i = 0; i < count; ++i) out[i] = start;
  }
  map(out, count);
}
template <class Map>
ZSIMD_INLINE void FillThenMap(float* out, double start, double step, int count, const Map& map) {
  if (count <= 0) return;
  if (!(__builtin_fabs(step) < kHeldStep)) {
    g_FillRamp(out, count, start, step);
  } else {
    const float at = float(start);
    for (int i = 0; i < count; ++i) out[i] = at;
  }
  map(out, count);
}

#endif

} // namespace
} // namespace ZSIMD_NAMESPACE

using namespace ZSIMD_NAMESPACE;

// The four forms of a family: held ramps or plain ones, single or double float forms.
#define ZCURVE_FORMS(Family, Block, rampFloatForm, rampDoubleForm, atFloatForm, FloatEval, DoubleEval)                        \
  void ZSIMD_COPY(Segment##Family##RampFloat)(const Block* block, float* out, double start, double step,           \
                                              int32_t count) {                                                     \
    rampFloatForm(out, count, start, step, FloatEval(block));                                                          \
  }                                                                                                                \
  void ZSIMD_COPY(Segment##Family##RampDouble)(const Block* block, double* out, double start, double step,         \
                                               int32_t count) {                                                    \
    rampDoubleForm(out, count, start, step, DoubleEval(block));                                                        \
  }                                                                                                                \
  void ZSIMD_COPY(Segment##Family##AtFloat)(const Block* block, float* out, const float* positions,                \
                                            int32_t count) {                                                       \
    atFloatForm(out, positions, count, FloatEval(block));                                                              \
  }                                                                                                                \
  void ZSIMD_COPY(Segment##Family##AtDouble)(const Block* block, double* out, const double* positions,            \
                                             int32_t count) {                                                      \
    AtDoubleD(out, positions, count, DoubleEval(block));                                                           \
  }

#if defined(ZSIMD_SSE2)
ZCURVE_FORMS(Power, ZPowerSegment, HeldRampFloatS, HeldRampDoubleD, AtFloatS, PowerS, PowerD)
ZCURVE_FORMS(Sine, ZSineSegment, HeldRampFloatS, HeldRampDoubleD, AtFloatS, SineS, SineD)
ZCURVE_FORMS(Stairs, ZStairsSegment, HeldRampFloatS, HeldRampDoubleD, AtFloatS, StairsS, StairsD)
ZCURVE_FORMS(Pulse, ZPulseSegment, RampFloatS, RampDoubleD, AtFloatS, PulseS, PulseD)
ZCURVE_FORMS(Saw, ZSawSegment, RampFloatS, RampDoubleD, AtFloatS, SawS, SawD)
ZCURVE_FORMS(Triangle, ZTriangleSegment, RampFloatS, RampDoubleD, AtFloatS, TriangleS, TriangleD)
#else
// Map forms, and ramps that fill first and map in place.
#define ZCURVE_FILLED_FORMS(Family, Block, Lanes, DoubleLanes)                                                    \
  void ZSIMD_COPY(Segment##Family##RampFloat)(const Block* block, float* out, double start, double step,           \
                                              int32_t count) {                                                     \
    FillThenMap(out, start, step, count, [block](float* o, int n) { Lanes(block, o, o, n); });                    \
  }                                                                                                                \
  void ZSIMD_COPY(Segment##Family##RampDouble)(const Block* block, double* out, double start, double step,         \
                                               int32_t count) {                                                    \
    FillThenMapDouble(out, start, step, count, [block](double* o, int n) { DoubleLanes(block, o, o, n); });       \
  }                                                                                                                \
  void ZSIMD_COPY(Segment##Family##AtFloat)(const Block* block, float* out, const float* positions,                \
                                            int32_t count) {                                                       \
    Lanes(block, out, positions, count);                                                                           \
  }                                                                                                                \
  void ZSIMD_COPY(Segment##Family##AtDouble)(const Block* block, double* out, const double* positions,            \
                                             int32_t count) {                                                      \
    DoubleLanes(block, out, positions, count);                                                                     \
  }
ZSIMD_INLINE void StairsMap(const ZStairsSegment* s, float* out, const float* in, int count) {
  AtFloatS(out, in, count, StairsS(s));
}
ZSIMD_INLINE void StairsMapDouble(const ZStairsSegment* s, double* out, const double* in, int count) {
  AtDoubleD(out, in, count, StairsD(s));
}
ZCURVE_FILLED_FORMS(Power, ZPowerSegment, PowerLanes, PowerDoubleLanes)
ZCURVE_FILLED_FORMS(Sine, ZSineSegment, SineLanes, SineDoubleLanes)
ZCURVE_FILLED_FORMS(Stairs, ZStairsSegment, StairsMap, StairsMapDouble)
#undef ZCURVE_FILLED_FORMS

// The square curve's ramps form each group's lanes from its first position at AVX2.
template <class Eval>
ZSIMD_INLINE void SquareRampFloat(float* out, int count, double start, double step, const Eval& eval) {
  LevelRampFloatS<true>(out, count, start, step, eval);
}
template <class Eval>
ZSIMD_INLINE void SquareRampDouble(double* out, int count, double start, double step, const Eval& eval) {
  LevelRampDouble<4, 32, true>(out, count, start, step, eval);
}
template <class Eval>
ZSIMD_INLINE void PeriodRampFloat(float* out, int count, double start, double step, const Eval& eval) {
  LevelRampFloatS(out, count, start, step, eval);
}
template <class Eval>
ZSIMD_INLINE void PeriodRampDouble(double* out, int count, double start, double step, const Eval& eval) {
  LevelRampDouble<4, 8>(out, count, start, step, eval);
}
ZCURVE_FORMS(Pulse, ZPulseSegment, SquareRampFloat, SquareRampDouble, AtFloatS, PulseS, PulseD)
ZCURVE_FORMS(Saw, ZSawSegment, PeriodRampFloat, PeriodRampDouble, AtFloatS, SawS, SawD)
ZCURVE_FORMS(Triangle, ZTriangleSegment, PeriodRampFloat, PeriodRampDouble, AtFloatS, TriangleS, TriangleD)
#endif
#undef ZCURVE_FORMS

// The power pair evaluates in double in both forms.
void ZSIMD_COPY(SegmentPowerPairAtFloat)(const ZPowerPairSegment* block, float* out, const float* positions,
                                         int32_t count) {
  AtFloatD(out, positions, count, PowerPair(block));
}
void ZSIMD_COPY(SegmentPowerPairAtDouble)(const ZPowerPairSegment* block, double* out, const double* positions,
                                          int32_t count) {
  AtDoubleD(out, positions, count, PowerPair(block));
}
