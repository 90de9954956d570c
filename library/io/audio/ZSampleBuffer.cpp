#include "library/io/audio/ZSampleBuffer.h"

#include "library/core/string/ZException.h"
#include "library/io/audio/ZWAVChunkList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kBlockAlignment = 32;
// One guard sample before the data, three after it.
constexpr int32_t kGuardsBefore = 1;
constexpr int32_t kGuardsAfter = 3;

// A channel block for n frames with its guards zeroed; the sample pointer is block + 1.
float* AllocateBlock(int32_t frames) {
  const size_t bytes = (size_t(frames) + kGuardsBefore + kGuardsAfter) * sizeof(float);
  const size_t rounded = (bytes + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
  void* block = std::aligned_alloc(kBlockAlignment, rounded);
  if (!block) throw ZException("Out of memory.");
  float* f = static_cast<float*>(block);
  f[0] = 0.0f;
  return f;
}

} // namespace

ZSampleBuffer::ZSampleBuffer() = default;

ZSampleBuffer::~ZSampleBuffer() { Clear(); }

void ZSampleBuffer::FreeChannels() {
  if (!borrowed_) {
    for (int32_t i = 0; i < blocks_.Count(); ++i) std::free(blocks_[i]);
  }
  samples_.Free();
  blocks_.Free();
}

void ZSampleBuffer::Clear() {
  FreeChannels();
  length_ = 0;
  capacity_ = 0;
  borrowed_ = false;
  delete chunks_;
  chunks_ = nullptr;
}

void ZSampleBuffer::WriteGuards(int32_t channel) {
  float* s = samples_[channel];
  s[-1] = 0.0f;
  for (int32_t g = 0; g < kGuardsAfter; ++g) s[length_ + g] = 0.0f;
}

void ZSampleBuffer::SetSize(int32_t channels, int32_t length) {
  channels = std::max(channels, 0);
  length = std::max(length, 0);
  if (channels == channelCount_ && length == length_) return;
  Clear();
  channelCount_ = channels;
  samples_.SetCount(channels);
  blocks_.SetCount(channels);
  try {
    for (int32_t i = 0; i < channels; ++i) {
      blocks_[i] = AllocateBlock(length);
      samples_[i] = blocks_[i] + kGuardsBefore;
    }
  } catch (...) {
    // No half-sized buffer is left behind: the channels made so far go again.
    Clear();
    throw;
  }
  length_ = length;
  capacity_ = length;
  for (int32_t i = 0; i < channels; ++i) WriteGuards(i);
}

void ZSampleBuffer::SetFormat(int32_t channels, double rate, int32_t length, bool zero) {
  channels = std::max(channels, 0);
  length = std::max(length, 0);
  if (channels != channelCount_ || length != length_ || !(std::fabs(rate - sampleRate_) < 1e-10)) {
    Clear();
    sampleRate_ = rate;
    SetSize(channels, length);
  }
  if (zero && length_ > 0) {
    for (int32_t i = 0; i < samples_.Count(); ++i) std::memset(samples_[i], 0, size_t(length_) * sizeof(float));
  }
}

void ZSampleBuffer::Resize(int32_t length, bool zero) {
  if (length <= 0) {
    Clear();
    return;
  }
  if (samples_.Count() == 0 || length_ == 0) {
    SetFormat(channelCount_, sampleRate_, length, zero);
    return;
  }
  const int32_t old = length_;
  if (length == old) return;
  if (length <= capacity_) {
    length_ = length;
    // Guards are ours to write only in our own blocks; a borrowed block's samples past
    // the new end still belong to its lender.
    if (!borrowed_) {
      for (int32_t i = 0; i < samples_.Count(); ++i) WriteGuards(i);
    }
  } else {
    // Every new block is made before any old one is given up, so a failure leaves the
    // buffer as it was. A borrowed buffer copies into blocks of its own.
    ZInlineArray<float*, 2> grown;
    grown.SetCount(samples_.Count());
    try {
      for (int32_t i = 0; i < grown.Count(); ++i) grown[i] = AllocateBlock(length);
    } catch (...) {
      for (int32_t i = 0; i < grown.Count(); ++i) std::free(grown[i]);
      throw;
    }
    for (int32_t i = 0; i < grown.Count(); ++i) {
      std::memcpy(grown[i] + kGuardsBefore, samples_[i], size_t(old) * sizeof(float));
      if (!borrowed_) std::free(blocks_[i]);
      blocks_[i] = grown[i];
      samples_[i] = grown[i] + kGuardsBefore;
    }
    borrowed_ = false;
    length_ = length;
    capacity_ = length;
    for (int32_t i = 0; i < samples_.Count(); ++i) WriteGuards(i);
  }
  if (zero && length > old) {
    for (int32_t i = 0; i < samples_.Count(); ++i) {
      std::memset(samples_[i] + old, 0, size_t(length - old) * sizeof(float));
    }
  }
}

void ZSampleBuffer::AttachChannels(float* const* arrays, int32_t count, int32_t length, int32_t offset) {
  Clear();
  count = std::max(count, 0);
  length = std::max(length, 0);
  length_ = length;
  capacity_ = length;
  borrowed_ = true;
  samples_.SetCount(count);
  blocks_.SetCount(count);
  channelCount_ = count;
  for (int32_t i = 0; i < count; ++i) {
    blocks_[i] = arrays[i];
    samples_[i] = arrays[i] + offset;
  }
}

void ZSampleBuffer::AttachView(const ZSampleBuffer& source, int32_t maximum, int32_t offset) {
  if (&source == this) return;
  Clear();
  channelCount_ = source.channelCount_;
  sampleRate_ = source.sampleRate_;
  name_ = source.name_;
  borrowed_ = true;
  // The view ends where the source ends, whatever the offset.
  offset = std::clamp(offset, 0, source.length_);
  length_ = std::max(0, std::min(source.length_ - offset, maximum));
  capacity_ = std::max(0, source.capacity_ - offset);
  const int32_t count = source.samples_.Count();
  samples_.SetCount(count);
  blocks_.SetCount(count);
  for (int32_t i = 0; i < count; ++i) {
    samples_[i] = source.samples_[i] + offset;
    blocks_[i] = source.blocks_[i] + offset;
  }
}

void ZSampleBuffer::Detach() {
  samples_.Free();
  blocks_.Free();
  length_ = 0;
  capacity_ = 0;
  borrowed_ = false;
}

void ZSampleBuffer::TakeStorageOf(ZSampleBuffer& other) {
  const bool otherBorrowed = other.borrowed_;
  AttachView(other, INT32_MAX, 0);
  borrowed_ = otherBorrowed;
  other.Detach();
}
