// ZVectorInterpolate.h
//
// Reading a float source at evenly spaced fractional positions with 4-point cubic
// (Catmull-Rom) interpolation, for resampling decoded audio. Positions are stepped in
// 32.32 fixed point, so long runs accumulate no rounding error.
//
//   // out[k] = source at k * 0.5; outputs past length - 2 read as 0
//   ResampleCubic(out, count, source, frames - 2, 0.0, 0.5);
//
// ResampleCubic is called through a kernel pointer resolved on first use. The SSE2 copy
// equals the reference bit for bit; the AVX copies evaluate the same cubic in fused steps
// (groups of 8 and 4 positions in one nesting, single positions in another), within a few
// ulps of it; every copy reproduces a source sample exactly at a zero fraction. Up to
// 1,024 outputs per call the
// positions live on the stack and nothing is allocated (real-time safe; callers on the
// audio thread stay at or below 1,024); a longer call allocates its position array and
// frees it before returning, and throws std::bad_alloc, with nothing written, when it
// cannot have it. Any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

#include <cstdint>

// A read position: fraction in units of 2^-32, then the whole sample index; read as one
// signed 64-bit number it is the position times 2^32.
struct ResamplePosition {
  uint32_t fraction;
  int32_t index;
};
static_assert(sizeof(ResamplePosition) == 8);

// The source of a cubic read: `samples` points one sample before source sample 0, so
// samples[k + 1] is source sample k. `contiguous` allows reading four neighbouring
// positions as one run.
struct CubicSourceRef {
  const float* samples;
  uint8_t contiguous;
};

// Writes start, start + step, ... into positions[0 .. count-1] and sets *usable to the
// number of leading positions whose successor is still at or below end (the first one
// that fails is written but not counted). Returns the position after the last written.
// count <= 0 writes nothing, sets *usable to count and returns start. A kernel pointer
// whose one function serves every level (integer work gains nothing from wider copies).
using ZFillResamplePositionsFn = int64_t (*)(ResamplePosition* positions, int count, int64_t start, int64_t step,
                                             int64_t end, int* usable);
extern ZKernelPointer<ZFillResamplePositionsFn> g_FillResamplePositions;
inline int64_t FillResamplePositions(ResamplePosition* positions, int count, int64_t start, int64_t step,
                                     int64_t end, int* usable) {
  return g_FillResamplePositions(positions, count, start, step, end, usable);
}
int64_t FillResamplePositionsSse2(ResamplePosition* positions, int count, int64_t start, int64_t step, int64_t end,
                                  int* usable);

// out[i] = Catmull-Rom interpolation of source samples k-1, k, k+1, k+2 at the fraction
// of positions[i] (k its index). Any list of positions; `out` must not overlap it. The
// reference; each copy of ResampleCubic calls its own.
void ResampleCubicAtPositions(CubicSourceRef source, float* out, const ResamplePosition* positions, int count);
void ResampleCubicAtPositionsSse2(CubicSourceRef source, float* out, const ResamplePosition* positions, int count);
void ResampleCubicAtPositionsAvx2(CubicSourceRef source, float* out, const ResamplePosition* positions, int count);
void ResampleCubicAtPositionsAvx512(CubicSourceRef source, float* out, const ResamplePosition* positions,
                                    int count);
using ZResampleCubicAtPositionsFn = void (*)(CubicSourceRef, float*, const ResamplePosition*, int);

using ZResampleCubicFn = void (*)(float* out, int count, const float* source, int length, double start, double step);

extern ZKernelPointer<ZResampleCubicFn> g_ResampleCubic;

// out[i] for i < count is the cubic read of source at start + i * step (in samples),
// the positions in 32.32 fixed point from start and step truncated toward zero;
// output i is read only while start + (i + 1) * step <= length, the rest are 0. Reads
// source[-1] up to source[length + 1]: callers pass length = frames - 2 and keep one
// guard sample before the source. A start or step below 0 (or NaN), which would read
// before source[-1], gives silence.
inline void ResampleCubic(float* out, int count, const float* source, int length, double start, double step) {
  g_ResampleCubic(out, count, source, length, start, step);
}

// The portable reference variant, and the copies.
void ResampleCubicScalar(float* out, int count, const float* source, int length, double start, double step);
void ResampleCubicSse2(float* out, int count, const float* source, int length, double start, double step);
void ResampleCubicAvx2(float* out, int count, const float* source, int length, double start, double step);
void ResampleCubicAvx512(float* out, int count, const float* source, int length, double start, double step);

// What every copy of ResampleCubic does around its own position reader `at`.
void ResampleCubicWith(ZResampleCubicAtPositionsFn at, float* out, int count, const float* source, int length,
                       double start, double step);
