// ZPassLine.h
//
// The line a plug-in's dry pass reads. Every block writes its input here, processed or
// not, so that a block which meets a set-up holding the plug-in's locks can give out its
// input delayed by the latency its processed output carries, instead of jumping that many
// samples early and back.
//
//   line.Reserve(2, latency + blockSize);        // set-up, under the processing lock
//   line.Forget();                               // a set-up that starts afresh, likewise
//   line.Adopt();                                // audio thread, at every block's start
//   line.Write(inputs, 2, frames);               // a processed block
//   line.Pass(inputs, outputs, 2, frames, delay); // a dry one: write, then read delayed
//
// Storage is made off the audio thread and handed to the blocks through an atomic slot;
// the storage it replaces goes back through another and is freed by the next Reserve or
// the destructor, so the audio thread neither waits, allocates nor frees. An adopted
// storage takes over the recent input it can hold. Reserve, Forget and Adopt run under
// the plug-in's processing lock (a set-up's, a block's that holds it), which orders them;
// the other calls are the audio thread's, one at a time, with or without the lock (a dry
// block reads the storage it already has while a set-up offers the next). A Forget is
// a request the audio thread takes at its next call: what was written before it reads
// as silence from then on, whatever storage holds it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class ZPassLine {
public:
  // The most channels a line holds.
  static constexpr int32_t kMaxChannels = 256;

  ZPassLine() = default;
  ~ZPassLine();
  ZPassLine(const ZPassLine&) = delete;
  ZPassLine& operator=(const ZPassLine&) = delete;

  // Set-up: storage for at least `channels` channels (at most kMaxChannels) of `samples`
  // samples each (a dry pass reads a block delayed by up to samples - frames). Grows only;
  // nothing is made when the latest storage holds that, or for 0 samples. Allocates.
  void Reserve(int32_t channels, int32_t samples);

  // Set-up, under the processing lock: the input written so far is forgotten (a dry block
  // after it reads silence there, not the input from before a reset). No allocation, no
  // wait: the blocks take the request at their next call.
  void Forget() { forgetRequests_.fetch_add(1, std::memory_order_release); }

  // Audio thread, in a block that holds the processing lock, before its first write: takes
  // over storage the set-up offered, and the recent input the old one held.
  void Adopt();
  // The channels and samples of the storage the blocks use (0 before the first).
  int32_t Channels() const { return current_ ? current_->channels : 0; }
  int32_t Capacity() const { return current_ ? current_->capacity : 0; }
  // Appends `frames` samples of each of `count` inputs (a null entry, or a channel beyond
  // `count`, as silence). At most Capacity() frames; without storage nothing happens.
  void Write(const float* const* inputs, int32_t count, int32_t frames);
  // Whether the last `frames` written can be read `delay` samples late.
  bool CanRead(int32_t frames, int32_t delay) const {
    return current_ && frames >= 0 && delay >= 0 && int64_t(frames) + delay <= current_->capacity;
  }
  // The last `frames` written to channel `channel`, `delay` samples late, into `output`
  // (CanRead must hold; a channel the storage lacks reads silence).
  void Read(int32_t channel, float* output, int32_t frames, int32_t delay) const;
  // A dry block: writes the inputs and reads each delayed into its output, piece by piece
  // (an output may be its own input). Without room for the delay (no storage yet) the
  // inputs are copied as they are. Null outputs are skipped.
  void Pass(const float* const* inputs, float* const* outputs, int32_t count, int32_t frames, int32_t delay);

private:
  struct Storage {
    Storage(int32_t channels, int32_t capacity);
    int32_t channels;
    int32_t capacity;  // a power of two
    std::unique_ptr<float[]> samples;
    float* Channel(int32_t c) const { return samples.get() + size_t(c) * size_t(capacity); }
  };

  // The audio thread's side of Forget: positions before silentBefore_ read as silence.
  void TakeForget();

  // Audio thread only.
  Storage* current_ = nullptr;
  uint64_t written_ = 0;
  uint64_t silentBefore_ = 0;
  uint32_t forgetsTaken_ = 0;
  // Set-up to audio thread.
  std::atomic<uint32_t> forgetRequests_{0};
  // Set-up to audio thread, and back.
  std::atomic<Storage*> offered_{nullptr};
  std::atomic<Storage*> returned_{nullptr};
  // Set-up side: the size of the latest storage offered.
  int32_t reservedChannels_ = 0;
  int32_t reservedCapacity_ = 0;
};
