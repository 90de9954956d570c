/*
 * Sets up the kernel pointer for the stereo cascade and defines the scalar reference, which the
 * vector copies call when there are no stages or when the histories are not chained.
 */
#include "library/kernels/ZFilterCascadeStereo.h"

#include "library/dsp/ZBiquadFilter.h"
#include "library/kernels/ZBiquadStep.h"

#include <cstring>

SORVELIN_KERNEL_POINTER(ZFilterCascadeStereoFn, ProcessFilterCascadeStereo, ProcessFilterCascadeStereoSse2,
                        ProcessFilterCascadeStereoAvx2, ProcessFilterCascadeStereoAvx512);

using namespace zbiquad;

int ProcessFilterCascadeStereoScalar(ZBiquadFilter* const* stages, BiquadState* const* left,
                                     BiquadState* const* right, int stageCount, const float* inLeft,
                                     const float* inRight, float* outLeft, float* outRight, int count) {
  if (count <= 0) return 0;
  BiquadState* const* histories[2] = {left, right};
  const float* in[2] = {inLeft, inRight};
  float* out[2] = {outLeft, outRight};
  // The left channel is finished before the right one is read, so outLeft must not overlap
  // inRight.
  for (int c = 0; c < 2; ++c) {
    if (stageCount <= 0) {
      if (in[c] != out[c]) std::memmove(out[c], in[c], size_t(count) * sizeof(float));
      continue;
    }
    for (int i = 0; i < count; ++i) {
      double v = double(in[c][i]);
      // The value stays in double between stages and is rounded to float once, after the last. Two
      // samples through this loop leave stage 1's x1 and x2 equal to stage 0's y1 and y2, as the
      // vector copies need.
      for (int s = 0; s < stageCount; ++s) {
        History h = History::Of(*histories[c][s]);
        v = Coefficients::Of(*stages[s]).Step(h, v);
        h.Store(*histories[c][s]);
      }
      out[c][i] = float(v);
    }
  }
  return 0;
}
