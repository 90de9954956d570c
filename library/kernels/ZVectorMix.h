// ZVectorMix.h
//
// Weighted sums of signals: two signals under constant, per-sample or ramped weights
// (dry/wet blends, cross-fades, morphs), four signals under cubic interpolation weights
// (between rows of a table of impulse responses), and the plain accumulation of one
// block into another, in float or into doubles. Each kernel is called through its kernel
// pointer (ZKernelResolver.h); the scalar references below define the results.
//
//   MixTwo(wet, dry, wet, n, 1.0f - mix, mix);            // out may be a or b
//   MixTwoInPlace(channel, other, n, x, 1.0f - x);       // note: count before the weights
//   AccumulateToDouble(values, modulation, n);
//
// Single precision unless said otherwise. The references (and the SSE2 copies) round
// each product before it is added. The AVX copies follow their levels' documents: a
// weighted sum rounds its first product and fuses the second (out = fma(kb, b, ka * a)),
// the accumulating forms fuse both products into the accumulator in turn, the ramped
// weights step as ZRampStages.h says, and the cubic mix chains its four products into
// the accumulator (AVX-512 single elements: ((c2 p2 + c0 p0) + c1 p1) + c3 p3, then the
// accumulator). Arrays that overlap at an offset are not supported. A count of 0 or less
// writes nothing. Real-time safe: no allocation, no lock, any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

using ZMixTwoFn = void (*)(float* out, const float* a, const float* b, int count, float ka, float kb);
using ZMixTwoInPlaceFn = void (*)(float* io, const float* b, int count, float ka, float kb);
using ZAddMixTwoFn = void (*)(float* acc, const float* a, const float* b, int count, float ka, float kb);
using ZMixTwoPerSampleInPlaceFn = void (*)(float* io, const float* b, int count, const float* wa, const float* wb);
using ZMixTwoRampedFn = void (*)(float* out, const float* a, const float* b, int count, double ga0, double dga,
                                 double gb0, double dgb);
using ZAddMixFourCubicFn = void (*)(float* acc, const float* p0, const float* p1, const float* p2, const float* p3,
                                    int count, float t, float g0, float g1, float g2, float g3);
using ZAccumulateFn = void (*)(float* acc, const float* in, int count);
using ZAccumulateToDoubleFn = void (*)(double* acc, const float* in, int count);

extern ZKernelPointer<ZMixTwoFn> g_MixTwo;
extern ZKernelPointer<ZMixTwoInPlaceFn> g_MixTwoInPlace;
extern ZKernelPointer<ZAddMixTwoFn> g_AddMixTwo;
extern ZKernelPointer<ZMixTwoPerSampleInPlaceFn> g_MixTwoPerSampleInPlace;
extern ZKernelPointer<ZMixTwoRampedFn> g_MixTwoRamped;
extern ZKernelPointer<ZAddMixFourCubicFn> g_AddMixFourCubic;
extern ZKernelPointer<ZAccumulateFn> g_Accumulate;
extern ZKernelPointer<ZAccumulateToDoubleFn> g_AccumulateToDouble;

// out[i] = a[i] * ka + b[i] * kb. out may be a or b.
inline void MixTwo(float* out, const float* a, const float* b, int count, float ka, float kb) {
  g_MixTwo(out, a, b, count, ka, kb);
}

// io[i] = io[i] * ka + b[i] * kb.
inline void MixTwoInPlace(float* io, const float* b, int count, float ka, float kb) {
  g_MixTwoInPlace(io, b, count, ka, kb);
}

// acc[i] = acc[i] + (a[i] * ka + b[i] * kb): the pair's sum is rounded before it is added.
inline void AddMixTwo(float* acc, const float* a, const float* b, int count, float ka, float kb) {
  g_AddMixTwo(acc, a, b, count, ka, kb);
}

// io[i] = io[i] * wa[i] + b[i] * wb[i].
inline void MixTwoPerSampleInPlace(float* io, const float* b, int count, const float* wa, const float* wb) {
  g_MixTwoPerSampleInPlace(io, b, count, wa, wb);
}

// out[i] = float(ga(i)) * a[i] + float(gb(i)) * b[i], with ga(i) = ga0 + i * dga and
// gb(i) = gb0 + i * dgb carried in double (four lanes over whole groups of four, then one
// element at a time). out may be a or b.
inline void MixTwoRamped(float* out, const float* a, const float* b, int count, double ga0, double dga,
                         double gb0, double dgb) {
  g_MixTwoRamped(out, a, b, count, ga0, dga, gb0, dgb);
}

// acc[i] = acc[i] + sum of ck * pk[i], with ck = wk(t) * gk and wk the weights of a cubic
// Hermite curve from p1 (t = 0) to p2 (t = 1) whose tangents are the full central
// differences p2 - p0 and p3 - p1. At t = 0.5 the weights are (-1/8, 5/8, 5/8, -1/8).
// Whole groups of four sum the products as (c0p0 + c1p1) + (c2p2 + c3p3), the remaining
// elements as (c0p0 + c2p2) + (c1p1 + c3p3); the two can differ in the last bit.
inline void AddMixFourCubic(float* acc, const float* p0, const float* p1, const float* p2, const float* p3, int count,
                            float t, float g0, float g1, float g2, float g3) {
  g_AddMixFourCubic(acc, p0, p1, p2, p3, count, t, g0, g1, g2, g3);
}

// acc[i] = acc[i] + in[i].
inline void Accumulate(float* acc, const float* in, int count) {
  g_Accumulate(acc, in, count);
}

// acc[i] = acc[i] + double(in[i]), added in double precision.
inline void AccumulateToDouble(double* acc, const float* in, int count) {
  g_AccumulateToDouble(acc, in, count);
}

// The written-out references.
void MixTwoScalar(float* out, const float* a, const float* b, int count, float ka, float kb);
void MixTwoInPlaceScalar(float* io, const float* b, int count, float ka, float kb);
void AddMixTwoScalar(float* acc, const float* a, const float* b, int count, float ka, float kb);
void MixTwoPerSampleInPlaceScalar(float* io, const float* b, int count, const float* wa, const float* wb);
void MixTwoRampedScalar(float* out, const float* a, const float* b, int count, double ga0, double dga, double gb0,
                        double dgb);
void AddMixFourCubicScalar(float* acc, const float* p0, const float* p1, const float* p2, const float* p3, int count,
                           float t, float g0, float g1, float g2, float g3);
void AccumulateScalar(float* acc, const float* in, int count);
void AccumulateToDoubleScalar(double* acc, const float* in, int count);

// The compiled copies (ZVectorMixSimd.h).
#define ZVECTOR_MIX_COPIES(S)                                                                                        \
  void MixTwo##S(float* out, const float* a, const float* b, int count, float ka, float kb);                         \
  void MixTwoInPlace##S(float* io, const float* b, int count, float ka, float kb);                                   \
  void AddMixTwo##S(float* acc, const float* a, const float* b, int count, float ka, float kb);                      \
  void MixTwoPerSampleInPlace##S(float* io, const float* b, int count, const float* wa, const float* wb);            \
  void MixTwoRamped##S(float* out, const float* a, const float* b, int count, double ga0, double dga,                \
                       double gb0, double dgb);                                                                      \
  void AddMixFourCubic##S(float* acc, const float* p0, const float* p1, const float* p2, const float* p3,            \
                          int count, float t, float g0, float g1, float g2, float g3);                               \
  void Accumulate##S(float* acc, const float* in, int count);                                                        \
  void AccumulateToDouble##S(double* acc, const float* in, int count);
ZVECTOR_MIX_COPIES(Sse2)
ZVECTOR_MIX_COPIES(Avx2)
ZVECTOR_MIX_COPIES(Avx512)
// (The macro stays defined: tests declare the AVX-512 body built on 256-bit halves with it.)
