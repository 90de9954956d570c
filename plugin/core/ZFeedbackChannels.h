// ZFeedbackChannels.h
//
// The 16 feedback channels of a plug-in tree (in its shared context): an engine's work
// items send their output into them, feedback inputs and modulators read them while their
// length is above 0. Storage is reserved at set-up, so a block only writes.
//
//   bool setUp;
//   if (channel.Prepare(samples, 2, setUp))     // audio thread, no allocation
//     Fill(channel.Buffer(0), setUp);           // replace, or add to what is there
//
// Reserve and ResetLengths run under the set-up locks; Prepare and Buffer on the audio
// thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZFeedbackChannel {
public:
  // Room for `channels` buffers of `samples` each (only grows).
  void Reserve(int32_t channels, int32_t samples);
  // For a block of `samples` samples and `channels` audio channels: adds to what the
  // channel holds (setUp false) when it is longer than the block with the same channel
  // count, else starts it over with this block (setUp true). False when the reserved
  // room does not fit the block (nothing is written then).
  bool Prepare(int32_t samples, int32_t channels, bool& setUp);
  // Length 0, channel count 0: readers see nothing until the next send.
  void ResetLength() { length_ = channelCount_ = 0; }
  float* Buffer(int32_t k) { return k >= 0 && k < buffers_.Count() ? buffers_[k].Items() : nullptr; }
  int32_t GetLength() const { return length_; }
  int32_t GetChannelCount() const { return channelCount_; }
  int32_t GetCapacity() const { return capacity_; }

  ZFeedbackChannel() = default;
  ~ZFeedbackChannel();
  ZFeedbackChannel(const ZFeedbackChannel&) = delete;
  ZFeedbackChannel& operator=(const ZFeedbackChannel&) = delete;

private:
  int32_t length_ = 0;
  int32_t channelCount_ = 0;
  int32_t capacity_ = 0;
  ZInlineArray<ZAlignedArray<float>, 0> buffers_;
};

struct ZFeedbackChannels {
  static constexpr int32_t kCount = 16;
  void Reserve(int32_t audioChannels, int32_t samples) {
    for (ZFeedbackChannel& channel : channels) channel.Reserve(audioChannels, samples);
  }
  void ResetLengths() {
    for (ZFeedbackChannel& channel : channels) channel.ResetLength();
  }
  ZFeedbackChannel channels[kCount];
};
