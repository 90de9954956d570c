// ZFeedbackChannels.h
//
// The 16 feedback channels of a plug-in tree (in its shared context): an engine's work
// items send their output into them, feedback inputs and modulators read them while their
// length is above 0. Storage is reserved at set-up, so a block only writes.
//
//   bool setUp;
//   if (channel.Wanted(channels.block) &&       // a reader took the last block's
//       channel.Prepare(samples, 2, setUp))     // audio thread, no allocation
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
  // A reader took the block: the next block's sends are wanted.
  void Take() {
    ResetLength();
    taken_ = true;
  }
  // Whether the sends of block number `block` are wanted: only when a reader took the
  // last block's. Unread, the channel stays empty, so a reader that starts finds nothing
  // in its first block rather than a block from long ago.
  bool Wanted(uint32_t block) {
    if (block != block_) {
      block_ = block;
      wanted_ = taken_;
      taken_ = false;
      if (!wanted_) ResetLength();
    }
    return wanted_;
  }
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
  uint32_t block_ = 0;
  bool taken_ = true;
  bool wanted_ = true;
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
  // The top-level engine counts its sub-blocks (Wanted).
  void NextBlock() { ++block; }
  ZFeedbackChannel channels[kCount];
  uint32_t block = 0;
};
