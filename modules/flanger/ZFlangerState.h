// ZFlangerState.h
//
// The flanger's LFO and processing state (ZFlanger::LFOState): over the LFO state, the
// flanging range as it glides towards its target (in samples; 0 until the first block
// sets it), and per channel the modulation ring the wet signal is read from, the
// pre-delay and dry delay lines, the low- and high-pass section memories and the
// saturator's state. The module keeps one; the engine builds one per voice.
//
//   state.Prepare(2, 48000.0, 480.0, false);  // rings of 1024, read offset 1021
//
// The rings' interpolation is fixed by Prepare (RingSinc): blocks read them with the
// reader they were sized for until the next Prepare.
//
// Prepare allocates (set-up, or a voice's start); the processing never does: the delay
// lines are reserved for the longest pre-delay and tape delay the parameters allow.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZDelayLine.h"
#include "library/dsp/ZInterpolatedRing.h"
#include "library/dsp/ZSaturator.h"
#include "modules/modulation/ZBiquadSection.h"
#include "modules/modulation/ZModulationLFOState.h"

#include <cstdint>
#include <vector>

struct ZFlangerState : ZModulationLFOState {
  // One biquad section's memory per channel.
  using Section = ZBiquadSection;
  // The longest "Delay", seconds.
  static constexpr double kMaxPreDelay = 0.02;

  // One sample's glide of the range r by the step s towards `target`: a step that would
  // reach or pass the target lands on it and ends.
  static void Glide(double& r, double& s, double target) {
    if (s > 0.0) {
      if (r + s >= target) r = target, s = 0.0;
      else r += s;
    } else {
      if (r + s < target) r = target, s = 0.0;
      else r += s;
    }
  }

  // Sizes every per-channel part for `channels`, empties all signal memory and restarts
  // the phase and the glide. Rings: the power of two not below 2 trunc(tenMilliseconds) +
  // 2 + margin (39 with sinc, else 5). Line lengths stay; their storage is reserved.
  void Prepare(int32_t channels, double sampleRate, double tenMilliseconds, bool sinc);

  double CurrentRange = 0.0;
  double RangeTarget = 0.0;
  double RangeStep = 0.0;
  double LastTarget = 0.0;
  std::vector<ZInterpolatedRing> Rings;
  std::vector<ZDelayLine> PreDelays;
  std::vector<ZDelayLine> DryLines;
  ZInlineArray<Section, 2, ZArrayHeap::kAligned> LowPassStates;
  ZInlineArray<Section, 2, ZArrayHeap::kAligned> HighPassStates;
  ZSaturator Saturator;
  ZInlineArray<ZSaturatorState, 2, ZArrayHeap::kAligned> SaturatorStates;
  bool DelayedDry = false;
  // The interpolation the rings were sized for.
  bool RingSinc = false;
};
