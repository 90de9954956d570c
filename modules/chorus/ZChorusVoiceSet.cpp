/*
 * Prepares the rings, filter states and modulation buffers of a chorus for one channel count,
 * sample rate and delay span. Setup does the sizing and clearing, so it has to run before a block
 * is processed. ModulationBuffer then serves the block routine, which asks for room before it
 * renders a voice.
 */
#include "modules/chorus/ZChorusVoiceSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

float* ZChorusVoiceSet::ModulationBuffer(ZAlignedArray<float>& record, int32_t n) {
  if (record.Count() < n) record.SetCount(n);
  return record.Items();
}

void ZChorusVoiceSet::Setup(int32_t channels, double sampleRate, int32_t span, bool sinc) {
  const int32_t C = std::max(channels, 0);
  // A rate that is zero, negative or not finite becomes 0, which still gives every ring below a
  // length of at least 1.
  const double fs = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
  VoiceCount = 0;
  StereoPhaseStep = 0.0;
  for (double* a : {VoicePhase, PhaseOffset, PhaseIncrement, Depth, DelayOffset, LL, RL, LR, RR, VoiceGain})
    std::fill_n(a, kMaxVoices, 0.0);

  const int32_t margin = sinc ? 39 : 5;
  // Takes the smallest power of two that is at least span + margin: 57664 + 39 = 57703 frames give
  // 65536.
  int32_t size = 1;
  while (size <= std::max(span, 1) + (margin - 1)) size <<= 1;
  DelayLines.resize(size_t(C));
  for (ZInterpolatedRing& line : DelayLines) {
    line.ring.SetSize(size);
    line.ring.Zero();
    line.ring.SetPosition(0);
    line.SetPoints(sinc);
  }
  Sinc = sinc;
  DryRings.resize(size_t(C));
  for (ZRingBuffer& ring : DryRings) {
    ring.SetSize(sinc ? 18 : 1);
    ring.Zero();
    ring.SetPosition(0);
  }

  ZSetZeroedRecords(MaxStates, C);
  ZSetZeroedRecords(MinStates, C);
  const int32_t longestFeedback = int32_t(std::min(std::rint(fs), 1.0e8)) + 1;
  FeedbackRings.resize(size_t(C));
  for (ZRingBuffer& ring : FeedbackRings) {
    ring.Reserve(longestFeedback);
    ring.Zero();
    ring.SetPosition(0);
  }
  ZSetZeroedRecords(Limiters, C);
  Saturator.EvenHarmonics = 1.0f;
  Saturator.Setup(5, 0.0, true, false);
  ZSetZeroedRecords(SaturatorStates, C);

  const int32_t longestSpread = int32_t(std::min(0.032 * fs, 1.0e8)) + 1;
  for (int32_t v = 0; v < kMaxVoices; ++v) {
    ModulationRamps[v].Setup(C, fs);
    Modulation[v].resize(size_t(C));
    for (ZAlignedArray<float>& buffer : Modulation[v]) {
      buffer.SetCount(kModulationFrames);
      std::fill(buffer.begin(), buffer.end(), 0.0f);
    }
    for (ZRingBuffer& ring : SpreadRings[v]) {
      ring.Reserve(longestSpread);
      ring.Zero();
      ring.SetPosition(0);
    }
  }
}
