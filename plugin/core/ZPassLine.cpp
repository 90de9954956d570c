#include "plugin/core/ZPassLine.h"

#include <algorithm>
#include <bit>
#include <cstring>

ZPassLine::Storage::Storage(int32_t c, int32_t n)
    : channels(c), capacity(n), samples(new float[size_t(c) * size_t(n)]()) {}

ZPassLine::~ZPassLine() {
  delete current_;
  delete offered_.load(std::memory_order_acquire);
  delete returned_.load(std::memory_order_acquire);
}

void ZPassLine::Reserve(int32_t channels, int32_t samples) {
  delete returned_.exchange(nullptr, std::memory_order_acq_rel);
  if (channels <= 0 || samples <= 0) return;
  // A power of two: positions wrap by a mask, the same in every storage.
  const int32_t capacity = int32_t(std::bit_ceil(uint32_t(std::min(samples, 1 << 20))));
  const int32_t c = std::max(std::min(channels, kMaxChannels), reservedChannels_);
  const int32_t n = std::max(capacity, reservedCapacity_);
  if (c == reservedChannels_ && n == reservedCapacity_) return;
  // One the blocks never took is not theirs: it goes at once.
  delete offered_.exchange(new Storage(c, n), std::memory_order_acq_rel);
  reservedChannels_ = c;
  reservedCapacity_ = n;
}

void ZPassLine::TakeForget() {
  const uint32_t requests = forgetRequests_.load(std::memory_order_acquire);
  if (requests == forgetsTaken_) return;
  forgetsTaken_ = requests;
  silentBefore_ = written_;
}

void ZPassLine::Adopt() {
  TakeForget();
  // The slot back is empty under the processing lock, which the set-up's Reserve that
  // empties it holds too; were it not, the blocks would have to free.
  if (!offered_.load(std::memory_order_acquire) || returned_.load(std::memory_order_acquire)) return;
  Storage* next = offered_.exchange(nullptr, std::memory_order_acq_rel);
  if (!next) return;
  if (Storage* old = current_) {
    // The same absolute positions in both: a dry block right after still finds its past.
    const uint64_t kept = uint64_t(std::min(old->capacity, next->capacity));
    const uint64_t oldMask = uint64_t(old->capacity) - 1, nextMask = uint64_t(next->capacity) - 1;
    for (int32_t c = 0; c < std::min(old->channels, next->channels); ++c) {
      const float* from = old->Channel(c);
      float* to = next->Channel(c);
      for (uint64_t p = written_ - kept; p != written_; ++p) to[p & nextMask] = from[p & oldMask];
    }
  }
  // Freed by the next Reserve: the blocks free nothing.
  returned_.store(current_, std::memory_order_release);
  current_ = next;
}

void ZPassLine::Write(const float* const* inputs, int32_t count, int32_t frames) {
  TakeForget();
  if (!current_ || frames <= 0) return;
  const int32_t n = current_->capacity;
  // Only the latest `n` samples can stay.
  const int32_t skip = frames > n ? frames - n : 0;
  const int32_t length = frames - skip;
  const uint64_t at = written_ + uint64_t(skip);
  const int32_t start = int32_t(at & uint64_t(n - 1));
  const int32_t first = std::min(length, n - start);
  for (int32_t c = 0; c < current_->channels; ++c) {
    float* ring = current_->Channel(c);
    const float* in = inputs && c < count ? inputs[c] : nullptr;
    if (!in) {
      std::memset(ring + start, 0, sizeof(float) * size_t(first));
      std::memset(ring, 0, sizeof(float) * size_t(length - first));
      continue;
    }
    std::memcpy(ring + start, in + skip, sizeof(float) * size_t(first));
    std::memcpy(ring, in + skip + first, sizeof(float) * size_t(length - first));
  }
  written_ += uint64_t(frames);
}

void ZPassLine::Read(int32_t channel, float* output, int32_t frames, int32_t delay) const {
  if (!output || frames <= 0) return;
  if (!current_ || channel < 0 || channel >= current_->channels || !CanRead(frames, delay)) {
    std::memset(output, 0, sizeof(float) * size_t(frames));
    return;
  }
  const int32_t n = current_->capacity;
  const int64_t from = int64_t(written_) - int64_t(frames) - int64_t(delay);
  // Before the first write, and before the last Forget, is silence.
  const int32_t silent = int32_t(std::clamp<int64_t>(int64_t(silentBefore_) - from, 0, frames));
  if (silent > 0) std::memset(output, 0, sizeof(float) * size_t(silent));
  const int32_t start = int32_t(uint64_t(from + silent) & uint64_t(n - 1));
  const int32_t rest = frames - silent;
  const int32_t first = std::min(rest, n - start);
  const float* ring = current_->Channel(channel);
  std::memcpy(output + silent, ring + start, sizeof(float) * size_t(first));
  std::memcpy(output + silent + first, ring, sizeof(float) * size_t(rest - first));
}

void ZPassLine::Pass(const float* const* inputs, float* const* outputs, int32_t count, int32_t frames, int32_t delay) {
  if (frames <= 0 || count <= 0) return;
  delay = std::max(delay, 0);
  const int32_t piece = current_ ? current_->capacity - delay : 0;
  const int32_t lined = current_ ? std::min(count, current_->channels) : 0;
  // Channels the line does not hold (a layout newer than its storage) pass undelayed.
  auto copy = [&](int32_t c, int32_t from, int32_t length) {
    float* out = outputs[c];
    const float* in = inputs ? inputs[c] : nullptr;
    if (!out || in == out) return;
    if (in) std::memmove(out + from, in + from, sizeof(float) * size_t(length));
    else std::memset(out + from, 0, sizeof(float) * size_t(length));
  };
  if (piece <= 0) {
    for (int32_t c = 0; c < count; ++c) copy(c, 0, frames);
    Write(inputs, count, frames);
    return;
  }
  const float* at[kMaxChannels];
  const int32_t written = std::min(count, kMaxChannels);
  for (int32_t done = 0; done < frames;) {
    const int32_t length = std::min(piece, frames - done);
    // The piece goes in whole before any of it comes out: an output may be an input.
    for (int32_t c = 0; c < written; ++c) at[c] = inputs && inputs[c] ? inputs[c] + done : nullptr;
    Write(at, written, length);
    for (int32_t c = 0; c < count; ++c) {
      if (c >= lined) copy(c, done, length);
      else if (outputs[c]) Read(c, outputs[c] + done, length, delay);
    }
    done += length;
  }
}
