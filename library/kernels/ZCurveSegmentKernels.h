// ZCurveSegmentKernels.h
//
// The 48 curve segment kernels: for each segment family (ZCurveSegmentBlocks.h) a kernel
// per argument form, which evaluates the family's formula over a whole run of positions.
//
//   Ramp, float    (const Block*, float* out, double start, double step, int32 count)
//   Ramp, double   (const Block*, double* out, double start, double step, int32 count)
//   At, float      (const Block*, float* out, const float* positions, int32 count)
//   At, double     (const Block*, double* out, const double* positions, int32 count)
//
// Ramp forms evaluate at start + i·step; At forms at positions[i]. `out` may be
// `positions`. The SSE2 copies form every position as a product and a sum. The AVX copies
// run their levels' sums (ZCurveFormsSimd.h): lane groups from fma(step, j, start) grown
// by repeated additions, the last elements restarted at fma(step, i, start); their power,
// stairs and sine ramps write the level's FillRamp (FillRampDouble) positions and map them
// in place. The pair families (quartic pair, power pair) have At forms only: their
// segments split a ramp at `split` and call the single family's ramp kernels once per
// half. Power, stairs and sine ramps with |step| < 1e-10 evaluate at start everywhere
// (float(start) for float output; at the AVX levels through the lanes' and the last
// elements' own forms).
//
// Arithmetic: double forms compute in double. Float forms of the linear-at, quadratic,
// power, stairs, pulse, saw, triangle and sine families compute in single precision (the
// block's fields and the position rounded to float first; pow and sin are taken in double
// of the float operands and rounded back); those of the Bezier, cubic, quartic and the
// pair families compute in double and round the result once.
//
// Each kernel is called through its kernel pointer (ZKernelResolver.h). The SSE2 copies
// equal the scalar references bit for bit; the AVX copies fuse the multiply-adds of a
// formula (one rounding instead of two), and their quartic single elements group it as
// u²·((c2 + u·c3) + u²·c4) + (c1·u + c0) (only the outer step fused) where lanes nest it. A count of 0
// or less writes nothing. Out-of-range truncations (stairs and pulse positions beyond the
// int32 range, NaN) use the processor's value 0x80000000 everywhere. Real-time safe: no
// allocation, no lock, any thread; the block must not change during a call.
#pragma once

#include "library/kernels/ZCurveSegmentBlocks.h"
#include "library/kernels/ZKernelResolver.h"

#include <cstdint>

template <class Block>
using ZSegmentRampFloatFn = void (*)(const Block* block, float* out, double start, double step, int32_t count);
template <class Block>
using ZSegmentRampDoubleFn = void (*)(const Block* block, double* out, double start, double step, int32_t count);
template <class Block>
using ZSegmentAtFloatFn = void (*)(const Block* block, float* out, const float* positions, int32_t count);
template <class Block>
using ZSegmentAtDoubleFn = void (*)(const Block* block, double* out, const double* positions, int32_t count);

// One kernel: its pointer, the call through it, its reference and its three copies (and
// the test builds' AVX-512 body on 256-bit halves).
#define ZCURVE_KERNEL(Name, FnAlias, Block, Params, Args)                                                          \
  extern ZKernelPointer<FnAlias<Block>> g_##Name;                                                                 \
  inline void Name Params { g_##Name Args; }                                                                      \
  void Name##Scalar Params;                                                                                        \
  void Name##Sse2 Params;                                                                                          \
  void Name##Avx2 Params;                                                                                          \
  void Name##Avx512 Params;                                                                                        \
  void Name##Avx512Emulated Params;

#define ZCURVE_RAMP_KERNELS(Family, Block)                                                                         \
  ZCURVE_KERNEL(Segment##Family##RampFloat, ZSegmentRampFloatFn, Block,                                            \
                (const Block* block, float* out, double start, double step, int32_t count),                        \
                (block, out, start, step, count))                                                                  \
  ZCURVE_KERNEL(Segment##Family##RampDouble, ZSegmentRampDoubleFn, Block,                                          \
                (const Block* block, double* out, double start, double step, int32_t count),                       \
                (block, out, start, step, count))

#define ZCURVE_AT_KERNELS(Family, Block)                                                                           \
  ZCURVE_KERNEL(Segment##Family##AtFloat, ZSegmentAtFloatFn, Block,                                                \
                (const Block* block, float* out, const float* positions, int32_t count),                           \
                (block, out, positions, count))                                                                    \
  ZCURVE_KERNEL(Segment##Family##AtDouble, ZSegmentAtDoubleFn, Block,                                              \
                (const Block* block, double* out, const double* positions, int32_t count),                         \
                (block, out, positions, count))

// Polynomial families (ZCurvePolynomial.cpp).
ZCURVE_RAMP_KERNELS(Linear, ZLinearSegment)
ZCURVE_AT_KERNELS(Linear, ZLinearSegment)
// The linear maps' member at the AVX2 and AVX-512 levels: slot 54's ScaleAndOffset with
// slope and intercept narrowed to float (one fused step at both levels), slot 122's
// ScaleOffsetDouble for doubles.
void SegmentLinearAtFloatForward(const ZLinearSegment* block, float* out, const float* positions, int32_t count);
void SegmentLinearAtDoubleForward(const ZLinearSegment* block, double* out, const double* positions, int32_t count);
ZCURVE_RAMP_KERNELS(Quadratic, ZQuadraticSegment)
ZCURVE_AT_KERNELS(Quadratic, ZQuadraticSegment)
ZCURVE_RAMP_KERNELS(QuadBezier, ZQuadBezierSegment)
ZCURVE_AT_KERNELS(QuadBezier, ZQuadBezierSegment)
ZCURVE_RAMP_KERNELS(Cubic, ZCubicSegment)
ZCURVE_AT_KERNELS(Cubic, ZCubicSegment)
ZCURVE_RAMP_KERNELS(Quartic, ZQuarticSegment)
ZCURVE_AT_KERNELS(Quartic, ZQuarticSegment)
ZCURVE_AT_KERNELS(QuarticPair, ZQuarticPairSegment)

// Power and periodic families (ZCurvePeriodic.cpp).
ZCURVE_RAMP_KERNELS(Power, ZPowerSegment)
ZCURVE_AT_KERNELS(Power, ZPowerSegment)
ZCURVE_AT_KERNELS(PowerPair, ZPowerPairSegment)
ZCURVE_RAMP_KERNELS(Stairs, ZStairsSegment)
ZCURVE_AT_KERNELS(Stairs, ZStairsSegment)
ZCURVE_RAMP_KERNELS(Pulse, ZPulseSegment)
ZCURVE_AT_KERNELS(Pulse, ZPulseSegment)
ZCURVE_RAMP_KERNELS(Saw, ZSawSegment)
ZCURVE_AT_KERNELS(Saw, ZSawSegment)
ZCURVE_RAMP_KERNELS(Triangle, ZTriangleSegment)
ZCURVE_AT_KERNELS(Triangle, ZTriangleSegment)
ZCURVE_RAMP_KERNELS(Sine, ZSineSegment)
ZCURVE_AT_KERNELS(Sine, ZSineSegment)

#undef ZCURVE_AT_KERNELS
#undef ZCURVE_RAMP_KERNELS
#undef ZCURVE_KERNEL
