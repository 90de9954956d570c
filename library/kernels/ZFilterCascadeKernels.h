// ZFilterCascadeKernels.h
//
// Runs a float block through a whole cascade of second-order stages in one call: the
// stages and their histories as two arrays (ProcessFilterCascade, the fixed cascades) or
// as two arrays of pointers (ProcessFilterCascadeIndirect). Each is called through its
// kernel pointer (ZKernelResolver.h):
//
//   BiquadState history[10] = {};
//   ProcessFilterCascade(cascade.Stages, history, 10, in, out, frames, true);
//
// Blocks of 8 samples or more are filtered in double precision in chunks of up to 256
// (a multiple of four), stage after stage, or pair after pair when the first stage has
// PairedProcessing set and allowPairs is true (a last odd stage then runs alone); the 0
// to 3 samples left over and shorter blocks run sample by sample, up to four stages side
// by side with the intermediate values in double. Every stage output is limited to
// +-100000 (ZBiquadKernels.h). Pair mode keeps a pair's eight history values in its two
// stages' records (first x1, x2, second x1, x2, first y1, y2, second y1, y2), so switching
// it reinterprets the history once. A pair whose state was not made at set-up
// (PrepareFilterPairs, ZBiquadFilter::ReservePairState) runs as its two stages.
//
// `in` may be `out`. No stage: `out` receives a copy of `in`. A count of 0 or less does
// nothing. The result carries no information. Real-time safe: never allocates; stack
// scratch of 2 KiB.
#pragma once

#include "library/kernels/ZBiquadKernels.h"

using ZFilterCascadeFn = int (*)(ZBiquadFilter* stages, BiquadState* histories, int stageCount, const float* in,
                                 float* out, int count, bool allowPairs);
using ZFilterCascadeIndirectFn = int (*)(ZBiquadFilter** stages, BiquadState** histories, int stageCount,
                                         const float* in, float* out, int count, bool allowPairs);

// Several chains at once, each exactly as ProcessFilterCascadeIndirect runs it alone:
// chain k is stageCounts[k] stages stages[k][...] with histories[k][...], from ins[k] to
// outs[k]. Chains of equal length in lone stages run their sections side by side, so that
// their recursions overlap; a chain's output may be its own input, or the input of an
// earlier chain (which has read it by then), never that of a later one.
using ZFilterCascadeGroupFn = int (*)(ZBiquadFilter* const* const* stages, BiquadState* const* const* histories,
                                      const int* stageCounts, int chains, const float* const* ins,
                                      float* const* outs, int count, bool allowPairs);

extern ZKernelPointer<ZFilterCascadeFn> g_ProcessFilterCascade;
extern ZKernelPointer<ZFilterCascadeIndirectFn> g_ProcessFilterCascadeIndirect;
extern ZKernelPointer<ZFilterCascadeGroupFn> g_ProcessFilterCascadeGroup;

inline int ProcessFilterCascade(ZBiquadFilter* stages, BiquadState* histories, int stageCount, const float* in,
                                float* out, int count, bool allowPairs) {
  return g_ProcessFilterCascade(stages, histories, stageCount, in, out, count, allowPairs);
}
inline int ProcessFilterCascadeIndirect(ZBiquadFilter** stages, BiquadState** histories, int stageCount,
                                        const float* in, float* out, int count, bool allowPairs) {
  return g_ProcessFilterCascadeIndirect(stages, histories, stageCount, in, out, count, allowPairs);
}

inline int ProcessFilterCascadeGroup(ZBiquadFilter* const* const* stages, BiquadState* const* const* histories,
                                     const int* stageCounts, int chains, const float* const* ins, float* const* outs,
                                     int count, bool allowPairs) {
  return g_ProcessFilterCascadeGroup(stages, histories, stageCounts, chains, ins, outs, count, allowPairs);
}

// The compiled copies (ZBiquadKernelsSimd.h).
#define ZFILTER_CASCADE_COPIES(S)                                                                                  \
  int ProcessFilterCascade##S(ZBiquadFilter* stages, BiquadState* histories, int stageCount, const float* in,      \
                              float* out, int count, bool allowPairs);                                             \
  int ProcessFilterCascadeIndirect##S(ZBiquadFilter** stages, BiquadState** histories, int stageCount,             \
                                      const float* in, float* out, int count, bool allowPairs);                    \
  int ProcessFilterCascadeGroup##S(ZBiquadFilter* const* const* stages, BiquadState* const* const* histories,      \
                                   const int* stageCounts, int chains, const float* const* ins, float* const* outs, \
                                   int count, bool allowPairs);
ZFILTER_CASCADE_COPIES(Sse2)
ZFILTER_CASCADE_COPIES(Avx2)
ZFILTER_CASCADE_COPIES(Avx512)
