// Stereo 512-frame blocks through the host interface and the plug-in's block path with
// an identity plug-in, against a hand-written loop that copies and clamps the same
// channels; and the sleeping path against a plain silence test and zero fill.
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZRecordingHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

} // namespace
