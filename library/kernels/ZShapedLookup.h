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
// A type outside 0..29 writes nothing. Real-time safe: no allocation, no lock, any thread.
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

// The types' pointers, in type order.
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupBend;                     // 1
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupPowerCurve;               // 2
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSqueeze;                  // 3
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSync;                     // 4
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSyncFaded;                // 5
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSyncWindowed;             // 6
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupRing;                     // 7
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSyncQuadratic;            // 8
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSyncQuadraticFaded;       // 9
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSyncQuadraticWindowed;    // 10
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSCurve;                   // 11
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupPhaseOffset;              // 12
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupTwoCycleSplit;            // 13
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupFoldedBend;               // 14
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupFoldedPowerCurve;         // 15
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSplitReverse;             // 16
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupReverseMix;               // 17
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSplitInvert;              // 18
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupFlipTop;                  // 19
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupClipBottom;               // 20
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupGate;                     // 21
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupPower;                    // 22
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSteps;                    // 23
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupShiftedProduct;           // 24
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupReverseProduct;           // 25
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSelfMix;                  // 26
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSelfMixTwice;             // 27
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSelfModulate;             // 28
extern ZKernelPointer<ZShapedLookupFn> g_ShapedLookupSelfModulateTwice;        // 29

// The written-out references of the built types (four elements per step, then the tail).
void ShapedLookupBendScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                            bool cubic);
void ShapedLookupPowerCurveScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                                  int count, bool cubic);
void ShapedLookupSqueezeScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift,
                               int count, bool cubic);
void ShapedLookupSplitInvertScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                                bool cubic);
void ShapedLookupFlipTopScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                                bool cubic);
void ShapedLookupClipBottomScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                                bool cubic);
void ShapedLookupGateScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                                bool cubic);
void ShapedLookupPowerScalar(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                                bool cubic);

// The compiled copies (ZShapedLookupSimd.h).
#define ZSHAPED_LOOKUP_COPIES(S)                                                                                 \
  void ShapedLookupBend##S(WaveTableRef table, float* out, const float* x, const float* param, int shift,        \
                        int count, bool cubic);                                                                  \
  void ShapedLookupPowerCurve##S(WaveTableRef table, float* out, const float* x, const float* param, int shift,  \
                        int count, bool cubic);                                                                  \
  void ShapedLookupSqueeze##S(WaveTableRef table, float* out, const float* x, const float* param, int shift,     \
                        int count, bool cubic);                                                                  \
  void ShapedLookupSplitInvert##S(WaveTableRef table, float* out, const float* x, const float* param, int shift, \
                        int count, bool cubic);                                                                  \
  void ShapedLookupFlipTop##S(WaveTableRef table, float* out, const float* x, const float* param, int shift,     \
                        int count, bool cubic);                                                                  \
  void ShapedLookupClipBottom##S(WaveTableRef table, float* out, const float* x, const float* param, int shift,  \
                        int count, bool cubic);                                                                  \
  void ShapedLookupGate##S(WaveTableRef table, float* out, const float* x, const float* param, int shift,        \
                        int count, bool cubic);                                                                  \
  void ShapedLookupPower##S(WaveTableRef table, float* out, const float* x, const float* param, int shift,       \
                        int count, bool cubic);
ZSHAPED_LOOKUP_COPIES(Sse2)
ZSHAPED_LOOKUP_COPIES(Avx2)
ZSHAPED_LOOKUP_COPIES(Avx512)
#undef ZSHAPED_LOOKUP_COPIES

// Until a type's shape is built, its pointer holds this: it writes nothing.
void ShapedLookupNotBuilt(WaveTableRef table, float* out, const float* x, const float* param, int shift, int count,
                          bool cubic);
