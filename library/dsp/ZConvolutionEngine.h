// ZConvolutionEngine.h
//
// A multichannel partitioned convolution (ZConvolution) whose impulse responses can be
// replaced while audio runs. Two channel sets, each one kernel and one state per channel:
// the current set makes the output, the spare set receives new responses. A request
// (RequestUpdate) makes the next Process queue the engine itself on the task pool; a
// worker prepares the spare set (PrepareSet); the block after that starts a linear
// crossfade of 50 ms from the current set to the new one, after which the sets swap.
//
// A derived class supplies the responses: PrepareSet fills a set (typically ResizeSet,
// StopSet, its own generation into the kernels, ResizeSet again, InitializeStates) and
// ProcessSet runs one (ProcessChannels is the plain form).
//
//   class ZMyEngine : public ZConvolutionEngine {
//     void PrepareSet(ChannelSet& set) override { ...; kernel.Initialize(samples, n); ... }
//     void ProcessSet(ChannelSet& set, const float* const* in, float* const* out, int32_t n,
//                     int32_t channels) override { ProcessChannels(set, in, out, n, channels); }
//   };
//   engine.Setup(2, 48000.0);              // set-up thread: responses prepared and current
//   engine.RequestUpdate();                // any thread: new responses, crossfaded in
//   engine.Process(inputs, outputs, n);    // audio thread
//
// While responses may change, the outputs must not be the inputs: a crossfade reads the
// inputs twice. Destructors of derived classes call Withdraw first, so that no
// preparation runs in an object that is being destroyed.
//
// Threads: Setup and destruction run on the set-up thread while Process does not run;
// Process runs on the audio thread and allocates nothing after warm-up (a crossfade runs
// in stack scratch, longer blocks in pieces); PrepareSet runs on a pool worker at
// priority 2, below the stages of the convolution, or inside Setup. `ready` publishes the
// prepared set (release when set, acquire when read).
#pragma once

#include "library/core/containers/ZOwnedArray.h"
#include "library/dsp/ZConvolution.h"
#include "library/io/thread/ZTask.h"

#include <atomic>
#include <cstdint>

class ZTaskPool;

class ZConvolutionEngine : public ZTask {
public:
  // One kernel and one processing state per channel.
  struct ChannelSet {
    ZOwnedArray<ZConvolution> kernels;
    ZOwnedArray<ZConvolution::State> states;
  };

  static constexpr double kCrossfadeSeconds = 0.05;
  // The longest piece a crossfade runs at once (its scratch is on the stack).
  static constexpr int32_t kStackScratch = 1024;

  // Without a pool the framework's shared pool is used, which is then asked for its
  // default number of workers.
  explicit ZConvolutionEngine(ZTaskPool* pool = nullptr);
  ~ZConvolutionEngine() override;

  // Stores channels and rate, withdraws a queued or running preparation, ends any
  // crossfade and prepares the spare set here, which becomes current at once (no
  // crossfade). Set-up thread only.
  virtual void Setup(int32_t channels, double rate);
  // Runs `set` on `channels` channels of one block.
  virtual void ProcessSet(ChannelSet& set, const float* const* inputs, float* const* outputs, int32_t count,
                          int32_t channels) = 0;
  // Fills `set` with `channels` prepared channels.
  virtual void PrepareSet(ChannelSet& set) = 0;
  // One block of `channels` channels (at most 64); with 0 channels the outputs stay
  // untouched.
  virtual void Process(const float* const* inputs, float* const* outputs, int32_t count);

  // The task's run: prepares the spare set and marks it ready.
  void Execute() override;
  // New responses are wanted; served by the next Process that sees no preparation or
  // crossfade under way. Any thread.
  void RequestUpdate() { pending.store(true, std::memory_order_release); }
  // Takes the preparation off the pool's queue, or waits while it runs.
  void Withdraw();

  int32_t GetChannelCount() const { return channels; }
  double GetSampleRate() const { return sampleRate; }
  bool IsPending() const { return pending.load(std::memory_order_acquire); }
  bool IsQueued() const { return queued.load(std::memory_order_acquire); }
  bool IsPrepared() const { return ready.load(std::memory_order_acquire); }
  bool IsCrossfading() const { return crossfading; }
  ZTaskPool& GetPool() const { return *pool_; }
  const ChannelSet& GetCurrentSet() const { return *currentSet; }

protected:
  // Gives the set `channels` channels: new channels get an empty kernel and state (on
  // this engine's pool), surplus ones are stopped and destroyed.
  void ResizeSet(ChannelSet& set, int32_t count);
  // Destroys every state (stopping its stages), then every kernel: an empty set.
  static void ClearSet(ChannelSet& set);
  // Stops every stage of the set's states.
  static void StopSet(ChannelSet& set);
  // Rebuilds every state for its kernel.
  static void InitializeStates(ChannelSet& set);
  // Every channel's kernel with its state, input i to output i.
  static void ProcessChannels(ChannelSet& set, const float* const* inputs, float* const* outputs, int32_t count,
                              int32_t channels);

  ChannelSet setA;
  ChannelSet setB;
  ChannelSet* currentSet = &setA;
  ChannelSet* spareSet = &setB;
  float fadeGain = 0.0f;
  float fadeStep = 0.0f;
  int32_t fadeSamplesLeft = 0;
  std::atomic<bool> pending{false};
  bool crossfading = false;
  int32_t channels = 0;
  double sampleRate = 0.0;
  std::atomic<bool> queued{false};
  std::atomic<bool> ready{false};

private:
  void Crossfade(const float* const* inputs, float* const* outputs, int32_t count, float* const* scratch);
  // Crossfade with its scratch on the stack: count x channels within kStackFloats.
  void CrossfadeOnStack(const float* const* inputs, float* const* outputs, int32_t count);

  ZTaskPool* pool_;
};
