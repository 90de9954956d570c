// ZPluginOversampler.h
//
// What the plug-in core needs of its oversampler: configuration for a rate, factor and
// quality, the latency and tail the rate conversion adds (host samples), and one
// working state per processed channel that turns a host block into a block `factor`
// times as long and back. ZPassThroughOversampler holds each sample `factor` times and
// averages on the way back, so it adds no latency and an identity process stays exact;
// the filtering oversampler takes its place behind the same interface.
//
//   std::unique_ptr<ZPluginOversampler> os = std::make_unique<ZPassThroughOversampler>();
//   os->Configure(48000.0, 4, true);
//   os->SetChannelCount(2);
//   os->SetMaxBlockSize(512);                       // set-up: buffers for 512 host frames
//   float* up = os->Upsample(0, input, 512);        // block: 2048 samples
//   os->Downsample(0, output, 512);                 // from os->OutputBuffer(0)
//
// Configure, SetChannelCount and SetMaxBlockSize allocate and run during set-up under the
// plug-in's parameter lock; Upsample, OutputBuffer, Downsample and the queries never
// allocate (audio thread). Frames above the prepared block size are not converted.
#pragma once

#include <cstdint>
#include <vector>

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
  // Sizes every channel's buffers for blocks of up to `hostFrames` host samples.
  virtual void SetMaxBlockSize(int32_t hostFrames) = 0;
  virtual int32_t GetMaxBlockSize() const = 0;
  // Upsamples `frames` host samples of `input` into the channel's input buffer and
  // returns it (frames x factor samples). A null input only prepares the buffer (zeros).
  virtual float* Upsample(int32_t channel, const float* input, int32_t frames) = 0;
  // The channel's buffer for the processed oversampled block.
  virtual float* OutputBuffer(int32_t channel) = 0;
  // Converts the channel's output buffer back into `frames` host samples of `output`.
  virtual void Downsample(int32_t channel, float* output, int32_t frames) = 0;
};

class ZPassThroughOversampler : public ZPluginOversampler {
public:
  bool Configure(double sampleRate, int32_t factor, bool highQuality) override;
  int32_t GetLatency() const override { return 0; }
  int32_t GetTailLength() const override { return 0; }
  void SetChannelCount(int32_t count) override;
  int32_t GetChannelCount() const override { return channels_; }
  void SetMaxBlockSize(int32_t hostFrames) override;
  int32_t GetMaxBlockSize() const override { return maxFrames_; }
  float* Upsample(int32_t channel, const float* input, int32_t frames) override;
  float* OutputBuffer(int32_t channel) override;
  void Downsample(int32_t channel, float* output, int32_t frames) override;
  int32_t GetFactor() const { return factor_; }

private:
  void SizeBuffers();

  double rate_ = 0.0;
  int32_t factor_ = 1;
  bool highQuality_ = false;
  int32_t channels_ = 0;
  int32_t maxFrames_ = 0;
  // Per channel: input then output, maxFrames_ x factor_ samples each.
  std::vector<std::vector<float>> buffers_;
};
