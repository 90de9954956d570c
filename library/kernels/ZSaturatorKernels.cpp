/*
 * Shapes float samples with a saturation curve, four at a time in SSE2 registers, and offers the
 * same shaping for single samples. A selector turns a type number and the antialias, knee and fold
 * flags into a table entry, one instantiation of templates over curve and variant, so the sample
 * loops never test those choices. In a block, Shape4 bends the magnitude and restores the sign,
 * then Mix4 blends the result with the dry input. The antiderivative variant instead runs sample
 * by sample, since it carries a state along. Curve numbers 0 to 6 tie the templates, the macro
 * list and both tables together.
 */
#include "library/kernels/ZSaturatorKernels.h"

#include "library/dsp/ZSaturator.h"
#include "library/kernels/ZSaturatorShapes.h"

#include <cassert>
#include <cstring>
#include <emmintrin.h>

using namespace zsaturator;

namespace {

// The saturator's fields in registers, four lanes each.
struct Lanes {
  explicit Lanes(const ZSaturator& s)
      : inputScale(_mm_set1_ps(s.InputScale)), curveScale(_mm_set1_ps(s.CurveScale)),
        outputGain(_mm_set1_ps(s.OutputGain)), clipLevel(_mm_set1_ps(s.ClipLevel)),
        threshold(_mm_set1_ps(s.Threshold)), foldDrive(_mm_set1_ps(s.FoldDrive)),
        foldRange(_mm_set1_ps(1.0f - s.Threshold)), amount(_mm_set1_ps(s.Amount)),
        even(_mm_set1_ps(s.EvenHarmonics)) {}
  __m128 inputScale, curveScale, outputGain, clipLevel, threshold, foldDrive, foldRange, amount, even;
};

// Takes a where mask is set, else b. It works bitwise, so each mask lane must be all ones or all
// zeros, as the compare intrinsics produce. Both inputs are already computed, and a NaN or
// infinity in the lane not chosen is dropped.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
inline __m128 Abs(__m128 x) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), x); }

// float(f(double(w))) per lane.
template <class Fn>
inline __m128 PerLane(__m128 w, Fn f) {
  // The aligned store and load below fault on an address that is not a multiple of 16.
  alignas(16) float v[4];
  _mm_store_ps(v, w);
  for (float& x : v) x = float(f(double(x)));
  return _mm_load_ps(v);
}

template <int F>
inline __m128 Curve4(const Lanes& l, __m128 v) {
  const __m128 w = _mm_mul_ps(l.inputScale, v);
  if constexpr (F == 0) return _mm_mul_ps(l.curveScale, PerLane(w, [](double u) { return std::sin(u); }));
  if constexpr (F == 1) {
    // With t = 0.15 w², the curve is w - (t w + t); w = 1 gives 1 - 0.3 = 0.7 before scaling.
    const __m128 t = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.15f), w), w);
    return _mm_mul_ps(l.curveScale, _mm_sub_ps(w, _mm_add_ps(_mm_mul_ps(t, w), t)));
  }
  if constexpr (F == 2) {
    // 1 - (w - 1)² rises from 0 at w = 0 to 1 at w = 1 and is back at 0 for w = 2.
    const __m128 d = _mm_sub_ps(w, _mm_set1_ps(1.0f));
    return _mm_mul_ps(l.curveScale, _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(d, d)));
  }
  // The numerator is the unscaled v, and curveScale takes no part in this curve.
  if constexpr (F == 3) return _mm_div_ps(v, _mm_add_ps(_mm_mul_ps(w, w), _mm_set1_ps(1.0f)));
  if constexpr (F == 4) {
    // Tanh2 handles two doubles, so the upper two lanes are moved down for a second call and the
    // halves are joined again below.
    const __m128 low = _mm_cvtpd_ps(Tanh2(_mm_cvtps_pd(w))), high = _mm_cvtpd_ps(Tanh2(_mm_cvtps_pd(_mm_movehl_ps(w, w))));
    return _mm_mul_ps(l.curveScale, _mm_movelh_ps(low, high));
  }
  if constexpr (F == 5) {
    const __m128 w2 = _mm_mul_ps(w, w);
    // w (w² + 27) / (9 w² + 27) reaches exactly 1 at w = 3, where both parts are 108, and exceeds
    // 1 beyond that.
    const __m128 num = _mm_mul_ps(w, _mm_add_ps(w2, _mm_set1_ps(27.0f)));
    const __m128 den = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(9.0f), w2), _mm_set1_ps(27.0f));
    return _mm_mul_ps(l.curveScale, _mm_div_ps(num, den));
  }
  if constexpr (F == 6) return _mm_mul_ps(l.curveScale, PerLane(w, [](double u) { return std::atan(u); }));
  return v;
}

// Fold of four magnitudes, as Fold.
inline __m128 Fold4(__m128 a) {
  // From 2^23 on a float has no fraction, and far larger values overflow the integer conversion.
  // Those lanes, and NaN, which fails the compare, end up as 0.
  const __m128 inRange = _mm_cmplt_ps(a, _mm_set1_ps(8388608.0f));
  const __m128i n = _mm_cvttps_epi32(a);
  const __m128 r = _mm_sub_ps(a, _mm_cvtepi32_ps(n));
  // Odd whole parts run backwards, which makes a triangle wave: 1.25 gives 0.75, 2.25 gives 0.25.
  const __m128 odd = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(n, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
  return _mm_and_ps(inRange, Select(odd, _mm_sub_ps(_mm_set1_ps(1.0f), r), r));
}

template <int F, Variant V>
inline __m128 Shape4(const Lanes& l, __m128 x) {
  const __m128 a = Abs(x), one = _mm_set1_ps(1.0f);
  __m128 m;
  if constexpr (V == Variant::kPlain) {
    // The clip level replaces the finished product, so outputGain is not applied to it.
    m = Select(_mm_cmpge_ps(a, one), l.clipLevel, _mm_mul_ps(Curve4<F>(l, a), l.outputGain));
  } else if constexpr (V == Variant::kFold) {
    // Fold4 would turn NaN into 0; the compare is false for NaN, so such a lane keeps its a.
    m = _mm_mul_ps(Curve4<F>(l, Select(_mm_cmpgt_ps(a, one), Fold4(a), a)), l.outputGain);
  } else {
    const __m128 linear = _mm_mul_ps(l.outputGain, a);
    // The curve sees only the excess over the threshold, and the threshold is added back before
    // the gain. Where the curve is 0 for v = 0, the linear and curved parts therefore meet at
    // threshold * outputGain.
    __m128 v = _mm_sub_ps(a, l.threshold);
    // Above 1 the driven excess is folded into 0..1 and scaled to the room over the threshold.
    // With threshold 0.5, foldDrive 2 and a = 1.25: 0.75 * 2 = 1.5 folds to 0.5, times 0.5 gives
    // 0.25.
    if constexpr (V == Variant::kKneeFold)
      v = Select(_mm_cmpgt_ps(a, one), _mm_mul_ps(Fold4(_mm_mul_ps(v, l.foldDrive)), l.foldRange), v);
    __m128 curved = _mm_mul_ps(_mm_add_ps(Curve4<F>(l, v), l.threshold), l.outputGain);
    if constexpr (V == Variant::kKnee) curved = Select(_mm_cmpge_ps(a, one), l.clipLevel, curved);
    // Chosen last, so below the threshold the linear part wins over the clip level, even for a
    // threshold above 1.
    m = Select(_mm_cmplt_ps(a, l.threshold), linear, curved);
  }
  return Select(_mm_cmplt_ps(x, _mm_setzero_ps()), _mm_xor_ps(m, _mm_set1_ps(-0.0f)), m);
}

template <bool Even>
inline __m128 Mix4(const Lanes& l, __m128 x, __m128 shaped) {
  const __m128 diff = _mm_sub_ps(shaped, x);
  if constexpr (Even) {
    // The even term d² is never negative, so it pushes positive and negative samples the same way.
    // For x = 0.8, shaped = 0.6, even = 0.5 and amount = 1: d = 0.2, the term is 0.02 and the
    // result 0.62.
    const __m128 d = _mm_min_ps(Abs(diff), Abs(shaped));
    return _mm_add_ps(x, _mm_mul_ps(l.amount, _mm_add_ps(diff, _mm_mul_ps(l.even, _mm_mul_ps(d, d)))));
  } else {
    return _mm_add_ps(x, _mm_mul_ps(l.amount, diff));
  }
}

template <int F, Variant V, bool Even>
void Loop(const ZSaturator& s, const float* in, float* out, int32_t count) {
  const Lanes l(s);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    // The four inputs are read before their outputs are stored, so in == out works. An out that
    // starts slightly after in would overwrite samples still to be read.
    const __m128 x = _mm_loadu_ps(in + i);
    _mm_storeu_ps(out + i, Mix4<Even>(l, x, Shape4<F, V>(l, x)));
  }
  // The last count % 4 samples use the scalar forms. Change these together with Shape4 and Mix4,
  // or a sample's value will depend on its position in the block.
  for (; i < count; ++i) out[i] = Mix<Even>(s, in[i], Shape<F, V>(s, in[i]));
}

template <int F, Variant V>
void Kernel(const ZSaturator* saturator, ZSaturatorState* state, const float* in, float* out, int32_t count) {
  // A local copy: the output stores cannot alias it, so its fields stay in registers.
  const ZSaturator local = *saturator;
  // Only this variant touches state; the others accept null. The state is worked on as a copy and
  // written back once after the loop.
  if constexpr (V == Variant::kAntiderivative) {
    assert(state != nullptr && "the antiderivative kernels keep a state per channel");
    ZSaturatorState st = *state;
    for (int32_t i = 0; i < count; ++i) out[i] = Antiderivative<F>(local, st, in[i]);
    *state = st;
  } else {
    // Decided once per block, so the loop itself carries no test for the even term.
    if (HasEvenTerm(local)) Loop<F, V, true>(local, in, out, count);
    else Loop<F, V, false>(local, in, out, count);
  }
}

template <int F, Variant V>
float Sample(const ZSaturator* s, ZSaturatorState* state, float x) {
  // Unlike Kernel, this advances the caller's state in place and reads the settings afresh on each
  // call.
  if constexpr (V == Variant::kAntiderivative) return Antiderivative<F>(*s, *state, x);
  else return HasEvenTerm(*s) ? Mix<true>(*s, x, Shape<F, V>(*s, x)) : Mix<false>(*s, x, Shape<F, V>(*s, x));
}

// Variant index: 0 plain, 1 knee, 2 fold, 3 knee and fold, 4 antiderivative.
int VariantIndex(bool antialias, bool knee, bool fold) { return antialias ? 4 : (fold ? 2 : 0) + (knee ? 1 : 0); }
// Maps nine types onto seven curves: 7 shares curve 1 and 8 shares curve 6. Callers must reject
// types above 8 first, since the result indexes seven-row tables.
int Family(unsigned type) { return type == 7 ? 1 : type == 8 ? 6 : int(type); }

// The order must match VariantIndex.
template <int F>
constexpr SaturatorSampleFunction kSampleFamily[5] = {Sample<F, Variant::kPlain>, Sample<F, Variant::kKnee>,
                                                      Sample<F, Variant::kFold>, Sample<F, Variant::kKneeFold>,
                                                      Sample<F, Variant::kAntiderivative>};
constexpr const SaturatorSampleFunction* kSamples[7] = {kSampleFamily<0>, kSampleFamily<1>, kSampleFamily<2>,
                                                        kSampleFamily<3>, kSampleFamily<4>, kSampleFamily<5>,
                                                        kSampleFamily<6>};

} // namespace

#define ZSATURATOR_KERNEL(Name, F, V)                                                                              \
  void Name(const ZSaturator* saturator, ZSaturatorState* state, const float* in, float* out, int32_t count) {     \
    Kernel<F, Variant::V>(saturator, state, in, out, count);                                                       \
  }
#define ZSATURATOR_FAMILY(Family, F)                                                                               \
  ZSATURATOR_KERNEL(Saturate##Family, F, kPlain)                                                                   \
  ZSATURATOR_KERNEL(Saturate##Family##Knee, F, kKnee)                                                              \
  ZSATURATOR_KERNEL(Saturate##Family##Fold, F, kFold)                                                              \
  ZSATURATOR_KERNEL(Saturate##Family##KneeFold, F, kKneeFold)                                                      \
  ZSATURATOR_KERNEL(Saturate##Family##Antiderivative, F, kAntiderivative)
// Each number must equal the family's row in kKernels, because Family() yields that row.
ZSATURATOR_FAMILY(Sine, 0)
ZSATURATOR_FAMILY(Poly, 1)
ZSATURATOR_FAMILY(Parabola, 2)
ZSATURATOR_FAMILY(Rational, 3)
ZSATURATOR_FAMILY(Tanh, 4)
ZSATURATOR_FAMILY(RationalCubic, 5)
ZSATURATOR_FAMILY(Atan, 6)
#undef ZSATURATOR_FAMILY
#undef ZSATURATOR_KERNEL

namespace {

#define ZSATURATOR_ROW(Family)                                                                                     \
  {Saturate##Family, Saturate##Family##Knee, Saturate##Family##Fold, Saturate##Family##KneeFold,                  \
   Saturate##Family##Antiderivative}
constexpr SaturatorKernel kKernels[7][5] = {ZSATURATOR_ROW(Sine),     ZSATURATOR_ROW(Poly),
                                            ZSATURATOR_ROW(Parabola), ZSATURATOR_ROW(Rational),
                                            ZSATURATOR_ROW(Tanh),     ZSATURATOR_ROW(RationalCubic),
                                            ZSATURATOR_ROW(Atan)};
#undef ZSATURATOR_ROW

} // namespace

SaturatorKernel SaturatorSelectSse2(uint32_t antialias, uint32_t knee, uint32_t fold, uint32_t type) {
  if (type > 8) return nullptr;
  // Only the low byte of each flag counts, so 0x100 reads as off. Type 8 with knee and fold picks
  // row 6, column 3, SaturateAtanKneeFold; with antialias set, knee and fold are ignored.
  return kKernels[Family(type)][VariantIndex((antialias & 0xFF) != 0, (knee & 0xFF) != 0, (fold & 0xFF) != 0)];
}

SORVELIN_KERNEL_POINTER(SaturatorSelectFn, SaturatorSelect, SaturatorSelectSse2, SaturatorSelectAvx2,
                        SaturatorSelectAvx512);

SaturatorSampleFunction SelectSaturatorSampleFunction(bool antialias, bool knee, bool fold, unsigned type) {
  if (type > 8) return nullptr;
  return kSamples[Family(type)][VariantIndex(antialias, knee, fold)];
}

float SaturatorCurve(const ZSaturator& s, unsigned type, float v) {
  // The range is tested before Family, so an unknown type takes the default branch and returns v
  // unchanged.
  switch (type > 8 ? -1 : Family(type)) {
    case 0: return Curve<0>(s, v);
    case 1: return Curve<1>(s, v);
    case 2: return Curve<2>(s, v);
    case 3: return Curve<3>(s, v);
    case 4: return Curve<4>(s, v);
    case 5: return Curve<5>(s, v);
    case 6: return Curve<6>(s, v);
    default: return v;
  }
}

void SaturatePassThrough(const ZSaturator*, ZSaturatorState*, const float* in, float* out, int32_t count) {
  // The count test keeps a negative count from becoming a huge size_t, and memmove allows the
  // buffers to overlap.
  if (count > 0 && in != out) std::memmove(out, in, size_t(count) * sizeof(float));
}

float SaturatePassThroughSample(const ZSaturator*, ZSaturatorState*, float x) { return x; }

double SaturatorTanh(double w) { return Tanh(w); }
