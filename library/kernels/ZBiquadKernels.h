// ZBiquadKernels.h
//
// The recursive filter kernels: one second-order section (biquad) over a float or double
// block, a section whose fed-back output is partly soft-clipped, the one-pole smoother,
// and a pair of sections multiplied out into one fourth-order section. Each is called
// through its kernel pointer (ZKernelResolver.h):
//
//   BiquadState history;                       // one per stage and channel, zeroed
//   BiquadFloat(&stage, &history, in, out, frames);
//   y = OnePoleFloat(out, in, frames, 1 - c, c, y);
//
// Every section computes y = B0 x + C1 y1 + B1 x1 + C2 y2 + B2 x2 in double precision
// (the feedback weights C1 and C2 are added) and limits each output to +-100000 before
// it is written and before it enters the history, as min(y, +limit) then max(., -limit):
// an unstable stage settles at the limit and a NaN result becomes +100000, so the
// history never holds a NaN output. OnePoleFloat has no limit.
//
// Copies: the SSE2 copy computes two samples per step, the second straight from the
// history; the AVX2 and AVX-512 copies compute four outputs at a time from the stage's
// block matrix (or the pair's), which they build when the stage was redesigned. All
// equal the sequential references below within rounding; when an output inside a step
// needs the limit, the step is redone sample by sample, so the limit acts exactly as in
// the sequential equation.
//
// `out` may be `in`. A count of 0 or less writes nothing and keeps the history; the AVX
// copies of BiquadDouble and BiquadPairDouble still rebuild a stale matrix then.
// Real-time safe: no allocation, no lock wait. The block forms rebuild a shared stage's
// matrix without a lock, so a stage is redesigned only while none of its channels is
// being filtered; a pair's matrix is rebuilt under the pair's own lock (several channels
// may share it), which a kernel only tries (RefreshPairMatrix).
#pragma once

#include "library/kernels/ZKernelResolver.h"
#include "library/platform/ZSharedMutex.h"

#include <cstdint>

class ZBiquadFilter;

// The history of one stage for one channel: last output, last input, second-last output,
// second-last input. Zeroed by its owner; carried from block to block. In a pair the two
// stages' records hold the pair's eight values (see BiquadPairDouble).
struct BiquadState {
  double y1 = 0.0;
  double x1 = 0.0;
  double y2 = 0.0;
  double x2 = 0.0;
};

// Two consecutive stages as one fourth-order section, owned by the first stage:
// y = B0 x + B1 x1 + ... + B4 x4 + A1 y1 + ... + A4 y4 (feedback weights added).
struct ZFilterPairState {
  double B0 = 0.0, B1 = 0.0, B2 = 0.0, B3 = 0.0, B4 = 0.0;
  double A1 = 0.0, A2 = 0.0, A3 = 0.0, A4 = 0.0;
  uint8_t Stale = 0;  // set by CombineBiquadPair, cleared when Matrix is rebuilt
  // 12 columns of 4: x[n-1..n-4], x[n..n+3], y[n-1..n-4]; row r weighs into y[n+r].
  alignas(32) double MatrixArea[48] = {};
  double* Matrix = nullptr;
  // Taken exclusively, only to test Stale and rebuild the matrix (RefreshPairMatrix).
  ZSharedMutex Lock;
};

using ZBiquadFloatFn = void (*)(ZBiquadFilter* stage, BiquadState* state, const float* in, float* out, int count);
using ZBiquadDoubleFn = void (*)(ZBiquadFilter* stage, BiquadState* state, const double* in, double* out, int count);
using ZBiquadFloatSaturatedFn = int (*)(const ZBiquadFilter* stage, BiquadState* state, const float* in, float* out,
                                        int count, double amount);
using ZOnePoleFloatFn = double (*)(float* out, const float* in, int count, double a, double b, double y);
using ZBiquadPairDoubleFn = void (*)(ZFilterPairState* pair, double* history8, double* signal, int count);
using ZCombineBiquadPairFn = ZFilterPairState* (*)(ZFilterPairState* pair, const ZBiquadFilter* first,
                                                   const ZBiquadFilter* second);
using ZBuildBiquadBlockMatrixFn = void (*)(ZBiquadFilter* stage);
using ZBuildBiquadPairBlockMatrixFn = void (*)(ZFilterPairState* pair);

extern ZKernelPointer<ZBiquadFloatFn> g_BiquadFloat;
extern ZKernelPointer<ZBiquadDoubleFn> g_BiquadDouble;
extern ZKernelPointer<ZBiquadFloatSaturatedFn> g_BiquadFloatSaturated;
extern ZKernelPointer<ZOnePoleFloatFn> g_OnePoleFloat;
extern ZKernelPointer<ZBiquadPairDoubleFn> g_BiquadPairDouble;
extern ZKernelPointer<ZCombineBiquadPairFn> g_CombineBiquadPair;
extern ZKernelPointer<ZBuildBiquadBlockMatrixFn> g_BuildBiquadBlockMatrix;
extern ZKernelPointer<ZBuildBiquadPairBlockMatrixFn> g_BuildBiquadPairBlockMatrix;

// One section over a float block.
inline void BiquadFloat(ZBiquadFilter* stage, BiquadState* state, const float* in, float* out, int count) {
  g_BiquadFloat(stage, state, in, out, count);
}
// One section over a double block. The block forms take the count in steps of four and
// finish the rest sample by sample. A negative count is a caller error (debug assert);
// release builds do nothing for it.
inline void BiquadDouble(ZBiquadFilter* stage, BiquadState* state, const double* in, double* out, int count) {
  g_BiquadDouble(stage, state, in, out, count);
}
// A section whose fed-back output is y + amount (SoftClipCurve(y) - y): the written
// output is the plain limited value; amount 0 is a plain biquad. Returns count.
inline int BiquadFloatSaturated(const ZBiquadFilter* stage, BiquadState* state, const float* in, float* out,
                                int count, double amount) {
  return g_BiquadFloatSaturated(stage, state, in, out, count, amount);
}
// y = b y + a x per sample, written as float; returns the last y (y itself for no count).
inline double OnePoleFloat(float* out, const float* in, int count, double a, double b, double y) {
  return g_OnePoleFloat(out, in, count, a, b, y);
}
// The fourth-order section over a double block in place. history8 holds x1, x2, x3, x4,
// y1, y2, y3, y4.
inline void BiquadPairDouble(ZFilterPairState* pair, double* history8, double* signal, int count) {
  g_BiquadPairDouble(pair, history8, signal, count);
}
// Multiplies the two sections out into `pair` and marks its matrix stale; returns pair.
inline ZFilterPairState* CombineBiquadPair(ZFilterPairState* pair, const ZBiquadFilter* first,
                                           const ZBiquadFilter* second) {
  return g_CombineBiquadPair(pair, first, second);
}
// Fills the stage's block matrix (in its own record) and clears its Changed flag.
inline void BuildBiquadBlockMatrix(ZBiquadFilter* stage) { g_BuildBiquadBlockMatrix(stage); }
// Fills the pair's block matrix and clears Stale.
inline void BuildBiquadPairBlockMatrix(ZFilterPairState* pair) { g_BuildBiquadPairBlockMatrix(pair); }

// Makes a stale pair matrix current with `build` (a level's BuildBiquadPairBlockMatrix)
// under the pair's lock, and returns whether the matrix is current. The lock is only
// tried, never waited for, as this runs on the audio thread: while another channel holds
// it for its rebuild, this returns false at once and the caller filters from the
// coefficients instead. The lock is released before any sample is filtered and on every
// path, also when `build` throws. Several channels sharing a pair rebuild it once.
bool RefreshPairMatrix(ZFilterPairState* pair, ZBuildBiquadPairBlockMatrixFn build);

// Creates the pair state of every pair (0, 1), (2, 3), ... of a cascade that has none
// yet, combined and with its matrix built, so that the audio thread never allocates it.
// Designers of pair-mode cascades call it after designing, off the audio thread; the
// histories are left alone. Throws std::bad_alloc as `new` does.
void PrepareFilterPairs(ZBiquadFilter* stages, int stageCount);
// Frees a pair state (ZBiquadFilter::ReleasePairState calls it).
void DestroyFilterPairState(ZFilterPairState* pair) noexcept;

// The soft clip of the saturated section's feedback, t >= 0: a polynomial that follows
// tanh(t) to about 0.001 below 2.65, then the straight line it meets there (0.9902065).
inline double SoftClipCurve(double t) {
  if (t < 2.65) {
    const double t2 = t * t;
    return 0.9987566805102688 * t +
           t2 * (0.04239076087833382 - 0.5168815521901706 * t +
                 t2 * (0.3059115174837643 - 0.07531478194505326 * t + 0.006991251452063807 * t2));
  }
  return 0.9461024711289657 + 0.016643047382363805 * t;
}

// The written-out references: one sample at a time, the equations in the order above.
void BiquadFloatScalar(ZBiquadFilter* stage, BiquadState* state, const float* in, float* out, int count);
void BiquadDoubleScalar(ZBiquadFilter* stage, BiquadState* state, const double* in, double* out, int count);
int BiquadFloatSaturatedScalar(const ZBiquadFilter* stage, BiquadState* state, const float* in, float* out, int count,
                               double amount);
double OnePoleFloatScalar(float* out, const float* in, int count, double a, double b, double y);
void BiquadPairDoubleScalar(ZFilterPairState* pair, double* history8, double* signal, int count);
ZFilterPairState* CombineBiquadPairScalar(ZFilterPairState* pair, const ZBiquadFilter* first,
                                          const ZBiquadFilter* second);
void BuildBiquadBlockMatrixScalar(ZBiquadFilter* stage);
void BuildBiquadPairBlockMatrixScalar(ZFilterPairState* pair);
// The two-sample one-pole recursion every level shares.
double OnePoleFloatPairs(float* out, const float* in, int count, double a, double b, double y);

// The compiled copies (ZBiquadKernelsSimd.h).
#define ZBIQUAD_KERNEL_COPIES(S)                                                                                   \
  void BiquadFloat##S(ZBiquadFilter* stage, BiquadState* state, const float* in, float* out, int count);           \
  void BiquadDouble##S(ZBiquadFilter* stage, BiquadState* state, const double* in, double* out, int count);        \
  void BiquadPairDouble##S(ZFilterPairState* pair, double* history8, double* signal, int count);
ZBIQUAD_KERNEL_COPIES(Sse2)
ZBIQUAD_KERNEL_COPIES(Avx2)
ZBIQUAD_KERNEL_COPIES(Avx512)
// The small kernels' AVX copies; the SSE2 level runs the written-out references.
#define ZBIQUAD_AVX_KERNEL_COPIES(S)                                                                               \
  int BiquadFloatSaturated##S(const ZBiquadFilter* stage, BiquadState* state, const float* in, float* out,        \
                              int count, double amount);                                                         \
  double OnePoleFloat##S(float* out, const float* in, int count, double a, double b, double y);                   \
  ZFilterPairState* CombineBiquadPair##S(ZFilterPairState* pair, const ZBiquadFilter* first,                     \
                                         const ZBiquadFilter* second);                                           \
  void BuildBiquadBlockMatrix##S(ZBiquadFilter* stage);                                                          \
  void BuildBiquadPairBlockMatrix##S(ZFilterPairState* pair);
ZBIQUAD_AVX_KERNEL_COPIES(Avx2)
ZBIQUAD_AVX_KERNEL_COPIES(Avx512)
