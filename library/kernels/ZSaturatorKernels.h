// ZSaturatorKernels.h
//
// The saturator's block kernels: one per curve family and variant, so that the sample
// loop holds no test of either. ZSaturator::Setup picks one once:
//
//   saturator.BlockKernel = SelectSaturatorKernel(antialias, threshold > 1e-8, type >= 7, type);
//   saturator.BlockKernel(&saturator, &channelState, in, out, frames);
//
// Variants (a = |x|, T = Threshold): plain (the curve below full scale, ClipLevel from
// a = 1), knee (linear below T, the curve from T on), fold (magnitudes beyond 1 reflected
// back into 0..1, no clip level), knee and fold (beyond 1 the excess, stretched by
// FoldDrive, folded back into 0..1 - T), and the antiderivative variant (the mean of the
// curve over the step from the last sample to this one, which keeps three doubles per
// channel in a ZSaturatorState). The output is x + Amount (y - x + EvenHarmonics e^2),
// e = min(|y - x|, |y|); the even term is left out when EvenHarmonics is 1e-8 or less,
// except in the antiderivative variant, which always adds it.
//
// The block kernels run four samples per step in 128-bit registers (sin, tanh and atan per
// lane in double, rounded to float) and the rest one at a time; both equal the per-sample
// functions bit for bit. They read the saturator and write only `out` (and the channel
// state of the antiderivative kernels, which must not be null). `out` may be `in`.
// Real-time safe: no allocation, no lock.
#pragma once

#include <cstdint>

class ZSaturator;
struct ZSaturatorState;
using SaturatorChannelState = ZSaturatorState;

using SaturatorKernel = void (*)(const ZSaturator* saturator, ZSaturatorState* state, const float* in, float* out,
                                 int32_t count);
using SaturatorSampleFunction = float (*)(const ZSaturator* saturator, ZSaturatorState* state, float x);

// The kernel of a family and variant: none (null) for a type above 8; the antiderivative
// kernel whenever antialias is set; otherwise by knee and fold. Types 7 and 8 are the
// families of 1 and 6.
SaturatorKernel SelectSaturatorKernel(bool antialias, bool knee, bool fold, unsigned type);
// The per-sample function computing the same curve (for a mix ramped within a block).
SaturatorSampleFunction SelectSaturatorSampleFunction(bool antialias, bool knee, bool fold, unsigned type);
// The curve of a type's family at magnitude v (no variant, no output gain): Setup's
// full-scale value.
float SaturatorCurve(const ZSaturator& saturator, unsigned type, float v);

// Pass-through: a copy of the input (nothing when in place).
void SaturatePassThrough(const ZSaturator* saturator, ZSaturatorState* state, const float* in, float* out,
                         int32_t count);
float SaturatePassThroughSample(const ZSaturator* saturator, ZSaturatorState* state, float x);

// The tanh family's curve in double (the tests hold it against std::tanh).
double SaturatorTanh(double w);

#define ZSATURATOR_KERNEL(Name)                                                                                    \
  void Name(const ZSaturator* saturator, ZSaturatorState* state, const float* in, float* out, int32_t count);
#define ZSATURATOR_FAMILY(Family)                                                                                  \
  ZSATURATOR_KERNEL(Saturate##Family)                                                                              \
  ZSATURATOR_KERNEL(Saturate##Family##Knee)                                                                        \
  ZSATURATOR_KERNEL(Saturate##Family##Fold)                                                                        \
  ZSATURATOR_KERNEL(Saturate##Family##KneeFold)                                                                    \
  ZSATURATOR_KERNEL(Saturate##Family##Antiderivative)
ZSATURATOR_FAMILY(Sine)
ZSATURATOR_FAMILY(Poly)
ZSATURATOR_FAMILY(Parabola)
ZSATURATOR_FAMILY(Rational)
ZSATURATOR_FAMILY(Tanh)
ZSATURATOR_FAMILY(RationalCubic)
ZSATURATOR_FAMILY(Atan)
#undef ZSATURATOR_FAMILY
#undef ZSATURATOR_KERNEL
