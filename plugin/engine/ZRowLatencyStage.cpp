/*
 * Delays each modular channel in place by its own number of samples, with one delay line per audio
 * channel. Resize fixes the table, SetChannel fills in its entries, Prepare sizes the lines and
 * Process runs them for each block. Process compares a line's lengths with the channel's delay, so
 * a delay changed by SetChannel takes effect only after the next Prepare.
 */
#include "plugin/engine/ZRowLatencyStage.h"

#include <algorithm>
#include <cstring>

void ZRowLatencyStage::Resize(int32_t channels, int32_t audioChannels) {
  channels = std::max(channels, 0);
  audioChannels = std::max(audioChannels, 0);
  channels_.resize(size_t(channels));
  for (Channel& channel : channels_) {
    channel.lines.resize(size_t(audioChannels));
    channel.buffers.resize(size_t(audioChannels), nullptr);
  }
  audioChannels_ = audioChannels;
}

void ZRowLatencyStage::SetChannel(int32_t index, int32_t delay, int32_t inputBus, float* const* buffers) {
  if (index < 0 || index >= GetChannelCount()) return;
  Channel& channel = channels_[size_t(index)];
  channel.delay = delay;
  channel.inputBus = inputBus;
  // A null list clears the pointers, which makes Prepare and Process skip the channel.
  for (int32_t j = 0; j < audioChannels_; ++j) channel.buffers[size_t(j)] = buffers ? buffers[j] : nullptr;
}

void ZRowLatencyStage::PrepareLine(ZDelayLine& line, int32_t delay) {
  // An unchanged line keeps its samples and position, so preparing again does not cut into the
  // audio it holds.
  if (line.GetRequestedLength() == delay && line.GetLength() == std::max(1, delay)) return;
  line.SetSize(std::max(1, delay));
  line.SetLength(delay);  // records the delay; the size is already right
  line.Zero();
  line.SetPosition(0);
}

void ZRowLatencyStage::Prepare() {
  for (Channel& channel : channels_) {
    // With no audio channels the list is empty, hence the check before the first pointer is read;
    // that pointer decides for the whole channel.
    if (channel.delay <= 0 || channel.buffers.empty() || !channel.buffers[0]) continue;
    for (ZDelayLine& line : channel.lines) PrepareLine(line, channel.delay);
  }
}

void ZRowLatencyStage::Process(const ZModularBlockContext& context) {
  const int32_t n = std::min(context.channelsPerBus, audioChannels_);
  const int32_t samples = context.samples;
  if (n <= 0 || samples <= 0) return;
  for (Channel& channel : channels_) {
    // Reading the first pointer is valid here: n above 0 means at least one audio channel, and
    // Resize gave each entry that many pointers.
    if (channel.delay <= 0 || !channel.buffers[0]) continue;
    if (channel.inputBus >= 0 && context.inputs) {
      for (int32_t j = 0; j < n; ++j) {
        float* to = channel.buffers[size_t(j)];
        // Slots are grouped by bus: with a stride of 2, audio channel 1 of bus 1 is slot 3.
        const float* from = context.inputs[channel.inputBus * context.stride + j];
        if (!to) continue;
        if (from) std::memcpy(to, from, sizeof(float) * size_t(samples));
        else std::memset(to, 0, sizeof(float) * size_t(samples));
      }
    }
    for (int32_t j = 0; j < n; ++j) {
      float* buffer = channel.buffers[size_t(j)];
      ZDelayLine& line = channel.lines[size_t(j)];
      // Prepared by the graph build; a line it could not prepare is left alone.
      if (!buffer || line.GetLength() != std::max(1, channel.delay) || line.GetRequestedLength() != channel.delay)
        continue;
      line.ProcessInPlace(buffer, samples);
    }
  }
}
