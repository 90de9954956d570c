// ZRotaryFilterCascadeHolder.h
//
// A ten-stage filter cascade of the rotary speaker with the sample buffer it filters
// into. Destroyed cascade first (its stages free their pair states), then the buffer.
//
//   ZRotaryFilterCascadeHolder horn;
//   horn.Buffer.SetCount(block);
//   horn.Cascade.Stages[0].Setup(ZBiquadFilter::kLowPass, 800.0, rate, 0.7, 0.0);
//
// Set-up thread builds and sizes it; the audio thread filters through it.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZFilterCascade.h"

struct ZRotaryFilterCascadeHolder {
  // Declared before the cascade, so it outlives it.
  ZAlignedArray<float> Buffer;
  ZFilterCascade10 Cascade;
};
