// ZLoudnessCompensation.h
//
// Keeps a plug-in's output as loud as its input: both sides are K-weighted (a high shelf
// and a high-pass), squared, averaged over the channels and over 0.4 s, and the output is
// scaled by the square root of their ratio, ramped from block to block. The input
// measurement can be delayed by the plug-in's latency so that both look at the same audio.
// For two seconds after Setup the gain may only attenuate; the first block fades in from 0.
//
//   ZLoudnessCompensation agc;
//   agc.DelayLength = latency;               // before Setup
//   agc.Setup(2, 48000.0);                   // set-up
//   agc.MeasureInput(inputs, frames, 2);     // per block, before processing
//   agc.ProcessOutput(outputs, frames, 2);   // after: scales the output in place
//
// Threads: Setup runs during the owner's set-up and allocates; MeasureInput and
// ProcessOutput run on the audio thread and never allocate: they measure in pieces of up
// to 1024 samples with scratch on the stack. No lock of its own.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZDelayLineArray.h"
#include "library/dsp/ZFilterCascade.h"
#include "library/dsp/ZMovingAverage.h"

#include <cstdint>
#include <memory>

class ZLoudnessCompensation {
public:
  struct FilterState {
    BiquadState Stages[2];
  };

  ZLoudnessCompensation();
  ZLoudnessCompensation(const ZLoudnessCompensation&) = delete;
  ZLoudnessCompensation& operator=(const ZLoudnessCompensation&) = delete;

  // Prepares for `channels` channels at `sampleRate`: windows of 0.4 s, the weighting
  // filter, cleared histories, the input delay of DelayLength samples, previous gain 0 and
  // the two-second hold. Channel counts below 0 act as 0 (nothing is measured).
  void Setup(int32_t channels, double sampleRate);
  // Pushes the weighted mean square of an input block into the input average; the input
  // is not changed. Null channel pointers count as silence.
  void MeasureInput(const float* const* inputs, int32_t count, int32_t channels);
  // Measures the output block and scales it in place by the compensating gain.
  void ProcessOutput(float* const* outputs, int32_t count, int32_t channels);
  // What a plug-in without inputs is matched to: a constant mean square of 0.05.
  void UseReferenceInput();

  double GetPreviousGain() const { return previousGain_; }
  int32_t GetHoldCounter() const { return hold_; }
  const ZMovingAverage& InputAverage() const { return inputAverage_; }
  const ZMovingAverage& OutputAverage() const { return outputAverage_; }
  int32_t GetChannelCount() const { return channels_; }
  int32_t GetDelayLineCount() const { return delays_.Count(); }

  int32_t DelayLength = 0;  // samples; written by the owner before Setup
  double Window = 0.4;      // seconds

private:
  // Feeds the weighted mean square of a block (mean over the channels of the squared
  // weighted samples) into `average`, in pieces of up to 1024 samples.
  void Measure(const float* const* channels, int32_t count, int32_t channelCount,
               ZInlineArray<FilterState, 2>& states, bool delayed, ZMovingAverage& average);

  ZMovingAverage inputAverage_;
  ZMovingAverage outputAverage_;
  ZFilterCascade2 weighting_;
  int32_t stageCount_ = 2;
  ZInlineArray<FilterState, 2> inputStates_;
  ZInlineArray<FilterState, 2> outputStates_;
  ZDelayLineArray delays_;
  int32_t hold_ = 0;
  double rate_ = 0.0;
  int32_t channels_ = 0;
  double previousGain_ = 0.0;
};
