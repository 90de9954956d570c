// ZSaturatorKernels.h
//
// The saturator's block kernels: one per curve family and variant, so that the sample
// loop holds no test of either. ZSaturator::Setup picks one once, through the selector's
// kernel pointer (one selector per instruction-set level, each with its own routines):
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
// The SSE2 kernels run four samples per step in 128-bit registers (sin, tanh and atan per
// lane in double, rounded to float) and the rest one at a time; both equal the per-sample
// functions bit for bit. The AVX routines (ZSaturatorKernelsSimd.h) run 8- and 4-lane
// steps (AVX-512: 16, then at most one 8 and one 4) with the lane sine, tanh, arctangent
// and refined reciprocal estimates, and the last 0 to 3 samples with the library and exact
// division; their antiderivative routines are shared by both AVX levels. Every kernel
// reads the saturator and writes only `out` (and the channel state of the antiderivative
// kernels, which must not be null). `out` may be `in`.
// Real-time safe: no allocation, no lock.
#pragma once

#include "library/kernels/ZKernelResolver.h"

#include <cstdint>

class ZSaturator;
struct ZSaturatorState;
using SaturatorChannelState = ZSaturatorState;

using SaturatorKernel = void (*)(const ZSaturator* saturator, ZSaturatorState* state, const float* in, float* out,
                                 int32_t count);
using SaturatorSampleFunction = float (*)(const ZSaturator* saturator, ZSaturatorState* state, float x);

// The kernel of a family and variant: none (null) for a type above 8 (compared unsigned,
// so -1 too); the antiderivative kernel whenever antialias is set; otherwise by knee and
// fold. Types 7 and 8 are the families of 1 and 6. Only the low byte of each flag counts
// (256 is clear). A returned kernel stays valid for the life of the process.
using SaturatorSelectFn = SaturatorKernel (*)(uint32_t antialias, uint32_t knee, uint32_t fold, uint32_t type);
extern ZKernelPointer<SaturatorSelectFn> g_SaturatorSelect;
inline SaturatorKernel SelectSaturatorKernel(uint32_t antialias, uint32_t knee, uint32_t fold, uint32_t type) {
  return g_SaturatorSelect(antialias, knee, fold, type);
}
SaturatorKernel SaturatorSelectSse2(uint32_t antialias, uint32_t knee, uint32_t fold, uint32_t type);
SaturatorKernel SaturatorSelectAvx2(uint32_t antialias, uint32_t knee, uint32_t fold, uint32_t type);
SaturatorKernel SaturatorSelectAvx512(uint32_t antialias, uint32_t knee, uint32_t fold, uint32_t type);

// The fields the AVX routines read, copied from the saturator at entry so that their
// sub-kernels (params, out, in, count) keep them in registers.
struct ZSaturatorBlock {
  float Mix;          // Amount
  float Knee;         // Threshold
  float Asymmetry;    // EvenHarmonics
  float Gain;         // OutputGain
  float Ceiling;      // ClipLevel
  float InputScale;
  float OutputScale;  // CurveScale
  float Drive;        // FoldDrive
};
using SaturatorSubKernel = void (*)(const ZSaturatorBlock* params, float* out, const float* in, int32_t count);

// The antiderivative routines of both AVX levels (double precision, fused steps, the
// library's cos, log, cosh and atan), one per family; they always add the even term.
#define ZSATURATOR_ANTIALIASED(Name)                                                                               \
  void Saturator##Name##AntiAliasedAvx512(const ZSaturator* saturator, ZSaturatorState* state, const float* in,    \
                                          float* out, int32_t count);
ZSATURATOR_ANTIALIASED(Sine)
ZSATURATOR_ANTIALIASED(Cubic)
ZSATURATOR_ANTIALIASED(Parabolic)
ZSATURATOR_ANTIALIASED(Rational)
ZSATURATOR_ANTIALIASED(Tanh)
ZSATURATOR_ANTIALIASED(TanhApprox)
ZSATURATOR_ANTIALIASED(Atan)
#undef ZSATURATOR_ANTIALIASED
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
