// ZPluginOversampler.h
//
// What the plug-in core needs of its oversampler: configuration for a rate, factor and
// quality, the latency and tail the rate conversion adds (host samples), and one
// working state per processed channel. ZPassThroughOversampler converts nothing and adds
// nothing; the filtering oversampler takes its place behind the same interface.
//
//   std::unique_ptr<ZPluginOversampler> os = std::make_unique<ZPassThroughOversampler>();
//   if (os->Configure(48000.0, 4, true)) os->SetChannelCount(2);
//   os->GetLatency();                        // 0
//
// Configure and SetChannelCount allocate and run during set-up under the plug-in's
// parameter lock; the queries never allocate.
#pragma once

#include <cstdint>

class ZPluginOversampler {
public:
  virtual ~ZPluginOversampler() = default;

  // Stores rate, factor and quality; true when that changed the filters.
  virtual bool Configure(double sampleRate, int32_t factor, bool highQuality) = 0;
  // Added latency and tail in host samples.
  virtual int32_t GetLatency() const = 0;
  virtual int32_t GetTailLength() const = 0;
  // Makes `count` channel states, all reset.
  virtual void SetChannelCount(int32_t count) = 0;
  virtual int32_t GetChannelCount() const = 0;
};

class ZPassThroughOversampler : public ZPluginOversampler {
public:
  bool Configure(double sampleRate, int32_t factor, bool highQuality) override {
    const bool changed = sampleRate != rate_ || factor != factor_ || highQuality != highQuality_;
    rate_ = sampleRate;
    factor_ = factor;
    highQuality_ = highQuality;
    return changed;
  }
  int32_t GetLatency() const override { return 0; }
  int32_t GetTailLength() const override { return 0; }
  void SetChannelCount(int32_t count) override { channels_ = count < 0 ? 0 : count; }
  int32_t GetChannelCount() const override { return channels_; }

private:
  double rate_ = 0.0;
  int32_t factor_ = 1;
  bool highQuality_ = false;
  int32_t channels_ = 0;
};
