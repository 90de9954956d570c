// ZCurveFormsSimd.h
//
// The four argument forms of the curve segment kernels, shared by the bodies of the
// polynomial and periodic families (ZCurvePolynomialSimd.h, ZCurvePeriodicSimd.h). A
// family writes its formula once as a generic lambda eval(kit, x); the forms walk the
// positions with the double kits (DVec/DOne: double arithmetic) or the float kits
// (FVec/FOne: single arithmetic) of ZSimdDouble.h.
#pragma once

#if !defined(ZSIMD_NAMESPACE)
#error "Include library/kernels/ZSimd.h and ZSimdDouble.h first"
#endif

namespace ZSIMD_NAMESPACE {
namespace {

// Double arithmetic at i·step + start, double output.
template <class Eval>
ZSIMD_INLINE void RampDoubleD(double* out, int count, double start, double step, const Eval& eval) {
  ForEachRampD<2>(count, start, step, [&](auto k, int i, auto x) {
    using K = decltype(k);
    K::StoreD(out + i, eval(k, x));
  });
}

// Double arithmetic at i·step + start, the result rounded to float.
template <class Eval>
ZSIMD_INLINE void RampFloatD(float* out, int count, double start, double step, const Eval& eval) {
  ForEachRampD<2>(count, start, step, [&](auto k, int i, auto x) {
    using K = decltype(k);
    K::StoreF(out + i, eval(k, x));
  });
}

// Double arithmetic at positions[i].
template <class Eval>
ZSIMD_INLINE void AtDoubleD(double* out, const double* positions, int count, const Eval& eval) {
  ForEachD<2>(count, [&](auto k, int i) {
    using K = decltype(k);
    K::StoreD(out + i, eval(k, K::LoadD(positions + i)));
  });
}

// Double arithmetic at float positions widened, the result rounded to float.
template <class Eval>
ZSIMD_INLINE void AtFloatD(float* out, const float* positions, int count, const Eval& eval) {
  ForEachD<2>(count, [&](auto k, int i) {
    using K = decltype(k);
    K::StoreF(out + i, eval(k, K::LoadF(positions + i)));
  });
}

// Single arithmetic at float(i·step + start).
template <class Eval>
ZSIMD_INLINE void RampFloatS(float* out, int count, double start, double step, const Eval& eval) {
  ForEachRampF<2>(count, start, step, [&](auto k, int i, auto x) {
    using K = decltype(k);
    K::Store(out + i, eval(k, x));
  });
}

// Single arithmetic at positions[i].
template <class Eval>
ZSIMD_INLINE void AtFloatS(float* out, const float* positions, int count, const Eval& eval) {
  ForEachF<2>(count, [&](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, eval(k, K::Load(positions + i)));
  });
}

#if !defined(ZSIMD_SSE2)
// The AVX copies' ramp rule, the running sums of WalkRunningRamp (ZSimdDouble.h): AVX2's
// chains as long as its groups (S = G, so every lane of a group advances by G·step),
// AVX-512's double ramps chains of 8 across their wider groups; AVX-512's float ramps then
// take one 8-lane group. The square curves form each group's lanes as fma(step, i, start)
// + j·step.
#if defined(ZSIMD_AVX2)
constexpr int kFloatRampGroup = 8;
constexpr bool kFloatRampStage8 = false;
#else
constexpr int kFloatRampGroup = 16;
constexpr bool kFloatRampStage8 = true;
#endif

// Double arithmetic and output; G per level (AVX2 kA2, AVX-512 kA512 with 8-long chains).
template <int kA2, int kA512, bool kSquare = false, class Eval>
ZSIMD_INLINE void RunningRampDoubleD(double* out, int count, double start, double step, const Eval& eval) {
#if defined(ZSIMD_AVX2)
  constexpr int G = kA2, S = kSquare ? kDW : kA2;
#else
  constexpr int G = kA512, S = 8;
#endif
  WalkRunningRamp<G, S, kSquare && kAvx2>(
      count, start, step, false,
      [&](int i, const DVec::D* x) {
        for (int v = 0; v < G / kDW; ++v) DVec::StoreD(out + i + v * kDW, eval(DVec{}, x[v]));
      },
      [](int, DVec::D) {}, [&](int i, double x) { out[i] = eval(DOne{}, x); });
}

// Double arithmetic, float output, the float ramps' groups.
template <class Eval>
ZSIMD_INLINE void RunningRampFloatD(float* out, int count, double start, double step, const Eval& eval) {
  WalkRunningRamp<kFloatRampGroup, kFloatRampGroup, false>(
      count, start, step, kFloatRampStage8,
      [&](int i, const DVec::D* x) {
        for (int v = 0; v < kFloatRampGroup / kDW; ++v) DVec::StoreF(out + i + v * kDW, eval(DVec{}, x[v]));
      },
      [&](int i, DVec::D x) { DVec::StoreF(out + i, eval(DVec{}, x)); },
      [&](int i, double x) { out[i] = float(eval(DOne{}, x)); });
}

// Single arithmetic on the positions rounded to float.
template <bool kSquare = false, class Eval>
ZSIMD_INLINE void RunningRampFloatS(float* out, int count, double start, double step, const Eval& eval) {
  static_assert(kFloatRampGroup == FVec::W, "a float group is one float vector");
  WalkRunningRamp<kFloatRampGroup, kFloatRampGroup, kSquare && kAvx2>(
      count, start, step, kFloatRampStage8,
      [&](int i, const DVec::D* x) { FVec::Store(out + i, eval(FVec{}, FVec::ToFloat(x[0], x[1]))); },
      [&](int i, DVec::D x) {
        // Eight lanes of a sixteen-lane vector (the other eight repeat them).
        alignas(64) float lanes[FVec::W];
        FVec::Store(lanes, eval(FVec{}, FVec::ToFloat(x, x)));
        for (int j = 0; j < 8; ++j) out[i + j] = lanes[j];
      },
      [&](int i, double x) { out[i] = eval(FOne{}, float(x)); });
}

// Double arithmetic at float positions widened, float output: groups of 16 (two vectors
// at AVX2, where the form is pinned to 8 per group: quartic) or two vectors, then single
// elements, no single-vector step.
template <class Eval>
ZSIMD_INLINE void GroupsAtFloatD(float* out, const float* positions, int count, const Eval& eval) {
  constexpr int G = kAvx2 ? 8 : 2 * kDW;
  int i = 0;
  for (; i + G <= count; i += G) {
    for (int v = 0; v < G / kDW; ++v)
      DVec::StoreF(out + i + v * kDW, eval(DVec{}, DVec::LoadF(positions + i + v * kDW)));
  }
  for (; i < count; ++i) out[i] = float(eval(DOne{}, double(positions[i])));
}
#endif

// The level's ramp forms: the SSE2 copies walk the references' products, the AVX copies
// the running sums above.
template <class Eval>
ZSIMD_INLINE void LevelRampFloatD(float* out, int count, double start, double step, const Eval& eval) {
#if defined(ZSIMD_SSE2)
  RampFloatD(out, count, start, step, eval);
#else
  RunningRampFloatD(out, count, start, step, eval);
#endif
}
template <bool kSquare = false, class Eval>
ZSIMD_INLINE void LevelRampFloatS(float* out, int count, double start, double step, const Eval& eval) {
#if defined(ZSIMD_SSE2)
  RampFloatS(out, count, start, step, eval);
#else
  RunningRampFloatS<kSquare>(out, count, start, step, eval);
#endif
}
template <int kA2, int kA512, bool kSquare = false, class Eval>
ZSIMD_INLINE void LevelRampDouble(double* out, int count, double start, double step, const Eval& eval) {
#if defined(ZSIMD_SSE2)
  RampDoubleD(out, count, start, step, eval);
#else
  RunningRampDoubleD<kA2, kA512, kSquare>(out, count, start, step, eval);
#endif
}

// The ramps of the families that hold a step too small to matter: below 1e-10 every
// output is the value at start.
constexpr double kHeldStep = 1e-10;

template <class Eval>
ZSIMD_INLINE void HeldRampDoubleD(double* out, int count, double start, double step, const Eval& eval) {
  if (!(__builtin_fabs(step) < kHeldStep)) {
    RampDoubleD(out, count, start, step, eval);
    return;
  }
  const double value = eval(DOne{}, start);
  ForEachD<2>(count, [&](auto k, int i) {
    using K = decltype(k);
    K::StoreD(out + i, K::SetD(value));
  });
}

template <class Eval>
ZSIMD_INLINE void HeldRampFloatS(float* out, int count, double start, double step, const Eval& eval) {
  if (!(__builtin_fabs(step) < kHeldStep)) {
    RampFloatS(out, count, start, step, eval);
    return;
  }
  const float value = eval(FOne{}, float(start));
  ForEachF<2>(count, [&](auto k, int i) {
    using K = decltype(k);
    K::Store(out + i, K::Set(value));
  });
}

} // namespace
} // namespace ZSIMD_NAMESPACE
