// ZFilterCascadeStereo.h
//
// Runs the two channels of a stereo pair through one cascade of second-order stages at
// once: the same stages, a history array per channel, both channels side by side in one
// vector. Called through its kernel pointer (ZKernelResolver.h):
//
//   ZBiquadFilter* stages[6];  BiquadState* left[6];  BiquadState* right[6];
//   ProcessFilterCascadeStereo(stages, left, right, 6, inL, inR, outL, outR, frames);
//
// Every stage runs as a plain section (a cascade's pair mode is not used), in double
// precision sample by sample through all stages, each output limited to +-100000 as in
// ZBiquadKernels.h; the result equals ProcessFilterCascadeIndirect without pairs on each
// channel within rounding. The vector copies keep only the output history of the stages
// after the first, since a stage's last inputs are the previous stage's last outputs;
// histories that disagree with that (set from outside) run the first two samples through
// the reference, which makes them agree. A stretch in which an output needs the limit or
// turns NaN is redone by the reference from its start.
//
// Each channel's `in` may be its `out`. No stage: the outputs receive copies. A count of
// 0 or less does nothing. Returns 0. Real-time safe: no allocation; stack scratch of
// 4 KiB.
#pragma once

#include "library/kernels/ZBiquadKernels.h"

using ZFilterCascadeStereoFn = int (*)(ZBiquadFilter* const* stages, BiquadState* const* left,
                                       BiquadState* const* right, int stageCount, const float* inLeft,
                                       const float* inRight, float* outLeft, float* outRight, int count);

extern ZKernelPointer<ZFilterCascadeStereoFn> g_ProcessFilterCascadeStereo;

inline int ProcessFilterCascadeStereo(ZBiquadFilter* const* stages, BiquadState* const* left,
                                      BiquadState* const* right, int stageCount, const float* inLeft,
                                      const float* inRight, float* outLeft, float* outRight, int count) {
  return g_ProcessFilterCascadeStereo(stages, left, right, stageCount, inLeft, inRight, outLeft, outRight, count);
}

// The reference: each channel sample by sample through every stage, ZBiquadKernels.h's
// equation in its order.
int ProcessFilterCascadeStereoScalar(ZBiquadFilter* const* stages, BiquadState* const* left,
                                     BiquadState* const* right, int stageCount, const float* inLeft,
                                     const float* inRight, float* outLeft, float* outRight, int count);

#define ZFILTER_CASCADE_STEREO_COPY(S)                                                                            \
  int ProcessFilterCascadeStereo##S(ZBiquadFilter* const* stages, BiquadState* const* left,                      \
                                    BiquadState* const* right, int stageCount, const float* inLeft,              \
                                    const float* inRight, float* outLeft, float* outRight, int count);
ZFILTER_CASCADE_STEREO_COPY(Sse2)
ZFILTER_CASCADE_STEREO_COPY(Avx2)
ZFILTER_CASCADE_STEREO_COPY(Avx512)
#undef ZFILTER_CASCADE_STEREO_COPY
