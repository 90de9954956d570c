// ZConvolution.h
//
// Latency-free partitioned convolution of one channel. The kernel holds an impulse
// response as a direct-form head of at most 256 taps followed by up to three levels of
// uniform partitions (128, 512 and 2048 samples), each stored as the packed spectrum of
// its zero-padded samples. A State holds one channel's input history and one FFT stage
// per level; Process runs a block: the head directly, level 0 on the calling thread every
// 128 samples, levels 1 and 2 as tasks on a worker pool with one partition period to
// finish. Each level begins in the response exactly where its processing delay ends, so
// the output carries every tap from the first sample on.
//
//   ZConvolution kernel;
//   kernel.Initialize(response, length);          // set-up thread or a pool worker
//   ZConvolution::State state;
//   kernel.InitializeState(state);                // after every Initialize
//   kernel.Process(state, in, out, n);            // audio thread; in may be out
//   ZConvolution::ClearState(state);              // stops the stages before freeing them
//
// Threads: Initialize, InitializeState and ClearState allocate and run off the audio
// thread, never while the state's stages are queued or running (ClearState and
// FFTStage::StopThread stop them). Process allocates nothing and takes no lock but the
// pool's, briefly, to queue a stage. When a level's stage has not started by the time its
// result is due, Process takes it off the queue and computes it on the calling thread; it
// waits only for a stage that is already running. The output does not depend on which
// thread computed a stage, nor on how the input is cut into blocks.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/containers/ZOwnedArray.h"
#include "library/dsp/ZFFT.h"
#include "library/io/thread/ZTask.h"

#include <atomic>
#include <cstdint>

class ZTaskPool;

class ZConvolution {
public:
  static constexpr int32_t kMaxLevels = 3;
  static constexpr int32_t kMaxHead = 256;
  static constexpr int32_t kBlock = 128;
  static constexpr int32_t kHistory = 384;  // 256 past samples, then the block being gathered

  // One partition: the packed spectrum of its samples zero-padded to 2P.
  struct Partition {
    ZAlignedArray<float> spectrum;
    int32_t samples = 0;
  };

  class FFTStage;

  // One channel's processing state for a kernel.
  struct State {
    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    alignas(32) float history[kHistory];
    int32_t position = 256;
    ZOwnedArray<FFTStage> stages;
    // The pool levels 1 and 2 run on; the framework's shared pool unless the owner sets
    // another before InitializeState. It must outlive the state. A pool without workers
    // serves too: every period is then computed in line at its deadline.
    ZTaskPool* pool;
  };

  ZConvolution();
  ~ZConvolution();
  ZConvolution(const ZConvolution&) = delete;
  ZConvolution& operator=(const ZConvolution&) = delete;

  // Rebuilds the kernel from `count` samples; count <= 0 leaves an empty kernel, which
  // copies its input. Records and buffers of the previous response are reused, surplus
  // ones freed. A failure (the heap) leaves an empty kernel. Every state of the kernel
  // must then be rebuilt with InitializeState before it is processed again.
  void Initialize(const float* samples, int32_t count);
  // Empties the kernel and frees every partition.
  void Clear();

  // Rebuilds `state` for the kernel's current partitions: zero history, one stopped
  // stage per level. A failure (the heap) leaves the state without stages, which
  // processes only the head.
  void InitializeState(State& state);
  // Stops every stage (a queued one is taken off the queue, a running one waited for),
  // then frees them.
  static void ClearState(State& state);
  // Convolves `count` samples. Precondition: `state` was built by InitializeState for
  // the kernel's current contents. Audio thread; no allocation.
  void Process(State& state, const float* input, float* output, int32_t count);

  bool IsEmpty() const { return headLength == 0; }
  int32_t PartitionCount(int32_t level) const { return partitions[level].Count(); }

  int32_t levels = 0;
  int32_t partitionSize[kMaxLevels] = {0, 0, 0};
  // Extra input delay of each level, in blocks of the level below (0 to 3).
  int32_t levelOffset[kMaxLevels] = {0, 0, 0};
  int32_t largestPartition = 0;
  alignas(32) float head[384];
  int32_t headLength = 0;  // multiple of 16, at most 256; 0 = empty kernel
  ZOwnedArray<Partition> partitions[kMaxLevels];

private:
  void InitializeKernel(const float* samples, int32_t count);
  void CompleteBlock(State& state);
};

// One partition level of one channel: the frequency-domain delay line of the level's
// input blocks, the overlap-add ring of its output, and the task that computes a period.
class ZConvolution::FFTStage : public ZTask {
public:
  FFTStage();
  // StopThread, then the buffers go.
  ~FFTStage() override;

  // Runs Compute on a pool worker.
  void Execute() override;
  // One period: transform the newest input block, multiply-accumulate it and the older
  // ones with the level's partitions, overlap-add the result into the ring.
  void Compute(const ZConvolution& kernel, int32_t level);
  // Withdraws the task from its pool: taken off the queue, or waited for while it runs.
  void StopThread();

  // Periods handed to the pool, periods computed (anywhere), and the periods the
  // deadline computed on the processing thread because no worker had started them.
  int32_t GetRequestedRuns() const { return requested_; }
  int32_t GetCompletedRuns() const { return completed_.load(std::memory_order_acquire); }
  int32_t GetInlineRuns() const { return inlineRuns_; }

  ZAlignedArray<float> input;
  int32_t inputFill = 0;
  ZAlignedArray<float> product;
  ZOwnedArray<ZAlignedArray<float>> spectra;
  ZFFT fft;
  int32_t current = 0;
  ZOwnedArray<ZAlignedArray<float>> delay;
  int32_t delayIndex = 0;
  ZAlignedArray<float> output;
  int32_t readPosition = 0;
  int32_t writePosition = 0;
  const ZConvolution* kernel = nullptr;
  int32_t level = 0;

private:
  friend class ZConvolution;

  // The audio thread's side of the deadline: returns once the last queued period has
  // been computed, by a worker or, when none had started it, here.
  void Finish();

  ZTaskPool* pool_ = nullptr;
  int32_t requested_ = 0;              // audio thread
  std::atomic<int32_t> completed_{0};  // the thread that ran Compute
  int32_t inlineRuns_ = 0;             // audio thread
};
