#include "library/dsp/ZConvolutionEngine.h"

#include "library/core/string/ZException.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/thread/ZTaskPool.h"
#include "library/kernels/ZVectorGainRamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr int32_t kMaxChannels = 64;
// Crossfade scratch on the stack: up to this many floats in all.
constexpr int32_t kStackFloats = 2 * ZConvolutionEngine::kStackScratch;
constexpr int32_t kPreparePriority = 2;

} // namespace

ZConvolutionEngine::ZConvolutionEngine(ZTaskPool* pool) : pool_(pool) {
  if (pool_) return;
  pool_ = &ZSharedResources::Instance().TaskPool();
  // A pool that cannot start its workers still serves: stages are then computed in line
  // at their deadline, and Setup prepares responses on its own thread.
  ZGuardVoid("ZConvolutionEngine::ZConvolutionEngine", [&] { pool_->SetThreadCount(-1); });
}

ZConvolutionEngine::~ZConvolutionEngine() {
  Withdraw();
  ClearSet(setA);
  ClearSet(setB);
}

void ZConvolutionEngine::Withdraw() { pool_->Cancel(this, INT32_MAX); }

void ZConvolutionEngine::ClearSet(ChannelSet& set) {
  // States first: their stages read the kernels until they are stopped.
  set.states.Clear();
  set.kernels.Clear();
}

void ZConvolutionEngine::ResizeSet(ChannelSet& set, int32_t count) {
  if (count < 0) count = 0;
  set.states.Truncate(std::min(count, set.states.Count()));
  set.kernels.Truncate(std::min(count, set.kernels.Count()));
  const bool shared = pool_ == &ZSharedResources::Instance().TaskPool();
  while (set.kernels.Count() < count) {
    auto kernel = std::make_unique<ZConvolution>();
    set.kernels.Add(kernel.get());
    kernel.release();
    if (shared) ZGuardVoid("ZConvolutionEngine::ResizeSet", [&] { pool_->SetThreadCount(-1); });
  }
  while (set.states.Count() < count) {
    auto state = std::make_unique<ZConvolution::State>();
    state->pool = pool_;
    set.states.Add(state.get());
    state.release();
  }
}

void ZConvolutionEngine::StopSet(ChannelSet& set) {
  for (ZConvolution::State* state : set.states) {
    for (ZConvolution::FFTStage* stage : state->stages) stage->StopThread();
  }
}

void ZConvolutionEngine::InitializeStates(ChannelSet& set) {
  const int32_t n = std::min(set.kernels.Count(), set.states.Count());
  for (int32_t i = 0; i < n; ++i) set.kernels[i]->InitializeState(*set.states[i]);
}

void ZConvolutionEngine::ProcessChannels(ChannelSet& set, const float* const* inputs, float* const* outputs,
                                         int32_t count, int32_t channelCount) {
  const int32_t n = std::min({channelCount, set.kernels.Count(), set.states.Count()});
  for (int32_t i = 0; i < n; ++i) set.kernels[i]->Process(*set.states[i], inputs[i], outputs[i], count);
  // Channels the set lacks (a failed preparation) pass their input through.
  for (int32_t i = n; i < channelCount; ++i) {
    if (inputs[i] != outputs[i]) std::memmove(outputs[i], inputs[i], size_t(count) * sizeof(float));
  }
}

void ZConvolutionEngine::Setup(int32_t channelCount, double rate) {
  channels = std::clamp(channelCount, 0, kMaxChannels);
  sampleRate = rate;
  Withdraw();
  queued.store(false, std::memory_order_relaxed);
  ready.store(false, std::memory_order_relaxed);
  pending.store(false, std::memory_order_relaxed);
  fadeGain = 0.0f;
  fadeStep = 0.0f;
  fadeSamplesLeft = 0;
  crossfading = false;
  PrepareSet(*spareSet);
  std::swap(currentSet, spareSet);
}

void ZConvolutionEngine::Execute() {
  try {
    PrepareSet(*spareSet);
  } catch (...) {
    // The current responses stay; a later request prepares the spare set again.
    queued.store(false, std::memory_order_release);
    throw;
  }
  ready.store(true, std::memory_order_release);
}

void ZConvolutionEngine::Process(const float* const* inputs, float* const* outputs, int32_t count) {
  if (channels <= 0 || count <= 0) return;
  if (ready.load(std::memory_order_acquire)) {
    const int32_t length = std::max(int32_t(sampleRate * kCrossfadeSeconds), int32_t(1));
    fadeGain = 1.0f;
    fadeStep = float(1.0 / double(length));
    fadeSamplesLeft = length;
    crossfading = true;
    queued.store(false, std::memory_order_relaxed);
    ready.store(false, std::memory_order_relaxed);
  }
  if (!crossfading && !queued.load(std::memory_order_relaxed) && pending.exchange(false, std::memory_order_acq_rel)) {
    queued.store(true, std::memory_order_relaxed);
    pool_->Queue(this, kPreparePriority, true);
  }
  if (!crossfading) {
    ProcessSet(*currentSet, inputs, outputs, count, channels);
    return;
  }
  // The crossfade's second set runs into stack scratch: a block longer than that holds is
  // faded in pieces, each as a block of its own, so that processing never borrows scratch
  // another thread may hold.
  const int32_t piece = std::min(kStackScratch, kStackFloats / channels);
  if (count <= piece) {
    ProcessSet(*currentSet, inputs, outputs, count, channels);
    CrossfadeOnStack(inputs, outputs, count);
    return;
  }
  const float* in[kMaxChannels];
  float* out[kMaxChannels];
  for (int32_t done = 0; done < count;) {
    // Once the crossfade has ended the rest is one block of the new set.
    const int32_t n = crossfading ? std::min(piece, count - done) : count - done;
    for (int32_t c = 0; c < channels; ++c) {
      in[c] = inputs[c] ? inputs[c] + done : nullptr;
      out[c] = outputs[c] ? outputs[c] + done : nullptr;
    }
    ProcessSet(*currentSet, in, out, n, channels);
    if (crossfading) CrossfadeOnStack(in, out, n);
    done += n;
  }
}

void ZConvolutionEngine::CrossfadeOnStack(const float* const* inputs, float* const* outputs, int32_t count) {
  alignas(32) float stack[kStackFloats];
  float* scratch[kMaxChannels];
  for (int32_t c = 0; c < channels; ++c) scratch[c] = stack + c * count;
  Crossfade(inputs, outputs, count, scratch);
}

void ZConvolutionEngine::Crossfade(const float* const* inputs, float* const* outputs, int32_t count,
                                   float* const* scratch) {
  // Samples of this block that lie in the crossfade.
  const float left = std::ceil(fadeGain / fadeStep);
  const int32_t m = !(left > 0.0f) ? 0 : left >= float(count) ? count : int32_t(left);
  const double gain = fadeGain, step = fadeStep;
  const bool ramp = std::fabs(step) >= 1e-10;
  for (int32_t c = 0; c < channels; ++c) {
    if (ramp) MultiplyByRamp(outputs[c], outputs[c], m, gain, -step);
    else if (std::fabs(gain - 1.0) >= 1e-10) MultiplyByRamp(outputs[c], outputs[c], m, gain, 0.0);
  }
  ProcessSet(*spareSet, inputs, scratch, count, channels);
  for (int32_t c = 0; c < channels; ++c) {
    if (ramp) AddScaledByRamp(outputs[c], scratch[c], m, 1.0 - gain, step);
    else if (std::fabs(1.0 - gain) >= 1e-10) AddScaled(outputs[c], scratch[c], m, float(1.0 - gain));
    // The crossfade ends inside this block: the rest is the new set alone.
    if (m < count) std::memcpy(outputs[c] + m, scratch[c] + m, size_t(count - m) * sizeof(float));
  }
  fadeGain -= fadeStep * float(m);
  fadeSamplesLeft -= m;
  if (fadeSamplesLeft <= 0 || m < count) {
    std::swap(currentSet, spareSet);
    crossfading = false;
  }
}
