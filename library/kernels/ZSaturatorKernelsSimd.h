// ZSaturatorKernelsSimd.h
//
// The one body of the AVX2 and AVX-512 saturator routines and their selector (see
// ZSimd.h; the SSE2 set is ZSaturatorKernels.cpp). Each routine tests the even-order
// weight once (HasEvenTerm), copies the fields it reads into a ZSaturatorBlock and runs
// one of its two sub-kernels, Saturator<Curve><Variant>{Asym,Sym}<Level>.
//
// A sub-kernel steps 8 lanes, then at most one 4-lane step (AVX-512: 16 lanes, then at most
// one 8- and one 4-lane step), then the last 0 to 3 samples one at a time. In the lanes the
// sine, tanh and arctangent are the lane functions of ZLaneMath.h and every quotient is the
// refined reciprocal estimate; the last samples call the library in double and divide
// exactly. Per-call products (S g, 1 - Mix, D (1 - A) as one fused step, 1 - A) are formed
// once. Lanes: out = fused(e Mix + x (1 - Mix)); last samples: fused(e' Mix + x), e' the
// shaped value minus x (plus the even term, fused). The two rounding orders are the levels'
// own and the level models in testing/ZSaturatorModels.h follow them.
//
// Clip variants give Ceiling from |x| = 1 on; knee variants are linear (Gain |x|) below the
// knee, a test that wins over the ceiling. A NaN sample gives NaN through the mix.
#include "library/dsp/ZSaturator.h"
#include "library/kernels/ZLaneMath.h"
#include "library/kernels/ZSaturatorKernels.h"
#include "library/kernels/ZSaturatorShapes.h"

#include <cassert>

#if defined(ZSIMD_SSE2)
#error "the SSE2 saturator set is ZSaturatorKernels.cpp"
#endif

namespace ZSIMD_NAMESPACE {
namespace {

enum SaturatorVariant { kClip, kFold, kKneeClip, kKneeFold };
// Curves: 0 sine, 1 cubic, 2 parabolic, 3 rational, 4 tanh, 5 rational tanh, 6 arctangent.

struct Constants {
  explicit Constants(const ZSaturatorBlock& p)
      : M(p.Mix), dry(1.0f - p.Mix), A(p.Knee), k(p.Asymmetry), g(p.Gain), C(p.Ceiling), D(p.InputScale),
        S(p.OutputScale), R(p.Drive), K(p.OutputScale * p.Gain), P2(__builtin_fmaf(-p.Knee, p.InputScale, p.InputScale)),
        span(1.0f - p.Knee) {}
  float M, dry, A, k, g, C, D, S, R, K, P2, span;
};

// ---- Lanes.

template <class L>
ZSIMD_INLINE typename L::F FoldLanes(typename L::F v) {
  const typename L::I n = L::Truncate(v);
  const typename L::F f = L::Sub(v, L::ToFloat(n));
  const typename L::M odd = L::EqI(L::AndI(n, L::SetI(1)), L::SetI(1));
  return L::Select(odd, L::Sub(L::Set(1.0f), f), f);
}

// n / d from the level's reciprocal estimate refined once.
template <class L>
ZSIMD_INLINE typename L::F Quotient(typename L::F n, typename L::F d) {
  return zlane::RefinedQuotient(L{}, n, d);
}

// The lane curve of the families with one function of the argument (0, 1, 4, 6).
template <class L, int T>
ZSIMD_INLINE typename L::F LaneFunction(typename L::F b) {
  if constexpr (T == 0) return zlane::Sin(L{}, b);
  if constexpr (T == 4) return zlane::Tanh(L{}, b);
  if constexpr (T == 6) return zlane::Atan(L{}, b);
  // b + s b^2 (-0.15) b, as fused(b s2, b + s2).
  const typename L::F s2 = L::Mul(L::Mul(b, b), L::Set(-0.15f));
  return L::Fma(b, s2, L::Add(b, s2));
}

// The rational tanh: (v F)(v^2 + 27) / fused(9 v^2 + 27).
template <class L>
ZSIMD_INLINE typename L::F RationalTanhLanes(typename L::F v, typename L::F factor) {
  const typename L::F z = L::Mul(v, v);
  const typename L::F den = L::Fma(L::Set(9.0f), z, L::Set(27.0f));
  const typename L::F num = L::Mul(L::Mul(v, factor), L::Add(z, L::Set(27.0f)));
  return Quotient<L>(num, den);
}

// The shaped magnitude c of the lanes at a = |x|. Wide: the 16-lane step.
template <class L, int T, int V, bool Wide>
ZSIMD_INLINE typename L::F MagnitudeLanes(const Constants& c, typename L::F a) {
  using F = typename L::F;
  const F one = L::Set(1.0f), D = L::Set(c.D), S = L::Set(c.S), A = L::Set(c.A), g = L::Set(c.g), K = L::Set(c.K);
  F y;
  if constexpr (T == 2) {
    if constexpr (V == kClip || V == kFold) {
      const F u = V == kFold ? FoldLanes<L>(a) : a;
      const F t = L::Fma(u, D, L::Set(-1.0f));
      if constexpr (V == kFold && !Wide) y = L::Mul(L::Fnma(t, t, one), K);
      else y = L::Fnma(L::Mul(t, t), K, K);
    } else {
      const F w = L::Sub(a, A);
      const F u = V == kKneeFold ? L::Mul(FoldLanes<L>(L::Mul(w, L::Set(c.R))), L::Set(c.span)) : w;
      const F t = L::Fma(u, D, L::Set(-1.0f));
      const F s = L::Fms(t, t, one);
      y = L::Mul(L::Fnma(s, S, A), g);
    }
  } else if constexpr (T == 3) {
    if constexpr (V == kClip || V == kFold) {
      const F u = V == kFold ? FoldLanes<L>(a) : a;
      const F v = L::Mul(u, D);
      y = Quotient<L>(L::Mul(u, g), L::Fma(v, v, one));
    } else {
      const F w = L::Sub(a, A);
      const F u = V == kKneeFold ? L::Mul(FoldLanes<L>(L::Mul(w, L::Set(c.R))), L::Set(c.span)) : w;
      const F v = L::Mul(u, D);
      y = L::Mul(L::Add(Quotient<L>(u, L::Fma(v, v, one)), A), g);
    }
  } else if constexpr (T == 5) {
    if constexpr (V == kClip) y = RationalTanhLanes<L>(L::Mul(D, a), K);
    else if constexpr (V == kFold) y = RationalTanhLanes<L>(L::Mul(D, FoldLanes<L>(a)), K);
    else if constexpr (V == kKneeClip) y = L::Mul(L::Add(RationalTanhLanes<L>(L::Mul(L::Sub(a, A), D), S), A), g);
    else {
      const F v = L::Mul(FoldLanes<L>(L::Mul(L::Sub(a, A), L::Set(c.R))), L::Set(c.P2));
      y = L::Mul(L::Add(RationalTanhLanes<L>(v, S), A), g);
    }
  } else {
    if constexpr (V == kClip) y = L::Mul(LaneFunction<L, T>(L::Mul(a, D)), K);
    else if constexpr (V == kFold) y = L::Mul(LaneFunction<L, T>(L::Mul(FoldLanes<L>(a), D)), K);
    else if constexpr (V == kKneeClip) y = L::Mul(L::Fma(LaneFunction<L, T>(L::Mul(L::Sub(a, A), D)), S, A), g);
    else {
      const F v = L::Mul(FoldLanes<L>(L::Mul(L::Sub(a, A), L::Set(c.R))), L::Set(c.P2));
      y = L::Mul(L::Fma(LaneFunction<L, T>(v), S, A), g);
    }
  }
  if constexpr (V == kClip || V == kKneeClip) y = L::Select(L::Lt(a, one), y, L::Set(c.C));
  if constexpr (V == kKneeClip || V == kKneeFold) y = L::Select(L::Lt(a, A), L::Mul(g, a), y);
  return y;
}

template <class L, int T, int V, bool Asym, bool Wide>
ZSIMD_INLINE void StepLanes(const Constants& c, const float* in, float* out) {
  using F = typename L::F;
  const F x = L::Load(in);
  const F a = L::Abs(x);
  const F m0 = MagnitudeLanes<L, T, V, Wide>(c, a);
  const F negated = L::FromBits(L::XorI(L::Bits(m0), L::SetI(int32_t(0x80000000u))));
  F y = L::Select(L::Lt(x, L::Set(0.0f)), negated, m0);
  if constexpr (Asym) {
    const F ay = L::Abs(y), ad = L::Abs(L::Sub(y, x));
    const F m = L::Select(L::Lt(ay, ad), ay, ad);  // the processor's minimum: a NaN gives |y - x|
    y = L::Fma(L::Mul(m, m), L::Set(c.k), y);
  }
  L::Store(out, L::Fma(y, L::Set(c.M), L::Mul(x, L::Set(c.dry))));
}

// ---- The last samples.

ZSIMD_INLINE float FoldOne(float v) {
  const int32_t n = _mm_cvttss_si32(_mm_set_ss(v));  // the processor's truncation (INT32_MIN out of range)
  const float f = v - __builtin_truncf(v);
  return (n & 1) != 0 ? 1.0f - f : f;
}

template <int T>
ZSIMD_INLINE float TailFunction(float b) {
  if constexpr (T == 0) return float(__builtin_sin(double(b)));
  if constexpr (T == 4) return float(__builtin_tanh(double(b)));
  if constexpr (T == 6) return float(__builtin_atan(double(b)));
  // b + (-(b t) - t), t = b^2 0.15.
  const float t = (b * b) * 0.15f;
  return b + __builtin_fmaf(-b, t, -t);
}

ZSIMD_INLINE float RationalTanhOne(float v, float factor) {
  const float z = v * v;
  return ((v * factor) * (z + 27.0f)) / __builtin_fmaf(z, 9.0f, 27.0f);
}

template <int T, int V, bool Asym>
ZSIMD_INLINE float MagnitudeOne(const Constants& c, float a) {
  constexpr bool kKnee = V == kKneeClip || V == kKneeFold;
  if constexpr (kKnee) {
    if (!(a >= c.A)) return c.g * a;
  }
  if constexpr (V == kClip || V == kKneeClip) {
    if (a >= 1.0f) return c.C;
  }
  if constexpr (!kKnee) {
    const float u = V == kFold && a > 1.0f ? FoldOne(a) : a;
    if constexpr (T == 2) {
      const float t = __builtin_fmaf(u, c.D, -1.0f);
      if constexpr (V == kFold) return __builtin_fmaf(-t, t, 1.0f) * c.K;
      else return __builtin_fmaf(-(t * t), c.K, c.K);
    } else if constexpr (T == 3) {
      const float v = u * c.D;
      return (u * c.g) / __builtin_fmaf(v, v, 1.0f);
    } else if constexpr (T == 5) {
      return RationalTanhOne(c.D * u, c.g * c.S);
    } else if constexpr (T == 1) {
      return TailFunction<1>(u * c.D) * c.K;
    } else {
      const float t = TailFunction<T>(u * c.D);
      // The AVX2 arctangent clip without the even term keeps the lanes' product.
      if constexpr (T == 6 && V == kClip && !Asym && kAvx2) return t * c.K;
      else return (c.S * t) * c.g;
    }
  } else {
    float w = a - c.A;
    if constexpr (V == kKneeFold) {
      if (a > 1.0f) w = FoldOne(w * c.R) * c.span;
    }
    if constexpr (T == 2) {
      const float t = __builtin_fmaf(w, c.D, -1.0f);
      const float s = __builtin_fmaf(t, t, -1.0f);
      return __builtin_fmaf(-s, c.S, c.A) * c.g;
    } else if constexpr (T == 3) {
      const float v = w * c.D;
      return (w / __builtin_fmaf(v, v, 1.0f) + c.A) * c.g;
    } else if constexpr (T == 5) {
      return (RationalTanhOne(w * c.D, c.S) + c.A) * c.g;
    } else {
      return __builtin_fmaf(TailFunction<T>(w * c.D), c.S, c.A) * c.g;
    }
  }
}

template <int T, int V, bool Asym>
ZSIMD_INLINE float StepOne(const Constants& c, float x) {
  const float m0 = MagnitudeOne<T, V, Asym>(c, __builtin_fabsf(x));
  const float y = x < 0.0f ? -m0 : m0;
  const float d = y - x;
  if constexpr (Asym) {
    const float ay = __builtin_fabsf(y), ad = __builtin_fabsf(d);
    const float m = ay < ad ? ay : ad;
    return __builtin_fmaf(__builtin_fmaf(m * m, c.k, d), c.M, x);
  } else {
    return __builtin_fmaf(d, c.M, x);
  }
}

template <int T, int V, bool Asym>
void SubKernel(const ZSaturatorBlock* params, float* out, const float* in, int32_t count) {
  const Constants c(*params);
  int32_t i = 0;
#if defined(ZSIMD_AVX2)
  for (; i + 8 <= count; i += 8) StepLanes<zlane::L8, T, V, Asym, false>(c, in + i, out + i);
#else
  for (; i + 16 <= count; i += 16) StepLanes<zlane::L16, T, V, Asym, true>(c, in + i, out + i);
  if (i + 8 <= count) StepLanes<zlane::L8, T, V, Asym, false>(c, in + i, out + i), i += 8;
#endif
  if (i + 4 <= count) StepLanes<zlane::L4, T, V, Asym, false>(c, in + i, out + i), i += 4;
  for (; i < count; ++i) out[i] = StepOne<T, V, Asym>(c, in[i]);
}

ZSIMD_INLINE ZSaturatorBlock CopyBlock(const ZSaturator& s) {
  return {s.Amount, s.Threshold, s.EvenHarmonics, s.OutputGain, s.ClipLevel, s.InputScale, s.CurveScale, s.FoldDrive};
}

} // namespace
} // namespace ZSIMD_NAMESPACE

// The named sub-kernels and the routines that choose between them.
#define ZSATURATOR_ROUTINE(Curve, T, Variant, V)                                                                   \
  void ZSIMD_COPY(Saturator##Curve##Variant##Asym)(const ZSaturatorBlock* p, float* out, const float* in,        \
                                                    int32_t count) {                                              \
    ZSIMD_NAMESPACE::SubKernel<T, ZSIMD_NAMESPACE::V, true>(p, out, in, count);                                   \
  }                                                                                                                \
  void ZSIMD_COPY(Saturator##Curve##Variant##Sym)(const ZSaturatorBlock* p, float* out, const float* in,         \
                                                   int32_t count) {                                               \
    ZSIMD_NAMESPACE::SubKernel<T, ZSIMD_NAMESPACE::V, false>(p, out, in, count);                                  \
  }                                                                                                                \
  void ZSIMD_COPY(Saturator##Curve##Variant)(const ZSaturator* saturator, ZSaturatorState*, const float* in,       \
                                              float* out, int32_t count) {                                        \
    const ZSaturatorBlock local = ZSIMD_NAMESPACE::CopyBlock(*saturator);                                         \
    if (zsaturator::HasEvenTerm(*saturator)) ZSIMD_COPY(Saturator##Curve##Variant##Asym)(&local, out, in, count); \
    else ZSIMD_COPY(Saturator##Curve##Variant##Sym)(&local, out, in, count);                                      \
  }
#define ZSATURATOR_CURVE(Curve, T)                                                                                 \
  ZSATURATOR_ROUTINE(Curve, T, Clip, kClip)                                                                        \
  ZSATURATOR_ROUTINE(Curve, T, Fold, kFold)                                                                        \
  ZSATURATOR_ROUTINE(Curve, T, KneeClip, kKneeClip)                                                                \
  ZSATURATOR_ROUTINE(Curve, T, KneeFold, kKneeFold)
ZSATURATOR_CURVE(Sine, 0)
ZSATURATOR_CURVE(Cubic, 1)
ZSATURATOR_CURVE(Parabolic, 2)
ZSATURATOR_CURVE(Rational, 3)
ZSATURATOR_CURVE(Tanh, 4)
ZSATURATOR_CURVE(TanhApprox, 5)
ZSATURATOR_CURVE(Atan, 6)
#undef ZSATURATOR_CURVE
#undef ZSATURATOR_ROUTINE

namespace ZSIMD_NAMESPACE {
namespace {

#define ZSATURATOR_ROW(Curve)                                                                                      \
  {ZSIMD_COPY(Saturator##Curve##Clip), ZSIMD_COPY(Saturator##Curve##Fold), ZSIMD_COPY(Saturator##Curve##KneeClip), \
   ZSIMD_COPY(Saturator##Curve##KneeFold)}
// Rows by family, columns clip, fold, knee clip, knee fold.
constexpr SaturatorKernel kRoutines[7][4] = {ZSATURATOR_ROW(Sine),     ZSATURATOR_ROW(Cubic), ZSATURATOR_ROW(Parabolic),
                                             ZSATURATOR_ROW(Rational), ZSATURATOR_ROW(Tanh),  ZSATURATOR_ROW(TanhApprox),
                                             ZSATURATOR_ROW(Atan)};
#undef ZSATURATOR_ROW
constexpr SaturatorKernel kAntiAliased[7] = {
    SaturatorSineAntiAliasedAvx512,     SaturatorCubicAntiAliasedAvx512, SaturatorParabolicAntiAliasedAvx512,
    SaturatorRationalAntiAliasedAvx512, SaturatorTanhAntiAliasedAvx512,  SaturatorTanhApproxAntiAliasedAvx512,
    SaturatorAtanAntiAliasedAvx512};

} // namespace
} // namespace ZSIMD_NAMESPACE

SaturatorKernel ZSIMD_COPY(SaturatorSelect)(uint32_t antialias, uint32_t knee, uint32_t fold, uint32_t type) {
  if (type > 8) return nullptr;
  const int family = type == 7 ? 1 : type == 8 ? 6 : int(type);
  if ((antialias & 0xFF) != 0) return ZSIMD_NAMESPACE::kAntiAliased[family];
  return ZSIMD_NAMESPACE::kRoutines[family][((knee & 0xFF) != 0 ? 2 : 0) + ((fold & 0xFF) != 0 ? 1 : 0)];
}

#if defined(ZSIMD_AVX2)
// ---- The antiderivative routines (both AVX levels): per sample in double, u = k x, the
// antiderivative F(u) (beyond |x| = 1 its straight continuation), the difference quotient
// against the last sample's (kept when |u - u0| <= 1e-10), then Gain, the even term and
// the mix in float, fused.
namespace ZSIMD_NAMESPACE {
namespace {

template <int T>
ZSIMD_INLINE double AntiderivativeOf(double u, bool beyond) {
  const double m = __builtin_fabs(u);
  if constexpr (T == 0) return beyond ? m - 0.57079632679489656 : 1.0 - __builtin_cos(u);
  if constexpr (T == 1) {
    if (beyond) return __builtin_fma(m, 0.72482321771191827, -0.31394781631824953);
    const double u2 = u * u;
    return __builtin_fma(m, -0.05, __builtin_fma(u2, -0.0375, 0.5)) * u2;
  }
  if constexpr (T == 2) {
    if (beyond) return m - 0.33333333333333326;
    const double u2 = u * u;
    return __builtin_fma(m * -0.33333333333333331, u2, u2);
  }
  if constexpr (T == 3) {
    return beyond ? __builtin_fma(m, 0.5, -0.15342640972002736) : 0.5 * __builtin_log(__builtin_fma(u, u, 1.0));
  }
  if constexpr (T == 4) {
    return beyond ? __builtin_fma(m, 0.99627207622074998, -0.67956986137361275) : __builtin_log(__builtin_cosh(m));
  }
  if constexpr (T == 5) {
    if (beyond) return m - 0.65160751883437396;
    const double u2 = u * u;
    return __builtin_fma(1.3333333333333333, __builtin_log(__builtin_fma(u2, 9.0, 27.0)),
                         __builtin_fma(u2, 0.055555555555555552, -4.3944491550000002));
  }
  if (beyond) return __builtin_fma(m, 1.4129651365067377, -1.8503844667068492);
  return __builtin_fma(m, __builtin_atan(m), -0.5 * __builtin_log(__builtin_fma(u, u, 1.0)));
}

constexpr double kArgumentScale[7] = {1.5707963267948966, 1.1941918983186133, 1.0, 1.0, 3.1415926535897931, 3.0,
                                      6.2831853071795862};

template <int T>
void AntiAliased(const ZSaturator* s, ZSaturatorState* state, const float* in, float* out, int32_t count) {
  assert(state != nullptr && "the antiderivative routines keep a state per channel");
  double u0 = state->LastScaledInput, f0 = state->LastIntegral, y = state->LastRatio;
  for (int32_t i = 0; i < count; ++i) {
    const float x = in[i];
    const double u = double(x) * kArgumentScale[T];
    const double f = AntiderivativeOf<T>(u, __builtin_fabs(double(x)) > 1.0);
    const double delta = u - u0;
    if (__builtin_fabs(delta) > 1e-10) y = (f - f0) / delta;
    u0 = u;
    f0 = f;
    // The fields are read per sample: the routine keeps no copy.
    const float shaped = float(y) * s->OutputGain;
    const float d = shaped - x;
    const float as = __builtin_fabsf(shaped), ad = __builtin_fabsf(d);
    const float m = as < ad ? as : ad;
    out[i] = __builtin_fmaf(__builtin_fmaf(m * m, s->EvenHarmonics, d), s->Amount, x);
  }
  state->LastScaledInput = u0;
  state->LastIntegral = f0;
  state->LastRatio = y;
}

} // namespace
} // namespace ZSIMD_NAMESPACE

#define ZSATURATOR_ANTIALIASED(Name, T)                                                                            \
  void Saturator##Name##AntiAliasedAvx512(const ZSaturator* saturator, ZSaturatorState* state, const float* in,    \
                                          float* out, int32_t count) {                                            \
    ZSIMD_NAMESPACE::AntiAliased<T>(saturator, state, in, out, count);                                            \
  }
ZSATURATOR_ANTIALIASED(Sine, 0)
ZSATURATOR_ANTIALIASED(Cubic, 1)
ZSATURATOR_ANTIALIASED(Parabolic, 2)
ZSATURATOR_ANTIALIASED(Rational, 3)
ZSATURATOR_ANTIALIASED(Tanh, 4)
ZSATURATOR_ANTIALIASED(TanhApprox, 5)
ZSATURATOR_ANTIALIASED(Atan, 6)
#undef ZSATURATOR_ANTIALIASED
#endif
