// ZChorusVoiceSet.h
//
// The chorus's processing state: over the LFO state (its phase and increment are the
// shape phase of the display and the single shot), up to ten voices, each with its own
// modulation phase, rate, depth, delay, stereo placement, jump ramps and rendered
// modulation, and per channel the modulated delay line all voices read, the dry ring that
// matches the "Sinc" read, the filter, feedback, limiter and saturator states. The module
// keeps one; the engine builds one per voice.
//
//   set.Setup(2, 48000.0, span, false);      // rings sized, everything cleared
//   module.UpdateVoiceSet(set, rate, range, delay, spread, feedbackDelay);
//
// Setup allocates (set-up, or a voice's start) and reserves everything a block may need:
// modulation buffers for 2048 frames, feedback rings for 1 s, spread rings for 32 ms;
// processing and the voice update never allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZInterpolatedRing.h"
#include "library/dsp/ZRingBuffer.h"
#include "library/dsp/ZSaturator.h"
#include "modules/modulation/ZBiquadSection.h"
#include "modules/modulation/ZModulationLFOState.h"

#include <cstdint>
#include <vector>

struct ZChorusVoiceSet : ZModulationLFOState {
  static constexpr int32_t kMaxVoices = 10;
  // Frames of modulation a block renders at most (longer blocks run in pieces).
  static constexpr int32_t kModulationFrames = 2048;
  struct Limiter {
    double power = 0.0, envelope = 0.0;
  };

  // For C channels: the ten voices cleared, every per-channel part sized and cleared, the
  // delay lines sized for `span` frames with the margin of the reader (39 with sinc, else
  // 5), the dry rings 18 (sinc) or 1 frame, the saturator set up (type 5, weight 1), the
  // ramps of one second, the rings reserved for their longest lengths.
  void Setup(int32_t channels, double sampleRate, int32_t span, bool sinc);
  // The voice's modulation buffer of channel c with room for n frames: grown when it is
  // smaller (capacity the power of two not below n, exactly n below 3).
  static float* ModulationBuffer(ZAlignedArray<float>& record, int32_t n);

  int32_t VoiceCount = 0;
  double StereoPhaseStep = 0.0;
  double VoicePhase[kMaxVoices] = {};
  double PhaseOffset[kMaxVoices] = {};
  double PhaseIncrement[kMaxVoices] = {};
  double Depth[kMaxVoices] = {};
  double DelayOffset[kMaxVoices] = {};
  double LL[kMaxVoices] = {}, RL[kMaxVoices] = {}, LR[kMaxVoices] = {}, RR[kMaxVoices] = {};
  ZLinearRampArray ModulationRamps[kMaxVoices];
  std::vector<ZAlignedArray<float>> Modulation[kMaxVoices];
  double VoiceGain[kMaxVoices] = {};
  std::vector<ZInterpolatedRing> DelayLines;
  std::vector<ZRingBuffer> DryRings;
  ZRingBuffer SpreadRings[kMaxVoices][2];
  ZInlineArray<ZBiquadSection, 2, ZArrayHeap::kAligned> MaxStates;
  ZInlineArray<ZBiquadSection, 2, ZArrayHeap::kAligned> MinStates;
  std::vector<ZRingBuffer> FeedbackRings;
  ZInlineArray<Limiter, 2, ZArrayHeap::kAligned> Limiters;
  ZSaturator Saturator;
  ZInlineArray<ZSaturatorState, 2, ZArrayHeap::kAligned> SaturatorStates;
  // The reader the delay lines were sized for.
  bool Sinc = false;
};
