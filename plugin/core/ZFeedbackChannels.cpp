/*
 * Sizes a channel's buffers at set-up and decides for each block whether a send adds to the held
 * samples or replaces them.
 */
#include "plugin/core/ZFeedbackChannels.h"

#include <algorithm>

ZFeedbackChannel::~ZFeedbackChannel() {
  for (ZAlignedArray<float>& buffer : buffers_) buffer.~ZAlignedArray<float>();
}

void ZFeedbackChannel::Reserve(int32_t channels, int32_t samples) {
  while (buffers_.Count() < channels) buffers_.Emplace();
  // Raised first, so that new and existing buffers all grow to the same size.
  capacity_ = std::max(capacity_, samples);
  for (ZAlignedArray<float>& buffer : buffers_)
    if (buffer.Count() < capacity_) buffer.SetCount(capacity_);
}

bool ZFeedbackChannel::Prepare(int32_t samples, int32_t channels, bool& setUp) {
  if (samples < 0 || samples > capacity_ || channels > buffers_.Count()) return false;
  // With 512 samples held, a 256-sample block is added, but another 512-sample block starts over.
  if (length_ > samples && channelCount_ == channels) {
    setUp = false;
    return true;
  }
  length_ = samples;
  channelCount_ = channels;
  setUp = true;
  return true;
}
