// ZShapedLookup.h
//
// The shaped wavetable lookups of the signal generator: shape type 0 is the plain lookup,
// types 1 to 29 warp the positions before the read or shape the values after it, each
// through its own kernel pointer. Every shaped kernel takes the same arguments; element i
// uses the shape parameter param[i >> shift] (shift modulo 32: 0 gives one parameter per
// element, a large shift one for the whole call).
//
//   LookupShaped(table.data, type, out, positions, params, 0, n, cubic);
//
// The shaped kernels read the table only through the copy's linear lookup or its cubic
// read (`cubic`), over whole arrays. `out` receives count elements; x and param are read.
// A type outside 0..29 writes nothing. Real-time safe: no allocation, no lock, any thread
// (types 17 and 24 to 27 keep two blocks of 256 floats on the stack).
//
// Aliasing: `out` may be `x`, except for types 5, 6, 7, 9, 10 and 18, which read x again
// after writing `out`; for types 24 to 29 `param` must not overlap `out`, which they write
// before reading the parameters. Debug builds assert both.
#pragma once

#include "library/kernels/ZKernelResolver.h"
#include "library/kernels/ZWaveTable.h"

using ZShapedLookupFn = void (*)(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                 int count, bool cubic);

inline constexpr int kShapedLookupTypes = 30; // 0 .. 29

// The kernel pointer of shape type 1 .. 29 (null for any other type).
ZKernelPointer<ZShapedLookupFn>* ShapedLookupPointer(int type);

// Type 0: the cubic or linear lookup (param and shift unused); 1 .. 29: the type's kernel;
// anything else: nothing.
void LookupShaped(WaveTableRef table, int type, float* out, const float* x, const float* param, int shift, int count,
                  bool cubic);

// The types in type order (1 .. 29), for the declarations below.
#define ZSHAPED_LOOKUP_TYPES(X)                                                                                  \
  X(Bend) X(PowerCurve) X(Squeeze) X(Sync) X(SyncFaded) X(SyncWindowed) X(Ring) X(SyncQuadratic)                 \
  X(SyncQuadraticFaded) X(SyncQuadraticWindowed) X(SCurve) X(PhaseOffset) X(TwoCycleSplit) X(FoldedBend)         \
  X(FoldedPowerCurve) X(SplitReverse) X(ReverseMix) X(SplitInvert) X(FlipTop) X(ClipBottom) X(Gate) X(Power)     \
  X(Steps) X(ShiftedProduct) X(ReverseProduct) X(SelfMix) X(SelfMixTwice) X(SelfModulate) X(SelfModulateTwice)

// Per type: its pointer g_ShapedLookup<Name>, its written-out reference
// ShapedLookup<Name>Scalar (four elements per step, then the tail, as the copies split the
// work) and its compiled copies ShapedLookup<Name>Sse2, ..Avx2, ..Avx512.
#define ZSHAPED_LOOKUP_DECLARE(Name)                                                                             \
  extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookup##Name;                                                   \
  void ShapedLookup##Name##Scalar(WaveTableRef table, float* out, const float* x, const float* param, int shift,  \
                                  int count, bool cubic);                                                        \
  void ShapedLookup##Name##Sse2(WaveTableRef table, float* out, const float* x, const float* param, int shift,    \
                                int count, bool cubic);                                                          \
  void ShapedLookup##Name##Avx2(WaveTableRef table, float* out, const float* x, const float* param, int shift,    \
                                int count, bool cubic);                                                          \
  void ShapedLookup##Name##Avx512(WaveTableRef table, float* out, const float* x, const float* param, int shift,  \
                                  int count, bool cubic);
ZSHAPED_LOOKUP_TYPES(ZSHAPED_LOOKUP_DECLARE)
#undef ZSHAPED_LOOKUP_DECLARE
