// The plug-in's channel operations over a stereo block of 2 x 1,024 samples against
// plain per-sample loops: a ramped gain, a balance (moving and constant), a dry/wet mix
// (moving, linear and equal power), a decibel gain and a balance with its pan-law gain
// modulated per sample; the unity-gain copy against memcpy.
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanorama.h"
#include "plugin/parameters/ZParameterPercent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kFrames = 1024;

class Plugin : public ZAudioPlugin {
public:
  Plugin() : ZAudioPlugin(ZString("Bench")) { SetChannelCount(2); }
};

// The pointer arrays refer to this object's own vectors, so a block must not be copied: the copy
// would point into the first one's buffers. The inputs are sines, the second at twice the
// frequency of the first, and the outputs start at 0.
struct StereoBlock {
  std::vector<float> in[2], out[2];
  float* inputs[2];
  float* outputs[2];
  StereoBlock() {
    for (int c = 0; c < 2; ++c) {
      in[c].resize(kFrames);
      out[c].resize(kFrames);
      for (int32_t i = 0; i < kFrames; ++i) in[c][size_t(i)] = std::sin(0.01f * float(i * (c + 1)));
      inputs[c] = in[c].data();
      outputs[c] = out[c].data();
    }
  }
};

// Counts one item per sample and channel, 2048 per iteration, so the reported rates of the methods
// and the plain loops can be compared directly.
void Finish(benchmark::State& state, StereoBlock& block) {
  benchmark::DoNotOptimize(block.out[0].data());
  benchmark::DoNotOptimize(block.out[1].data());
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kFrames);
}

// Different values make the next call ramp from previous to current; equal ones put it on the
// constant path.
void Set(ZValueParameter& p, double previous, double current) {
  p.GetProcessingStorage().Write(current);
  p.SetPrevious(previous);
}

void BM_ApplyGainRamped(benchmark::State& state) {
  Plugin plugin;
  ZParameterGain gain;
  StereoBlock b;
  for (auto _ : state) {
    // Set again in each iteration, because the call stores the reached value; without it every
    // iteration after the first would measure a gain at rest.
    Set(gain, -6.0, 0.0);
    plugin.ApplyGain(gain, b.inputs, b.outputs, kFrames, 1.0, false);
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyGainRamped);

void BM_ApplyGainRampedLoop(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    // The same ramp by hand: from about 0.501 up to 1, in linear gain rather than in decibels,
    // evaluated in double for each sample.
    const double start = std::pow(10.0, -6.0 / 20.0), step = (1.0 - start) / kFrames;
    for (int c = 0; c < 2; ++c)
      for (int32_t i = 0; i < kFrames; ++i) b.outputs[c][i] = float(start + i * step) * b.inputs[c][i];
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyGainRampedLoop);

void BM_ApplyGainUnityCopy(benchmark::State& state) {
  Plugin plugin;
  ZParameterGain gain;
  // Once is enough here: at rest on 0 dB, nothing moves and each iteration takes the copy.
  Set(gain, 0.0, 0.0);
  StereoBlock b;
  for (auto _ : state) {
    plugin.ApplyGain(gain, b.inputs, b.outputs, kFrames, 1.0, false);
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyGainUnityCopy);

void BM_Memcpy(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    for (int c = 0; c < 2; ++c) std::memcpy(b.outputs[c], b.inputs[c], kFrames * sizeof(float));
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_Memcpy);

void BM_ApplyBalance(benchmark::State& state) {
  Plugin plugin;
  ZParameterPanorama balance;
  const bool moving = state.range(0) != 0;
  StereoBlock b;
  for (auto _ : state) {
    // With the argument 1 the balance crosses the centre from -0.3 to 0.3, so the ramp covers both
    // signs; with 0 it rests at 0.3 and the constant kernel runs.
    Set(balance, moving ? -0.3 : 0.3, 0.3);
    plugin.ApplyBalance(balance, b.inputs[0], b.inputs[1], b.outputs[0], b.outputs[1], kFrames, false);
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyBalance)->Arg(0)->Arg(1);

void BM_ApplyBalanceLoop(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  StereoBlock b;
  for (auto _ : state) {
    const double start = moving ? -0.3 : 0.3, step = moving ? 0.6 / kFrames : 0.0;
    for (int32_t i = 0; i < kFrames; ++i) {
      const float t = float(start + i * step), l = b.inputs[0][i], r = b.inputs[1][i];
      // Written with a branch per sample. For t = -0.3 the left output is l + 0.3r and the right
      // 0.7r; for t = 0.3 they are 0.7l and r + 0.3l.
      if (t < 0.0f) {
        b.outputs[0][i] = l - t * r;
        b.outputs[1][i] = (1.0f + t) * r;
      } else {
        b.outputs[0][i] = (1.0f - t) * l;
        b.outputs[1][i] = r + t * l;
      }
    }
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyBalanceLoop)->Arg(0)->Arg(1);

// The argument chooses the linear (0) or the equal power mix (1).
void BM_ApplyMixRamped(benchmark::State& state) {
  Plugin plugin;
  ZParameterPercent mix(0.0, 1.0);
  const bool equalPower = state.range(0) != 0;
  StereoBlock b;
  for (auto _ : state) {
    Set(mix, 0.2, 0.8);
    // The outputs are the wet side and so feed into the next iteration. The wet weight stays below
    // 1, at most about 0.95 for equal power, so the samples stay bounded however long the run is.
    plugin.ApplyMix(mix, b.inputs, b.outputs, kFrames, equalPower);
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyMixRamped)->Arg(0)->Arg(1);

void BM_ApplyMixRampedLoop(benchmark::State& state) {
  const bool equalPower = state.range(0) != 0;
  StereoBlock b;
  for (auto _ : state) {
    const double step = 0.6 / kFrames;
    for (int c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < kFrames; ++i) {
        const double m = 0.2 + i * step;
        // Takes a sine and a cosine for each sample and channel, the cost that the rotating lanes
        // of ApplyMix save.
        const float wet = equalPower ? float(std::sin(m * 1.5707963267948966)) : float(m);
        const float dry = equalPower ? float(std::cos(m * 1.5707963267948966)) : float(1.0 - m);
        b.outputs[c][i] = dry * b.inputs[c][i] + wet * b.outputs[c][i];
      }
    }
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyMixRampedLoop)->Arg(0)->Arg(1);

// Decibels moving per sample from -12 to +6 over the block.
void BM_ApplyGainDecibelModulated(benchmark::State& state) {
  Plugin plugin;
  ZParameterNumber db;
  db.EnableModulation(nullptr);
  // Set once before the loop: the modulated path works from these block values and has no previous
  // value that would need a reset.
  db.SetBlockValues(-12.0, 6.0, true, false);
  StereoBlock b;
  for (auto _ : state) {
    plugin.ApplyGainDecibelModulated(nullptr, db, b.inputs, b.outputs, kFrames, 1.0f, 2);
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyGainDecibelModulated);

void BM_ApplyGainDecibelModulatedLoop(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    const double step = 18.0 / kFrames;
    for (int32_t i = 0; i < kFrames; ++i) {
      // One exponential in double per sample, shared by both channels, as the method shares its
      // rendered gains.
      const float gain = float(std::exp((-12.0 + i * step) * 0.11512925464970228));
      b.outputs[0][i] = b.inputs[0][i] * gain;
      b.outputs[1][i] = b.inputs[1][i] * gain;
    }
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyGainDecibelModulatedLoop);

// A balance moving from -0.5 to 0.5 with its pan-law gain moving from -6 to 0 dB.
void BM_ApplyBalanceWithGainModulated(benchmark::State& state) {
  Plugin plugin;
  ZParameterPanorama balance;
  ZParameterNumber gain;
  balance.EnableModulation(nullptr);
  gain.EnableModulation(nullptr);
  // With both parameters moving, the call renders pans and gains per sample. The 1024 frames fill
  // exactly one of its stack pieces.
  balance.SetBlockValues(-0.5, 0.5, true, false);
  gain.SetBlockValues(-6.0, 0.0, true, false);
  StereoBlock b;
  for (auto _ : state) {
    plugin.ApplyBalanceWithGainModulated(nullptr, balance, gain, b.inputs, b.outputs, kFrames, false);
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyBalanceWithGainModulated);

void BM_ApplyBalanceWithGainModulatedLoop(benchmark::State& state) {
  StereoBlock b;
  for (auto _ : state) {
    for (int32_t i = 0; i < kFrames; ++i) {
      const double t = -0.5 + i * (1.0 / kFrames);
      // At the first sample -6 dB lies 12 dB under the neutral 6 dB, a law of about 0.251. At t =
      // -0.5 the factor is then 1 - 0.749 * 0.5, about 0.626.
      const double law = std::exp((-6.0 + i * (6.0 / kFrames)) * 0.11512925464970228 - 0.6907755278982137);
      const float g = float(1.0 + (law - 1.0) * std::fabs(t));
      const float pos = float(std::max(t, 0.0)), neg = float(std::min(t, 0.0));
      const float l = b.inputs[0][i], r = b.inputs[1][i];
      b.outputs[0][i] = g * ((1.0f - pos) * l - neg * r);
      b.outputs[1][i] = g * (pos * l + (1.0f + neg) * r);
    }
    benchmark::ClobberMemory();
  }
  Finish(state, b);
}
BENCHMARK(BM_ApplyBalanceWithGainModulatedLoop);

} // namespace
