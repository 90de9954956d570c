/*
 * Convolves a channel with a long response without added delay, by splitting the response into a
 * short directly computed head and levels of FFT partitions that grow fourfold in size. Initialize
 * plans and transforms the partitions; InitializeState then builds a matching stage per level,
 * whose tasks read the kernel through a pointer. Process gathers input in the state's history,
 * sums the stages' output rings and the head, and calls CompleteBlock at each full 128-sample
 * block. That feeds the larger levels, computes level 0 at once and queues the others, whose
 * results Finish secures one period later.
 */
#include "library/dsp/ZConvolution.h"

#include "library/core/string/ZException.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/thread/ZTaskPool.h"
#include "library/kernels/ZVectorConvolve.h"
#include "library/kernels/ZVectorMix.h"
#include "library/platform/ZPackedSpectrum.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// MakePlan's literals are tied to these sizes: 1024 and 1536 are two and three times 512, 4096 and
// 6144 the same for 2048. A change here has to be carried over there.
constexpr int32_t kPartitionSizes[ZConvolution::kMaxLevels] = {128, 512, 2048};
// Queue priorities of levels 1 and 2 (level 0 runs in line).
constexpr int32_t kLevelPriority[ZConvolution::kMaxLevels] = {4, 4, 3};

// Appends a block of `count` zeros.
void AddBlock(ZOwnedArray<ZAlignedArray<float>>& list, int32_t count) {
  auto block = std::make_unique<ZAlignedArray<float>>();
  block->SetCount(count);
  // Added before the release, so that the block still has an owner if Add throws.
  list.Add(block.get());
  block.release();
}

// Partition counts of the three levels and the two level offsets for n samples.
struct Plan {
  int32_t levels = 0;
  int32_t counts[ZConvolution::kMaxLevels] = {0, 0, 0};
  int32_t offsets[ZConvolution::kMaxLevels] = {0, 0, 0};
};

// A level of size P delivers 2P samples after its input block began, so level 1 cannot start
// before tap 1024 nor level 2 before tap 4096; smaller partitions fill the gap. For 1700 samples,
// 12 blocks follow the head, one partition of 512 replaces 4 of them, and level 1 starts at 256 +
// 8 * 128 = 1280, which is offset 2.
Plan MakePlan(int32_t n) {
  Plan plan;
  int32_t& c0 = plan.counts[0];
  int32_t& c1 = plan.counts[1];
  int32_t& c2 = plan.counts[2];
  // Two of the ceil(n / 128) blocks are covered by the head.
  c0 = (n + 127) / 128 - 2;
  // Up to 256 samples c0 is zero or negative; InitializeKernel ignores the count of a level at or
  // above `levels`.
  plan.levels = c0 > 0 ? 1 : 0;
  if (n >= 1536) {
    c1 = (n - 1024) / 512;
    c0 -= 4 * c1;
    plan.levels = 2;
    plan.offsets[1] = (128 * c0 + 256 - 1024) / 128;
    // A gap of four blocks is a whole partition and moves up a level: 2000 samples give c0 = 10,
    // c1 = 1 and offset 4, which become 6, 2 and 0.
    if (plan.offsets[1] == 4) {
      plan.offsets[1] = 0;
      c0 -= 4;
      c1 += 1;
    }
  }
  if (n >= 6144) {
    c2 = (n - 4096) / 2048;
    c1 -= 4 * c2;
    plan.levels = 3;
    const int32_t start = 256 + 128 * c0 + 512 * c1;
    // The division drops what is less than 512, because level 2 is fed from level 1's already
    // delayed input. For 7900 samples start is 5888: the gap of 1792 is 3 * 512 here plus level
    // 1's 2 * 128.
    plan.offsets[2] = (start - 4096) / 512;
    if (start / 512 * 512 == 6144) {
      plan.offsets[2] = 0;
      c1 -= 4;
      c2 += 1;
    }
  }
  return plan;
}

} // namespace

// Kernel.

ZConvolution::ZConvolution() { std::memset(head, 0, sizeof(head)); }

ZConvolution::~ZConvolution() { Clear(); }

void ZConvolution::Clear() {
  headLength = 0;
  levels = 0;
  largestPartition = 0;
  for (int32_t l = 0; l < kMaxLevels; ++l) {
    partitions[l].Clear();
    levelOffset[l] = 0;
  }
}

void ZConvolution::Initialize(const float* samples, int32_t count) {
  // The build sets levels and headLength before it allocates partitions, so a failure midway would
  // leave them disagreeing with the lists.
  if (!ZGuardVoid("ZConvolution::Initialize", [&] { InitializeKernel(samples, count); })) Clear();
}

void ZConvolution::InitializeKernel(const float* samples, int32_t count) {
  if (count <= 0 || !samples) {
    headLength = 0;
    levels = 0;
    largestPartition = 0;
    for (int32_t l = 0; l < kMaxLevels; ++l) {
      levelOffset[l] = 0;
      partitions[l].Clear();
    }
    return;
  }
  const Plan plan = MakePlan(count);
  levels = plan.levels;
  for (int32_t l = 0; l < kMaxLevels; ++l) {
    partitionSize[l] = kPartitionSizes[l];
    levelOffset[l] = plan.offsets[l];
  }
  largestPartition = levels > 0 ? kPartitionSizes[levels - 1] : 0;

  const int32_t headTaps = std::min(count, kMaxHead);
  std::memset(head, 0, sizeof(head));
  std::memcpy(head, samples, size_t(headTaps) * sizeof(float));
  // Rounding up adds only zero taps: 100 samples give a length of 112.
  headLength = (headTaps + 15) / 16 * 16;

  int32_t at = headTaps;
  for (int32_t l = 0; l < kMaxLevels; ++l) {
    const int32_t m = l < levels ? plan.counts[l] : 0;
    ZOwnedArray<Partition>& list = partitions[l];
    list.Truncate(m);
    if (m == 0) {
      list.Clear();
      continue;
    }
    const int32_t p = kPartitionSizes[l];
    // The same transform as the stages' (inverse divided by the size).
    ZFFT fft;
    fft.SetSize(2 * p);
    for (int32_t i = 0; i < m; ++i) {
      if (i == list.Count()) {
        auto made = std::make_unique<Partition>();
        list.Add(made.get());
        made.release();
      }
      Partition& part = *list[i];
      // The last partition may be short: of 1000 samples, level 0's sixth partition starts at 896
      // and takes 104. The zero fill below also wipes a reused buffer's old spectrum.
      const int32_t s = std::clamp(count - at, 0, p);
      part.spectrum.SetCount(2 * p);
      float* spectrum = part.spectrum.Items();
      if (s > 0) std::memcpy(spectrum, samples + at, size_t(s) * sizeof(float));
      std::memset(spectrum + s, 0, size_t(2 * p - s) * sizeof(float));
      part.samples = s;
      fft.Forward(spectrum);
      at += s;
    }
  }
}

// States and stages.

ZConvolution::State::State() : pool(&ZSharedResources::Instance().TaskPool()) {
  std::memset(history, 0, sizeof(history));
}

ZConvolution::State::~State() { ClearState(*this); }

void ZConvolution::ClearState(State& state) {
  ZGuardVoid("ZConvolution::ClearState", [&] {
    // No stage may still be queued or running when any of them is freed: a run reads
    // the kernel, and stages of one state never share buffers, but the pool holds links.
    for (FFTStage* stage : state.stages) {
      if (stage) stage->StopThread();
    }
  });
  state.stages.Clear();
}

void ZConvolution::InitializeState(State& state) {
  const bool built = ZGuardVoid("ZConvolution::InitializeState", [&] {
    ClearState(state);
    std::memset(state.history, 0, sizeof(state.history));
    state.position = 256;
    for (int32_t l = 0; l < levels; ++l) {
      const int32_t p = partitionSize[l];
      const int32_t m = partitions[l].Count();
      auto made = std::make_unique<FFTStage>();
      FFTStage* stage = state.stages.Add(made.get());
      made.release();
      stage->kernel = this;
      stage->level = l;
      stage->pool_ = state.pool;
      stage->fft.SetSize(2 * p);
      stage->input.SetCount(2 * p);
      stage->product.SetCount(2 * largestPartition);
      for (int32_t i = 0; i < m; ++i) AddBlock(stage->spectra, 2 * p);
      // The FIFO holds blocks of the level below.
      if (l > 0) {
        for (int32_t i = 0; i < levelOffset[l]; ++i) AddBlock(stage->delay, partitionSize[l - 1]);
      }
      stage->output.SetCount(3 * p);
      // With the reader at 0 and the writer at 2p, a run writes the two thirds of the ring that
      // Process is not reading during that period. This lets a worker fill the ring without a
      // lock.
      stage->writePosition = 2 * p;
    }
  });
  if (!built) ClearState(state);
}

ZConvolution::FFTStage::FFTStage() = default;

ZConvolution::FFTStage::~FFTStage() { StopThread(); }

void ZConvolution::FFTStage::StopThread() {
  ZGuardVoid("ZConvolution::FFTStage::StopThread", [&] {
    if (pool_) pool_->Cancel(this, INT32_MAX);
  });
}

void ZConvolution::FFTStage::Execute() { Compute(*kernel, level); }

void ZConvolution::FFTStage::Compute(const ZConvolution& k, int32_t l) {
  const int32_t p = k.partitionSize[l];
  const int32_t n = 2 * p;
  const int32_t m = spectra.Count();
  float* x = spectra[current]->Items();
  // The buffer is recycled and its upper half still holds an old spectrum.
  std::memset(x + p, 0, size_t(p) * sizeof(float));
  fft.Forward(x);
  float* y = product.Items();
  const ZOwnedArray<ZConvolution::Partition>& parts = k.partitions[l];
  PackedSpectrumMultiply(y, x, parts[0]->spectrum.Items(), n);
  // Going up from current, slots hold ever older blocks, so the block i periods old meets
  // partition i. With m = 3 and current = 2, the order is 2, 0, 1.
  for (int32_t i = 1; i < m; ++i) {
    int32_t slot = current + i;
    if (slot >= m) slot -= m;
    PackedSpectrumMultiplyAdd(y, spectra[slot]->Items(), parts[i]->spectrum.Items(), n);
  }
  fft.Inverse(y);

  float* ring = output.Items();
  const int32_t w = writePosition;
  // The first half of y completes the tail left by the previous run, so it is added; the second
  // half opens a third already played, so it overwrites.
  if (w > p) {
    std::memcpy(ring, y + p, size_t(p) * sizeof(float));
    Accumulate(ring + 2 * p, y, p);
    writePosition = 0;
  } else {
    Accumulate(ring + w, y, p);
    std::memcpy(ring + w + p, y + p, size_t(p) * sizeof(float));
    writePosition = w + p;
  }
  // Steps back onto the oldest spectrum, which the next input block replaces.
  current = (current > 0 ? current : m) - 1;
  // Release pairs with the acquire in Finish and publishes the ring and both positions to the
  // processing thread.
  completed_.fetch_add(1, std::memory_order_release);
}

void ZConvolution::FFTStage::Finish() {
  if (IsIdle() && completed_.load(std::memory_order_acquire) == requested_) return;
  // Not started yet: off the queue, and computed here. A worker that took it meanwhile
  // either runs it (we wait) or finds it cancelled and skips it (we compute it below).
  if (GetState() == kQueued) pool_->Cancel(this, 0);
  Wait(false);
  if (completed_.load(std::memory_order_acquire) != requested_) {
    Compute(*kernel, level);
    ++inlineRuns_;
  }
}

// Processing.

void ZConvolution::Process(State& state, const float* input, float* output, int32_t count) {
  if (headLength == 0 || state.stages.Count() != levels || (levels > 0 && state.stages[0]->kernel != this)) {
    // An empty kernel (or a state that is not built for it) passes the input through.
    if (count > 0 && input != output) std::memmove(output, input, size_t(count) * sizeof(float));
    return;
  }
  if (count <= 0) return;
  FFTStage* const* stages = state.stages.Items();
  while (count > 0) {
    // Pieces end at block boundaries, so a ring read never crosses the wrap. From position 256,
    // 300 samples run as 128, 128 and 44.
    const int32_t c = std::min(count, kHistory - state.position);
    const int32_t p0 = state.position;
    // The input is saved before output is written, which lets both be the same buffer.
    std::memcpy(state.history + p0, input, size_t(c) * sizeof(float));
    state.position += c;
    if (levels > 0) {
      for (int32_t l = 0; l < levels; ++l) {
        FFTStage& stage = *stages[l];
        const float* ring = stage.output.Items() + stage.readPosition;
        if (l == 0) std::memcpy(output, ring, size_t(c) * sizeof(float));
        else Accumulate(output, ring, c);
        stage.readPosition += c;
        if (stage.readPosition >= 3 * partitionSize[l]) stage.readPosition = 0;
      }
    } else {
      std::memset(output, 0, size_t(c) * sizeof(float));
    }
    // The head's direct part, by the FIR kernel (headLength is a multiple of 16).
    ConvolveAccumulate(state.history + p0, output, c, head, headLength);
    if (state.position == kHistory) CompleteBlock(state);
    input += c;
    output += c;
    count -= c;
  }
}

void ZConvolution::CompleteBlock(State& state) {
  if (levels > 0) {
    FFTStage* const* stages = state.stages.Items();
    FFTStage& first = *stages[0];
    std::memcpy(first.spectra[first.current]->Items(), state.history + 256, size_t(kBlock) * sizeof(float));
    bool run[kMaxLevels] = {true, false, false};
    for (int32_t l = 0; l + 1 < levels; ++l) {
      FFTStage& lower = *stages[l];
      FFTStage& upper = *stages[l + 1];
      const int32_t p = partitionSize[l];
      // Still time-domain samples: the transform works in place, so they must be copied upward
      // before the lower stage is computed or queued.
      const float* newest = lower.spectra[lower.current]->Items();
      float* to = upper.input.Items() + upper.inputFill;
      if (upper.delay.Count() > 0) {
        float* oldest = upper.delay[upper.delayIndex]->Items();
        std::memcpy(to, oldest, size_t(p) * sizeof(float));
        std::memcpy(oldest, newest, size_t(p) * sizeof(float));
        if (++upper.delayIndex == upper.delay.Count()) upper.delayIndex = 0;
      } else {
        std::memcpy(to, newest, size_t(p) * sizeof(float));
      }
      upper.inputFill += p;
      // Levels further up take whole blocks of this one, so they have nothing to receive yet
      // either.
      if (upper.inputFill < partitionSize[l + 1]) break;
      // The deadline: the previous period's result is read from the next block on.
      upper.Finish();
      // Finish must come first, as a running stage still uses both current and its spectra.
      std::swap(upper.input, *upper.spectra[upper.current]);
      upper.inputFill = 0;
      run[l + 1] = true;
    }
    first.Compute(*this, 0);
    for (int32_t l = 1; l < levels; ++l) {
      if (!run[l]) continue;
      FFTStage& stage = *stages[l];
      // Counted before queueing, so that Finish can tell an outstanding period from a completed
      // one.
      ++stage.requested_;
      stage.pool_->Queue(&stage, kLevelPriority[l], true);
    }
  }
  // Keeps the latest 256 samples as the head's past; source and destination overlap, hence
  // memmove.
  std::memmove(state.history, state.history + kBlock, size_t(kHistory - kBlock) * sizeof(float));
  state.position = 256;
}
