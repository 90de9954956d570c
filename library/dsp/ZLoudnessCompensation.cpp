/*
 * Derives a gain from the weighted power of the input and of the output and applies it to the
 * output. Both sides pass through Measure with their own filter states and moving average, while
 * the weighting coefficients are shared. Setup has to run first, because it sizes the states that
 * bound the measured channels; then MeasureInput precedes ProcessOutput in each block, so the
 * ratio includes the current input. previousGain_ and hold_ carry the ramp and the attenuation
 * period from block to block.
 */
#include "library/dsp/ZLoudnessCompensation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kPiece = 1024;
// The high-pass of the K-weighting is scaled to unit gain in its pass band.
constexpr double kHighPassGain = 1.0049859725991726;

} // namespace

ZLoudnessCompensation::ZLoudnessCompensation() {
  inputAverage_.SetLength(1.0);
  outputAverage_.SetLength(1.0);
}

void ZLoudnessCompensation::Setup(int32_t channels, double sampleRate) {
  channels = std::max(channels, 0);
  rate_ = sampleRate;
  channels_ = channels;
  for (ZMovingAverage* average : {&inputAverage_, &outputAverage_}) {
    average->SetLength(Window * sampleRate);
    // SetLength returns early for an unchanged length and keeps the window, so the history is
    // cleared here.
    average->Reset();
  }
  weighting_.Stages[0].Setup(ZBiquadFilter::kHighShelf, 1501.5, sampleRate, 0.7072, 4.0);
  ZBiquadFilter& highPass = weighting_.Stages[1];
  highPass.Setup(ZBiquadFilter::kHighPass, 38.05, sampleRate, 0.5, 0.0);
  highPass.B0 *= kHighPassGain;
  highPass.B1 *= kHighPassGain;
  highPass.B2 *= kHighPassGain;
  stageCount_ = 2;
  for (ZInlineArray<FilterState, 2>* states : {&inputStates_, &outputStates_}) {
    states->SetCount(channels);
    for (FilterState& s : *states) s = FilterState{};
  }
  if (DelayLength > 0) {
    delays_.SetCount(channels, true);
    for (int32_t c = 0; c < channels; ++c) {
      delays_[c].SetLength(DelayLength);
      delays_[c].Zero();
    }
  }
  previousGain_ = 0.0;
  const double hold = 2.0 * sampleRate;
  // Limited before the cast, since converting an out-of-range double to int32_t is undefined; a
  // rate of 48000 gives 96000 samples.
  hold_ = std::isfinite(hold) ? int32_t(std::clamp(hold, 0.0, 2147483647.0)) : 0;
}

void ZLoudnessCompensation::Measure(const float* const* channels, int32_t count, int32_t channelCount,
                                    ZInlineArray<FilterState, 2>& states, bool delayed, ZMovingAverage& average) {
  channelCount = std::min(channelCount, states.Count());
  if (count <= 0 || channelCount <= 0 || !channels) return;
  alignas(32) float acc[kPiece];
  alignas(32) float y[kPiece];
  const float scale = float(1.0 / double(channelCount));
  for (int32_t done = 0; done < count; done += kPiece) {
    const int32_t n = std::min(count - done, kPiece);
    for (int32_t c = 0; c < channelCount; ++c) {
      // Works on a copy, so the caller's samples stay unfiltered; silence for a null channel still
      // advances its filter.
      if (channels[c]) std::memcpy(y, channels[c] + done, size_t(n) * sizeof(float));
      else std::memset(y, 0, size_t(n) * sizeof(float));
      if (delayed && c < delays_.Count()) delays_[c].ProcessInPlace(y, n);
      ProcessFilterCascade(weighting_.Stages, states[c].Stages, stageCount_, y, y, n, true);
      if (c == 0) {
        for (int32_t i = 0; i < n; ++i) acc[i] = y[i] * y[i];
      } else {
        for (int32_t i = 0; i < n; ++i) acc[i] += y[i] * y[i];
      }
    }
    for (int32_t i = 0; i < n; ++i) acc[i] *= scale;
    average.Push(acc, n);
  }
}

void ZLoudnessCompensation::MeasureInput(const float* const* inputs, int32_t count, int32_t channels) {
  Measure(inputs, count, channels, inputStates_, DelayLength > 0, inputAverage_);
}

void ZLoudnessCompensation::UseReferenceInput() {
  inputAverage_.SetSum(0.05);
  inputAverage_.SetReciprocalLength(1.0);
}

void ZLoudnessCompensation::ProcessOutput(float* const* outputs, int32_t count, int32_t channels) {
  if (count <= 0 || !outputs) return;
  Measure(outputs, count, channels, outputStates_, false, outputAverage_);
  const double in = std::max(0.0, inputAverage_.GetMean());
  const double out = std::max(0.0, outputAverage_.GetMean());
  // Mean squares of 0.04 in and 0.01 out give a gain of 2; a nearly silent output gives 1 instead
  // of a huge boost.
  double gain = out < 1e-10 ? 1.0 : std::sqrt(in / out);
  if (!std::isfinite(gain)) gain = 1.0;
  gain = std::clamp(gain, 0.01, 100.0);
  if (hold_ > 0) {
    // Applied before the counter drops, so the block in which the hold runs out is still limited
    // to 1.
    gain = std::min(gain, 1.0);
    hold_ = std::max(hold_ - count, 0);
  }
  // Sample i gets start + i * step, so the last one is a step short of the gain and the next block
  // begins on it.
  const float step = float((gain - previousGain_) / double(count));
  const float start = float(previousGain_);
  channels = std::min(channels, channels_);
  for (int32_t c = 0; c < channels; ++c) {
    float* x = outputs[c];
    if (!x) continue;
    if (std::fabs(step) >= 1e-10f) {
      for (int32_t i = 0; i < count; ++i) x[i] *= start + float(i) * step;
    } else if (std::fabs(start - 1.0f) >= 1e-10f) {
      for (int32_t i = 0; i < count; ++i) x[i] *= start;
    }
  }
  previousGain_ = gain;
}
