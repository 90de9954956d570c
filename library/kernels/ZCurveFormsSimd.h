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
