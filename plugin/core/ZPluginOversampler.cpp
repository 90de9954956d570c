/*
 * Stretches host blocks by repeating samples and shrinks them back by averaging. Each channel has
 * two neighbouring buffers: Upsample fills the first, the caller writes its result into the one
 * from OutputBuffer, and Downsample reads that second one. The set-up calls size these buffers
 * beforehand.
 */
#include "plugin/core/ZPluginOversampler.h"

#include <algorithm>
#include <cstring>

bool ZPassThroughOversampler::Configure(double sampleRate, int32_t factor, bool highQuality) {
  factor = std::max(factor, 1);
  const bool changed = sampleRate != rate_ || factor != factor_ || highQuality != highQuality_;
  rate_ = sampleRate;
  factor_ = factor;
  highQuality_ = highQuality;
  if (changed) SizeBuffers();
  return changed;
}

void ZPassThroughOversampler::SetChannelCount(int32_t count) {
  channels_ = std::max(count, 0);
  SizeBuffers();
}

void ZPassThroughOversampler::SetMaxBlockSize(int32_t hostFrames) {
  maxFrames_ = std::max(hostFrames, 0);
  SizeBuffers();
}

// Also zeroes every buffer, and may move them, so pointers returned earlier must be fetched again.
// Two channels, 512 frames and factor 4 give four buffers of 2048 samples.
void ZPassThroughOversampler::SizeBuffers() {
  buffers_.resize(size_t(channels_) * 2);
  for (std::vector<float>& buffer : buffers_) buffer.assign(size_t(maxFrames_) * size_t(factor_), 0.0f);
}

float* ZPassThroughOversampler::Upsample(int32_t channel, const float* input, int32_t frames) {
  if (channel < 0 || channel >= channels_) return nullptr;
  float* up = buffers_[size_t(channel) * 2].data();
  frames = std::clamp(frames, 0, maxFrames_);
  if (!input) {
    std::memset(up, 0, sizeof(float) * size_t(frames) * size_t(factor_));
    return up;
  }
  // With factor 2, the input 1, 3 becomes 1, 1, 3, 3.
  for (int32_t i = 0; i < frames; ++i) std::fill_n(up + size_t(i) * size_t(factor_), factor_, input[i]);
  return up;
}

float* ZPassThroughOversampler::OutputBuffer(int32_t channel) {
  if (channel < 0 || channel >= channels_) return nullptr;
  return buffers_[size_t(channel) * 2 + 1].data();
}

void ZPassThroughOversampler::Downsample(int32_t channel, float* output, int32_t frames) {
  if (channel < 0 || channel >= channels_ || !output) return;
  const float* down = buffers_[size_t(channel) * 2 + 1].data();
  frames = std::clamp(frames, 0, maxFrames_);
  // Configure keeps factor_ at 1 or more, so this never divides by zero.
  const double scale = 1.0 / double(factor_);
  for (int32_t i = 0; i < frames; ++i) {
    double sum = 0.0;
    for (int32_t k = 0; k < factor_; ++k) sum += down[size_t(i) * size_t(factor_) + size_t(k)];
    output[i] = float(sum * scale);
  }
}
