// ZFilteringOversampler.h
//
// The plug-in core's oversampler: ZOversampler's filters (linear phase with "HQ
// oversampling", else IIR) behind the core's ZPluginOversampler interface, with one
// ZOversamplerChannel per processed channel.
//
//   auto os = std::make_unique<ZFilteringOversampler>();
//   os->Configure(96000.0, 2, true);     // latency 1536 host samples
//   os->SetChannelCount(2);
//   os->SetMaxBlockSize(512);
//
// Threads: as ZPluginOversampler (set-up calls allocate under the plug-in's lock; the
// block calls never allocate once the filter queues have settled).
#pragma once

#include "library/dsp/ZOversampler.h"
#include "plugin/core/ZPluginOversampler.h"

#include <memory>
#include <vector>

class ZFilteringOversampler : public ZPluginOversampler {
public:
  bool Configure(double sampleRate, int32_t factor, bool highQuality) override;
  int32_t GetLatency() const override { return oversampler_.GetLatency(); }
  int32_t GetTailLength() const override { return oversampler_.GetTailLength(); }
  void SetChannelCount(int32_t count) override;
  int32_t GetChannelCount() const override { return int32_t(channels_.size()); }
  void SetMaxBlockSize(int32_t hostFrames) override;
  int32_t GetMaxBlockSize() const override { return maxFrames_; }
  float* Upsample(int32_t channel, const float* input, int32_t frames) override;
  float* OutputBuffer(int32_t channel) override;
  void Downsample(int32_t channel, float* output, int32_t frames) override;

  const ZOversampler& Filters() const { return oversampler_; }

private:
  // Reserves and resets every channel.
  void Prepare();
  ZOversamplerChannel* Channel(int32_t channel);

  ZOversampler oversampler_;
  std::vector<std::unique_ptr<ZOversamplerChannel>> channels_;
  int32_t maxFrames_ = 0;
};
