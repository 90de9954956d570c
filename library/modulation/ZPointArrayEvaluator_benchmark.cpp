// A built 16-point envelope evaluated over 1,024 rising inputs: block evaluation run by run
// against a loop of single evaluations that each search from segment 0; and the ADSR's
// per-sample step.
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/modulation/ZADSR.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <vector>

namespace {

constexpr int32_t kCount = 1024;

// Mostly the default point type ("Mode 2"), as drawn shapes are; `withPowers` adds the
// "Mode 3" and "Double 2" kinds, whose pow calls dominate either way of evaluating.
struct Envelope {
  explicit Envelope(bool withPowers = false) {
    const int32_t plain[] = {1, 1, 0, 3, 1, 4, 1, 7, 7, 1, 1, 1, 0, 1, 3, 1};
    const int32_t powers[] = {1, 2, 0, 3, 1, 4, 5, 7, 7, 1, 2, 1, 0, 1, 2, 1};
    const int32_t* types = withPowers ? powers : plain;
    for (int32_t i = 0; i < 16; ++i) {
      ZShapePoint* p = new ZShapePoint(i / 15.0, 0.5 + 0.4 * ((i * 7) % 5 - 2) / 2.0, (i % 3 - 1) * 0.4);
      p->Type = types[i];
      p->CurvatureX = 0.2;
      list.Append(p);
    }
    list.Refresh();
    curve.Build(list, false, true);
    for (int32_t i = 0; i < kCount; ++i) in[i] = float(i) / kCount;
  }
  ZPointArray list;
  ZPointArrayEvaluator curve;
  std::vector<float> in = std::vector<float>(kCount), out = std::vector<float>(kCount);
};

void BM_EnvelopeProcessBlock(benchmark::State& state) {
  Envelope e;
  RunTimed(state, kCount, [&] { e.curve.ProcessBlock(e.out.data(), e.in.data(), kCount); });
}
BENCHMARK(BM_EnvelopeProcessBlock);

void BM_EnvelopeSingleFromStart(benchmark::State& state) {
  Envelope e;
  RunTimed(state, kCount, [&] {
    for (int32_t i = 0; i < kCount; ++i) {
      e.curve.ResetCursor();
      e.out[size_t(i)] = float(e.curve.GetValue(e.in[size_t(i)]));
    }
  });
}
BENCHMARK(BM_EnvelopeSingleFromStart);

void BM_EnvelopeWithPowersProcessBlock(benchmark::State& state) {
  Envelope e(true);
  RunTimed(state, kCount, [&] { e.curve.ProcessBlock(e.out.data(), e.in.data(), kCount); });
}
BENCHMARK(BM_EnvelopeWithPowersProcessBlock);

void BM_EnvelopeWithPowersSingleFromStart(benchmark::State& state) {
  Envelope e(true);
  RunTimed(state, kCount, [&] {
    for (int32_t i = 0; i < kCount; ++i) {
      e.curve.ResetCursor();
      e.out[size_t(i)] = float(e.curve.GetValue(e.in[size_t(i)]));
    }
  });
}
BENCHMARK(BM_EnvelopeWithPowersSingleFromStart);

void BM_ADSRGetValue(benchmark::State& state) {
  ZADSR adsr;
  adsr.SetSampleRate(48000.0);
  adsr.Active[ZADSRSettings::kTremolo] = 0.3;
  adsr.Active[ZADSRSettings::kAttackShape] = 0.4;
  adsr.Update();
  ZADSRState voice;
  voice.Reset();
  double sum = 0;
  RunTimed(state, kCount, [&] {
    if (voice.Position > 20000.0) voice.Reset();
    if (voice.Position < 0.0) adsr.Trigger(voice, 0.0);
    if (voice.Position > 2000.0) adsr.Release(voice, 0.0, true);
    for (int32_t i = 0; i < kCount; ++i) sum += adsr.GetValue(voice, 1.0);
  });
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ADSRGetValue);

} // namespace
