// Stereo 512-frame blocks through the host interface and the plug-in's block path with
// an identity plug-in, against a hand-written loop that copies and clamps the same
// channels (also with the safety limiter on); the sleeping path against a plain silence
// test and zero fill; and blocks counted for allocations.
#include "plugin/core/ZAudioPlugin.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kFrames = 512;

class Identity : public ZAudioPlugin {
public:
  Identity() : ZAudioPlugin(ZString("Identity")) {}
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < GetChannelCount(); ++c) std::memcpy(outputs[c], inputs[c], sizeof(float) * size_t(count));
  }
};

struct Bench {
  explicit Bench(bool sleep, bool limiter = false, float amplitude = 1.0f) {
    plugin = new Identity;
    plugin->optionSleepOnSilence = sleep;
    plugin->optionLimiter = limiter;
    host.AttachPlugin(plugin, ZString("Identity"));
    host.SetBlockSize(kFrames);
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.ApplyChannelCounts(false);
    for (auto* v : {&inL, &inR, &outL, &outR}) v->assign(kFrames, 0.0f);
    if (!sleep)
      for (int32_t i = 0; i < kFrames; ++i) inL[i] = inR[i] = amplitude * float(std::sin(i * 0.05));
    for (int i = 0; i < 8; ++i) Run();  // past the start-up fade
  }
  void Run() {
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    host.ProcessAudio(ins, outs, kFrames);
  }
  ZRecordingHost host;
  Identity* plugin;
  std::vector<float> inL, inR, outL, outR;
};

void BM_FrameIdentityStereo(benchmark::State& state) {
  Bench bench(false);
  for (auto _ : state) {
    bench.Run();
    benchmark::DoNotOptimize(bench.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FrameIdentityStereo);

// With the safety limiter: a signal that stays below its ceiling (0), and one at 1.2
// times full scale that it keeps limiting (1).
void BM_FrameIdentityLimiterStereo(benchmark::State& state) {
  Bench bench(false, true, state.range(0) ? 1.2f : 0.5f);
  if (!bench.plugin->IsLimiterEnabled()) state.SkipWithError("the limiter is off");
  for (auto _ : state) {
    bench.Run();
    benchmark::DoNotOptimize(bench.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FrameIdentityLimiterStereo)->Arg(0)->Arg(1);

void BM_PlainCopyAndClampStereo(benchmark::State& state) {
  Bench bench(false);
  for (auto _ : state) {
    for (int c = 0; c < 2; ++c) {
      const float* in = c ? bench.inR.data() : bench.inL.data();
      float* out = c ? bench.outR.data() : bench.outL.data();
      std::memcpy(out, in, sizeof(float) * kFrames);
      for (int32_t i = 0; i < kFrames; ++i) out[i] = std::clamp(out[i], -100000.0f, 100000.0f);
    }
    benchmark::DoNotOptimize(bench.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PlainCopyAndClampStereo);

void BM_FrameAsleepStereo(benchmark::State& state) {
  Bench bench(true);
  if (!bench.plugin->IsAsleep()) state.SkipWithError("the plug-in did not sleep");
  for (auto _ : state) {
    bench.Run();
    benchmark::DoNotOptimize(bench.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FrameAsleepStereo);

void BM_PlainSilenceTestAndZeroStereo(benchmark::State& state) {
  Bench bench(true);
  for (auto _ : state) {
    bool signal = false;
    for (const float* in : {bench.inL.data(), bench.inR.data()})
      for (int32_t i = 0; i < kFrames; ++i) signal |= std::fabs(in[i]) > 1e-8f;
    benchmark::DoNotOptimize(signal);
    std::memset(bench.outL.data(), 0, sizeof(float) * kFrames);
    std::memset(bench.outR.data(), 0, sizeof(float) * kFrames);
    benchmark::DoNotOptimize(bench.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PlainSilenceTestAndZeroStereo);

// Blocks counted for allocations after warm-up, in the situations the zero-allocation
// tests leave out: queued MIDI (0), host changes kept from a busy moment (1), surround
// mode on four channels (2) and auditioning the difference (3). A block that allocates
// fails the benchmark.
class Counted : public Identity {
public:
  Counted() { level.Init(this, ZString("Level"), ZString(), ZString()); }
  void ReceiveMIDI(const uint8_t* bytes) override { received += bytes[0] != 0; }
  ZParameterNumber level;
  int64_t received = 0;
};

void BM_FrameCountedAllocations(benchmark::State& state) {
  const int64_t kind = state.range(0);
  const int32_t channels = kind == 2 ? 4 : 2;
  ZRecordingHost host;
  auto* plugin = new Counted;
  plugin->optionSleepOnSilence = false;
  plugin->optionAuditionDifference = kind == 3;
  host.AttachPlugin(plugin, ZString("Counted"));
  if (kind == 2) plugin->SetChannelMode(ZAudioPlugin::kModeSurround);
  host.SetBlockSize(kFrames);
  host.SetSampleRate(48000.0);
  host.SetChannelCounts(channels, channels);
  host.ApplyChannelCounts(false);
  std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(kFrames));
  std::vector<std::vector<float>> out = in;
  std::vector<float*> ins, outs;
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i = 0; i < kFrames; ++i) in[size_t(c)][size_t(i)] = 0.5f * float(std::sin(i * 0.05 + c));
    ins.push_back(in[size_t(c)].data());
    outs.push_back(out[size_t(c)].data());
  }
  int64_t round = 0;
  auto prepare = [&] {
    ++round;
    if (kind == 0) {
      for (int32_t k = 0; k < 8; ++k) {
        const uint8_t note[4] = {uint8_t(k % 2 ? 0x80 : 0x90), uint8_t(48 + k), 100, 0};
        plugin->ScheduleMIDIEvent(k * 61, note);
      }
    } else if (kind == 1) {
      // The table lock busy on another thread: the change is kept for the next block.
      std::atomic<int> step{0};
      std::thread busy([&] {
        plugin->TableLock().Lock(true, true, false);
        step = 1;
        while (step.load() != 2) std::this_thread::yield();
        plugin->TableLock().Unlock(true);
      });
      while (step.load() != 1) std::this_thread::yield();
      plugin->SetParameterFromHost(100, 0, double(round % 10) / 10.0);
      step = 2;
      busy.join();
    }
  };
  auto block = [&] { host.ProcessAudio(ins.data(), outs.data(), kFrames); };
  for (int i = 0; i < 8; ++i) {
    prepare();
    block();
  }
  int64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    ZAllocationCounter counter;
    block();
    allocations += counter.Count();
  }
  state.counters["allocations"] = double(allocations);
  if (allocations > 0) state.SkipWithError("a block allocated after warm-up");
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FrameCountedAllocations)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

} // namespace
