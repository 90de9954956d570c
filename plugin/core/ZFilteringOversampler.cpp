/*
 * Keeps one filter design and a separate history per channel, so channels can be processed
 * independently. Set-up calls size the channel states, and the block calls then work inside those
 * buffers. A maximum block size must be set first: while it is 0, the initial value, each block is
 * clamped to no frames.
 */
#include "plugin/core/ZFilteringOversampler.h"

#include <algorithm>

bool ZFilteringOversampler::Configure(double sampleRate, int32_t factor, bool highQuality) {
  const bool changed = oversampler_.Configure(sampleRate, factor, highQuality);
  // A new design starts every channel from empty histories.
  if (changed) Prepare();
  return changed;
}

void ZFilteringOversampler::SetChannelCount(int32_t count) {
  count = std::max(count, 0);
  channels_.resize(size_t(count));
  // Growing the vector leaves null entries; existing states are kept, though Prepare then resets
  // them too.
  for (auto& channel : channels_) {
    if (!channel) channel = std::make_unique<ZOversamplerChannel>();
  }
  Prepare();
}

void ZFilteringOversampler::SetMaxBlockSize(int32_t hostFrames) {
  maxFrames_ = std::max(hostFrames, 0);
  // Reserves only, without the reset that Prepare adds.
  for (auto& channel : channels_) oversampler_.Reserve(*channel, maxFrames_);
}

void ZFilteringOversampler::Prepare() {
  for (auto& channel : channels_) {
    oversampler_.Reserve(*channel, maxFrames_);
    oversampler_.ResetChannel(*channel);
  }
}

ZOversamplerChannel* ZFilteringOversampler::Channel(int32_t channel) {
  if (channel < 0 || channel >= int32_t(channels_.size())) return nullptr;
  return channels_[size_t(channel)].get();
}

float* ZFilteringOversampler::Upsample(int32_t channel, const float* input, int32_t frames) {
  ZOversamplerChannel* state = Channel(channel);
  if (!state) return nullptr;
  // With a maximum of 512, a call for 600 frames handles 512.
  oversampler_.Upsample(*state, input, std::clamp(frames, 0, maxFrames_));
  return state->UpsampledBuffer.Items();
}

float* ZFilteringOversampler::OutputBuffer(int32_t channel) {
  ZOversamplerChannel* state = Channel(channel);
  return state ? state->OutputBuffer.Items() : nullptr;
}

void ZFilteringOversampler::Downsample(int32_t channel, float* output, int32_t frames) {
  ZOversamplerChannel* state = Channel(channel);
  if (!state || !output) return;
  oversampler_.Downsample(*state, output, std::clamp(frames, 0, maxFrames_), false);
}
