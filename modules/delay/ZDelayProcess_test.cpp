#include "modules/delay/ZDelay.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/delay/ZDelayTapKernels.h"
#include "modules/delay/testing/ZDelayTapReference.h"
#include "modules/delay/testing/ZDelayTestRig.h"
#include "plugin/core/testing/ZCountingLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using State = ZDelay::ZProcessState;
namespace K = ZDelayTapKernels;

// Channel buffers of a run, input and output apart or shared.
struct Signal {
  Signal(int32_t channels, int32_t frames) : data(size_t(channels) * 2, std::vector<float>(size_t(frames))) {}
  void Noise(uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (size_t c = 0; c < data.size() / 2; ++c)
      for (float& v : data[c]) v = sample(random);
  }
  float* In(int32_t c) { return data[size_t(c)].data(); }
  float* Out(int32_t c) { return data[data.size() / 2 + size_t(c)].data(); }
  std::vector<std::vector<float>> data;
};

// Runs `frames` samples through the delay in host blocks of `block`, apart or in place.
void Feed(ZDelay& d, Signal& signal, int32_t from, int32_t frames, int32_t block, bool inPlace = false) {
  const int32_t channels = d.GetChannelCount();
  std::vector<float*> in(size_t(channels), nullptr), out(size_t(channels), nullptr);
  for (int32_t done = from; done < from + frames; done += block) {
    const int32_t n = std::min(block, from + frames - done);
    for (int32_t c = 0; c < channels; ++c) {
      out[size_t(c)] = signal.Out(c) + done;
      in[size_t(c)] = inPlace ? out[size_t(c)] : signal.In(c) + done;
      if (inPlace) std::memcpy(out[size_t(c)], signal.In(c) + done, sizeof(float) * size_t(n));
    }
    d.ProcessBasicPlugin(in.data(), out.data(), n);
  }
}

// A value already applied by earlier blocks: no ramp in the next one.
template <class P>
void SetSteady(P& parameter, double x) {
  ZDelayTestRig::Set(parameter, x);
  parameter.SetPrevious(x);
}

std::string KernelName(const ZDelay& d, int32_t tap) { return K::Name(d.GetLastTapKernel(tap)); }

TEST(ZDelayProcess, HostBlockSizeDoesNotChangeTheResult) {
  // 28672 is a multiple of 7, 64 and 4096: the delay change lands on a block border in
  // every run, and its glide, the Modern crossfade and the freeze fade cross many borders.
  constexpr int32_t kHalf = 28672;
  std::vector<float> reference[2];
  for (int32_t block : {4096, 1, 7, 64}) {
    SCOPED_TRACE(block);
    ZDelayTestRig rig(48000.0, 2);
    ZDelay& d = *rig;
    d.Taps[1].Panel.SetOn(true);
    ZDelayTestRig::Set(d.Taps[0].Delay, 0.1);
    ZDelayTestRig::Set(d.Taps[0].Shuffle, 0.5);
    ZDelayTestRig::Set(d.Taps[1].Delay, 0.05);
    d.Taps[1].Algorithm.Value().Set(ZDelay::kModern);
    d.Taps[1].Mode.Value().Set(ZDelay::kPingPong);
    d.Taps[0].Freeze.SetOn(true);
    ZDelayTestRig::Set(d.Taps[0].LeftOffset, 0.001);
    ZDelayTestRig::Set(d.Saturation, 0.3);
    ZDelayTestRig::Set(d.MinFrequency, 200.0);
    ZDelayTestRig::Set(d.MaxFrequency, 5000.0);
    d.FilterMode.Value().Set(ZDelay::kFeedbackFilter);
    d.ParametersChanged();
    Signal signal(2, 2 * kHalf);
    signal.Noise(5);
    Feed(d, signal, 0, 100, 100);  // the first block takes every ramp to its value
    Feed(d, signal, 100, kHalf - 100, block);
    ZDelayTestRig::Set(d.Taps[0].Delay, 0.125);
    ZDelayTestRig::Set(d.Taps[1].Delay, 0.07);
    d.Taps[0].Freeze.SetOn(false);
    Feed(d, signal, kHalf, kHalf, block);
    for (int32_t c = 0; c < 2; ++c) {
      std::vector<float> out(signal.Out(c), signal.Out(c) + 2 * kHalf);
      if (reference[c].empty()) reference[c] = out;
      else EXPECT_EQ(std::memcmp(out.data(), reference[c].data(), sizeof(float) * out.size()), 0) << c;
    }
  }
}

TEST(ZDelayProcess, KernelSelection) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  Signal signal(2, 64);
  Feed(d, signal, 0, 64, 64);
  EXPECT_EQ(KernelName(d, 0), "ZDelay::ProcessTap_Steady_Classic_A0B0_NoFilter_NoSaturation");  // the defaults
  EXPECT_EQ(d.GetLastTapKernel(1), -1);                                                        // tap 2 off

  d.Taps[0].Mode.Value().Set(ZDelay::kDefault);
  d.FilterMode.Value().Set(ZDelay::kFeedbackFilter);
  ZDelayTestRig::Set(d.MaxFrequency, 5000.0);
  ZDelayTestRig::Set(d.Saturation, 0.3);
  d.Saturation.SetPrevious(0.0);
  d.Taps[0].Algorithm.Value().Set(ZDelay::kModern);
  d.Taps[0].Freeze.SetOn(true);
  d.ParametersChanged();
  Feed(d, signal, 0, 64, 64);  // the saturation glides in this block
  Feed(d, signal, 0, 64, 64);
  EXPECT_EQ(KernelName(d, 0), "ZDelay::ProcessTap_Steady_Default_A0B0_Lowpass_Saturation_Freeze_Modern");
  d.Taps[0].Silence.SetOn(true);  // Silence beats Freeze
  Feed(d, signal, 0, 64, 64);
  EXPECT_EQ(KernelName(d, 0), "ZDelay::ProcessTap_Steady_Default_A0B0_Lowpass_Saturation_Silence_Modern");
  d.FilterMode.Value().Set(ZDelay::kInputFilter);
  d.ParametersChanged();
  Feed(d, signal, 0, 64, 64);
  EXPECT_EQ(KernelName(d, 0), "ZDelay::ProcessTap_Steady_Default_A0B0_NoFilter_Saturation_Silence_Modern");

  ZDelayTestRig::Set(d.Saturation, 1e-8);
  d.Saturation.SetPrevious(0.3);
  Feed(d, signal, 0, 64, 64);  // gliding down: with saturation
  EXPECT_EQ(KernelName(d, 0), "ZDelay::ProcessTap_Steady_Default_A0B0_NoFilter_Saturation_Silence_Modern");
  Feed(d, signal, 0, 64, 64);  // 1e-8, steady: none
  EXPECT_EQ(KernelName(d, 0), "ZDelay::ProcessTap_Steady_Default_A0B0_NoFilter_NoSaturation_Silence_Modern");
  ZDelayTestRig::Set(d.Saturation, 0.0);
  Feed(d, signal, 0, 64, 64);
  Feed(d, signal, 0, 64, 64);
  d.Saturation.SetPrevious(1e-9);  // 0, gliding: with saturation
  Feed(d, signal, 0, 64, 64);
  EXPECT_EQ(KernelName(d, 0), "ZDelay::ProcessTap_Steady_Default_A0B0_NoFilter_Saturation_Silence_Modern");
}

TEST(ZDelayProcess, LevelChangesRampTheSquaresOverTheBlock) {
  // Two delays in the same state: one processes, the other runs the reference with the
  // arguments the block must pass (Feedback 0.3 to 0.5 over 64 samples: smoothed, squared
  // start 0.09, step 0.0025).
  ZDelayTestRig a(48000.0, 1), b(48000.0, 1);
  Signal sa(1, 256), sb(1, 256);
  sa.Noise(3);
  sb.Noise(3);
  for (ZDelayTestRig* rig : {&a, &b}) {
    ZDelayTestRig::Set((*rig)->Dry, 0.0);
    ZDelayTestRig::Set((*rig)->Taps[0].Delay, 10.0 / 48000.0);
    ZDelayTestRig::Set((*rig)->Taps[0].Feedback, 0.3);
    Feed(**rig, rig == &a ? sa : sb, 0, 128, 64);
    ZDelayTestRig::Set((*rig)->Taps[0].Feedback, 0.5);
    (*rig)->Taps[0].Feedback.SetPrevious(0.3);  // applied so far
  }
  Feed(*a, sa, 128, 64, 64);
  EXPECT_EQ(KernelName(*a, 0), "ZDelay::ProcessTap_Smoothed_Classic_A0B0_NoFilter_NoSaturation");
  EXPECT_EQ(a->Taps[0].Feedback.GetPrevious(), 0.5);
  ZDelayTapOptions o = K::Options(a->GetLastTapKernel(0));
  float* in[1] = {sb.In(0) + 128};
  float* out[1] = {sb.Out(0) + 128};
  b->UpdateTapLength(0);
  std::memset(out[0], 0, sizeof(float) * 64);
  const double g = b->Taps[0].Gain.GetProcessing();
  ZDelayTapReference::Run(o, *b, b->ProcessState, 0.0, 0.0, g * g, 0.0, 0.0, 0.0, 0.3 * 0.3,
                          (0.5 * 0.5 - 0.3 * 0.3) / 64.0, 0, in, out, 0, 64);
  EXPECT_EQ(std::memcmp(sa.Out(0) + 128, sb.Out(0) + 128, sizeof(float) * 64), 0);
  Feed(*a, sa, 192, 64, 64);
  EXPECT_EQ(KernelName(*a, 0), "ZDelay::ProcessTap_Steady_Classic_A0B0_NoFilter_NoSaturation");
  // A change below 1e-10 stays steady and is not taken as applied.
  ZDelayTestRig::Set(a->Taps[0].Feedback, 0.5 + 5e-11);
  a->Taps[0].Feedback.SetPrevious(0.5);
  Feed(*a, sa, 192, 64, 64);
  EXPECT_EQ(KernelName(*a, 0), "ZDelay::ProcessTap_Steady_Classic_A0B0_NoFilter_NoSaturation");
  EXPECT_EQ(a->Taps[0].Feedback.GetPrevious(), 0.5);
}

TEST(ZDelayProcess, DryWetAndSerial) {
  constexpr int32_t kFrames = 200, kDelay = 50;
  auto prepare = [](ZDelayTestRig& rig) {
    ZDelayTestRig::Set(rig->Taps[0].Delay, kDelay / 48000.0);
    ZDelayTestRig::Set(rig->Taps[1].Delay, kDelay / 48000.0);
    for (ZDelay::ZTap& tap : rig->Taps) {
      SetSteady(tap.Feedback, 0.0);
      SetSteady(tap.Gain, std::sqrt(0.5));  // echo at unity on its own side
      SetSteady(tap.Panorama, 0.0);
    }
    SetSteady(rig->Dry, 1.0);
  };
  // Dry 0 in place, one tap: the echo of the unscaled input.
  {
    ZDelayTestRig rig(48000.0, 2);
    prepare(rig);
    SetSteady(rig->Dry, 0.0);
    Signal s(2, kFrames);
    s.In(0)[3] = 1.0f;
    s.In(1)[4] = -0.5f;
    Feed(*rig, s, 0, kFrames, kFrames, true);
    EXPECT_EQ(s.Out(0)[3], 0.0f);
    EXPECT_FLOAT_EQ(s.Out(0)[3 + kDelay], 1.0f);
    EXPECT_FLOAT_EQ(s.Out(1)[4 + kDelay], -0.5f);
  }
  // Both taps off: the input times Dry squared, also at 0.
  for (double dry : {0.0, 0.5}) {
    ZDelayTestRig rig(48000.0, 2);
    rig->Taps[0].Panel.SetOn(false);
    rig->ParametersChanged();
    SetSteady(rig->Dry, dry);
    Signal s(2, kFrames);
    s.Noise(9);
    for (int32_t c = 0; c < 2; ++c) std::fill(s.Out(c), s.Out(c) + kFrames, 7.0f);
    Feed(*rig, s, 0, kFrames, kFrames);
    for (int32_t i = 0; i < kFrames; ++i) ASSERT_FLOAT_EQ(s.Out(1)[i], float(s.In(1)[i] * dry * dry)) << i;
  }
  // Serial: tap 2 delays the dry signal plus tap 1's echo; parallel: the input only.
  for (int32_t mode : {ZDelay::kParallel, ZDelay::kSerial}) {
    ZDelayTestRig rig(48000.0, 2);
    prepare(rig);
    rig->Taps[1].Panel.SetOn(true);
    rig->DelayMode.Value().Set(mode);
    rig->ParametersChanged();
    Signal s(2, kFrames);
    s.In(0)[0] = 1.0f;
    Feed(*rig, s, 0, kFrames, kFrames);
    EXPECT_FLOAT_EQ(s.Out(0)[kDelay], 2.0f);  // both taps' first echo
    EXPECT_FLOAT_EQ(s.Out(0)[2 * kDelay], mode == ZDelay::kSerial ? 1.0f : 0.0f);
  }
}

// The dry signal at unity comes out exactly as if it were copied first and each tap's echo
// added to it after: against delays with one tap each at Dry 0, whose outputs are the echoes
// alone (0 + echo is exact).
TEST(ZDelayProcess, UnityDryIsTheInputPlusEachEchoInTurn) {
  constexpr int32_t kFrames = 256, kBlock = 64;
  using Channels = std::vector<std::vector<float>>;
  // A run of 1 to 3 channels with taps `on` (bit per tap), tap 1 of Mode 7 (no kernel) when
  // `noKernel`; returns the outputs.
  auto run = [&](const Channels& input, int32_t on, int32_t mode, double dry, bool inPlace, bool noKernel) {
    const int32_t channels = int32_t(input.size());
    ZDelayTestRig rig(48000.0, channels);
    ZDelay& d = *rig;
    for (int32_t t = 0; t < 2; ++t) {
      ZDelay::ZTap& tap = d.Taps[t];
      tap.Panel.SetOn(((on >> t) & 1) != 0);
      ZDelayTestRig::Set(tap.Delay, (t == 0 ? 50.0 : 70.0) / 48000.0);
      SetSteady(tap.Feedback, 0.6);
      SetSteady(tap.Panorama, t == 0 ? 0.3 : -0.4);
      SetSteady(tap.Gain, 0.8);
    }
    if (noKernel) d.Taps[0].Mode.Value().GetStorage().Set(7);
    d.DelayMode.Value().Set(mode);
    SetSteady(d.Dry, dry);
    d.ParametersChanged();
    Signal s(channels, kFrames);
    for (int32_t c = 0; c < channels; ++c) {
      std::copy(input[size_t(c)].begin(), input[size_t(c)].end(), s.In(c));
      std::fill(s.Out(c), s.Out(c) + kFrames, 7.0f);  // what a host left there
    }
    Feed(d, s, 0, kFrames, kBlock, inPlace);
    Channels out;
    for (int32_t c = 0; c < channels; ++c) out.emplace_back(s.Out(c), s.Out(c) + kFrames);
    return out;
  };
  auto sum = [](const Channels& a, const Channels& b) {
    Channels r = a;
    for (size_t c = 0; c < r.size(); ++c)
      for (size_t i = 0; i < r[c].size(); ++i) r[c][i] = a[c][i] + b[c][i];
    return r;
  };
  struct Case {
    int32_t on;
    int32_t mode;
    bool noKernel;
  };
  const Case cases[] = {
      {0, ZDelay::kSerial, false},   {1, ZDelay::kSerial, false},  {2, ZDelay::kSerial, false},
      {3, ZDelay::kParallel, false}, {3, ZDelay::kSerial, false},  {3, ZDelay::kSerial, true},
      {3, ZDelay::kParallel, true},
  };
  for (int32_t channels : {1, 2, 3})
    for (bool inPlace : {false, true})
      for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "channels " << channels << " in place " << inPlace << " taps " << k.on
                                        << " mode " << k.mode << " no kernel " << k.noKernel);
        Channels input(size_t(channels), std::vector<float>(kFrames, 0.0f));
        std::mt19937 random(uint32_t(channels * 31 + k.on));
        std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
        for (auto& v : input)
          for (float& x : v) x = sample(random);
        Channels expected = input;
        if ((k.on & 1) && !k.noKernel) expected = sum(expected, run(input, 1, k.mode, 0.0, false, false));
        // Serial: the second tap delays the dry signal and the first tap's echo (none
        // without a kernel, but after the first tap: the dry signal alone).
        const Channels tapInput = (k.on & 1) && k.mode == ZDelay::kSerial ? expected : input;
        if (k.on & 2) expected = sum(expected, run(tapInput, 2, k.mode, 0.0, false, false));
        const Channels got = run(input, k.on, k.mode, 1.0, inPlace, k.noKernel);
        for (int32_t c = 0; c < channels; ++c)
          ASSERT_EQ(std::memcmp(got[size_t(c)].data(), expected[size_t(c)].data(), sizeof(float) * kFrames), 0)
              << "channel " << c;
      }
}

TEST(ZDelayProcess, ModernCrossfadeRunsAcrossBlocks) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  d.Taps[0].Algorithm.Value().Set(ZDelay::kModern);
  ZDelayTestRig::Set(d.Taps[0].Delay, 0.01);
  Signal s(2, 64);
  Feed(d, s, 0, 64, 64);
  ZVariableDelayLine& line = d.ProcessState.Lines[0][0];
  line.Speed = 123.0;  // never written by a Modern kernel
  ZDelayTestRig::Set(d.Taps[0].Delay, 0.02);
  Feed(d, s, 0, 64, 64);
  EXPECT_EQ(line.Counter, 2400 - 64);  // the fade started at this block with weight 1
  EXPECT_DOUBLE_EQ(line.Position, 1.0 / 2400.0);
  ZDelayTestRig::Set(d.Taps[0].Delay, 0.03);  // pending until the fade ends
  for (int32_t i = 0; i < 36; ++i) Feed(d, s, 0, 64, 64);
  EXPECT_EQ(line.Counter, 2400 - 37 * 64);
  EXPECT_EQ(line.Length, 960);
  EXPECT_EQ(line.TargetLength, 1440);
  Feed(d, s, 0, 64, 64);  // ends 32 samples in; the pending length starts at once
  EXPECT_EQ(line.Length, 1440);
  EXPECT_EQ(line.Counter, 2400 - 32);
  EXPECT_EQ(line.Speed, 123.0);
}

TEST(ZDelayProcess, SilenceFadesTheEchoOnItsWay) {
  ZDelayTestRig rig(44100.0, 1);
  ZDelay& d = *rig;
  SetSteady(d.Dry, 0.0);
  SetSteady(d.Taps[0].Gain, 1.0);
  ZDelayTestRig::Set(d.Taps[0].Delay, 2000.0 / 44100.0);
  Signal s(1, 1024);
  Feed(d, s, 0, 1024, 1024);
  ZVariableDelayLine& line = d.ProcessState.Lines[0][0];
  ZVariableDelayLine& shuffle = d.ProcessState.ShuffleLines[0][0];
  shuffle.SetLengthTape(100);
  std::fill(shuffle.Buffer, shuffle.Buffer + shuffle.Size, 0.5f);
  std::fill(line.Buffer, line.Buffer + line.Size, 1.0f);
  d.Taps[0].Silence.SetOn(true);
  Feed(d, s, 0, 1024, 1024);
  for (int32_t i = 0; i < 441; ++i) ASSERT_FLOAT_EQ(s.Out(0)[i], float(1.0 - i / 441.0)) << i;
  for (int32_t i = 441; i < 1024; ++i) ASSERT_EQ(s.Out(0)[i], 0.0f) << i;
  for (int32_t i = 0; i < line.Size; ++i) ASSERT_EQ(line.Buffer[i], 0.0f) << i;
  EXPECT_EQ(shuffle.Buffer[0], 0.5f);
  // Held: no second clear (the line's content plays out).
  std::fill(line.Buffer, line.Buffer + line.Size, 1.0f);
  Feed(d, s, 0, 1024, 1024);
  EXPECT_EQ(s.Out(0)[500], 1.0f);
  // Off, then on in a block of no samples: the whole line goes at once.
  d.Taps[0].Silence.SetOn(false);
  Feed(d, s, 0, 64, 64);
  std::fill(line.Buffer, line.Buffer + line.Size, 1.0f);
  d.Taps[0].Silence.SetOn(true);
  float* io[1] = {s.Out(0)};
  d.ProcessBasicPlugin(io, io, 0);
  for (int32_t i = 0; i < line.Size; ++i) ASSERT_EQ(line.Buffer[i], 0.0f) << i;
}

TEST(ZDelayProcess, FreezeFadeStateMachine) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  State& s = d.ProcessState;
  Signal sig(2, 64);
  d.Taps[0].Freeze.SetOn(true);
  Feed(d, sig, 0, 64, 64);
  EXPECT_EQ(s.FreezeActive[0], 1);
  EXPECT_EQ(s.FreezeFadeStep[0], float(100.0 / 48000.0));
  float expected = 0.0f;
  for (int32_t i = 0; i < 64; ++i) expected = std::max(std::min(expected + s.FreezeFadeStep[0], 1.0f), 0.0f);
  EXPECT_EQ(s.FreezeFade[0], expected);
  d.Taps[0].Freeze.SetOn(false);
  Feed(d, sig, 0, 16, 16);
  EXPECT_EQ(s.FreezeFadeStep[0], float(-100.0 / 48000.0));
  // On again while fading out: the fade-in starts at once, from the level reached.
  const float reached = s.FreezeFade[0];
  ASSERT_GT(reached, 0.0f);
  d.Taps[0].Freeze.SetOn(true);
  Feed(d, sig, 0, 16, 16);
  EXPECT_EQ(s.FreezeFadeStep[0], float(100.0 / 48000.0));
  expected = reached;
  for (int32_t i = 0; i < 16; ++i) expected = std::max(std::min(expected + s.FreezeFadeStep[0], 1.0f), 0.0f);
  EXPECT_EQ(s.FreezeFade[0], expected);
  d.Taps[0].Freeze.SetOn(false);
  for (int32_t guard = 0; guard < 100 && s.FreezeActive[0] && s.FreezeFade[0] > 0.0f; ++guard)
    Feed(d, sig, 0, 16, 16);
  EXPECT_EQ(s.FreezeFade[0], 0.0f);
  EXPECT_EQ(s.FreezeActive[0], 1);  // the block that reached 0 still ran the fade
  Feed(d, sig, 0, 64, 64);
  EXPECT_EQ(s.FreezeActive[0], 0);
  EXPECT_EQ(KernelName(d, 0), "ZDelay::ProcessTap_Steady_Classic_A0B0_NoFilter_NoSaturation");
}

TEST(ZDelayProcess, BadInputNeverBreaksTheState) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  d.Taps[1].Panel.SetOn(true);
  ZDelayTestRig::Set(d.Taps[0].Delay, 0.0);  // one sample
  ZDelayTestRig::Set(d.Taps[1].Delay, 0.01);
  d.TapSync[1].Panel.SetOn(true);
  ZPlaybackInfo transport;
  transport.tempo = 0.0;  // no usable tempo: Delay decides
  d.UpdateTransport(transport);
  d.FilterMode.Value().Set(ZDelay::kFeedbackFilter);
  ZDelayTestRig::Set(d.MinFrequency, 300.0);
  d.ParametersChanged();
  const int32_t frames = d.GetTapInputCapacity() * 2 + 5;  // an oversized block runs in pieces
  Signal s(2, frames);
  s.Noise(1);
  s.In(0)[10] = std::numeric_limits<float>::quiet_NaN();
  s.In(1)[11] = std::numeric_limits<float>::infinity();
  float* empty[2] = {s.Out(0), s.Out(1)};
  d.ProcessBasicPlugin(empty, empty, 0);
  // Keep the dry path out of the picture: only the taps' results are checked.
  SetSteady(d.Dry, 0.0);
  Feed(d, s, 0, frames, frames);
  EXPECT_EQ(d.ProcessState.Lines[0][0].Length, 1);
  EXPECT_EQ(d.ProcessState.Lines[1][0].Length, 480);
  for (int32_t t = 0; t < 2; ++t)
    for (int32_t c = 0; c < 2; ++c) {
      const ZVariableDelayLine& line = d.ProcessState.Lines[t][c];
      for (int32_t i = 0; i < line.Size; ++i) ASSERT_TRUE(std::isfinite(line.Buffer[i])) << t << c << i;
      ASSERT_TRUE(std::isfinite(d.ProcessState.FeedbackHighPassStates[t][c].y1));
    }
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < frames; ++i) ASSERT_TRUE(std::isfinite(s.Out(c)[i])) << c << " " << i;
}

TEST(ZDelayProcess, NoAllocationPerBlockAfterWarmUp) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  d.Taps[1].Panel.SetOn(true);
  d.Taps[1].Algorithm.Value().Set(ZDelay::kModern);
  ZDelayTestRig::Set(d.Taps[0].Shuffle, 0.5);
  ZDelayTestRig::Set(d.MinFrequency, 300.0);
  d.ParametersChanged();
  Signal s(2, 64);
  s.Noise(2);
  Feed(d, s, 0, 64, 64);
  int64_t allocations = 0;
  for (int32_t i = 0; i < 200; ++i) {
    ZDelayTestRig::Set(d.Taps[0].Delay, 0.05 + 0.001 * (i % 7));
    ZDelayTestRig::Set(d.Taps[1].Delay, 2.0 + 0.5 * (i % 3));
    ZDelayTestRig::Set(d.Taps[0].Feedback, 0.3 + 0.01 * (i % 5));
    d.Taps[0].Feedback.SetPrevious(0.3);
    d.Taps[0].Freeze.SetOn(i % 40 < 20);
    d.Taps[1].Silence.SetOn(i % 30 < 10);
    float* in[2] = {s.In(0), s.In(1)};
    float* out[2] = {s.Out(0), s.Out(1)};
    ZAllocationCounter counter;  // the blocks only, not the parameter changes
    d.ProcessBasicPlugin(in, out, 64);
    allocations += counter.Count();
  }
  EXPECT_EQ(allocations, 0);
}

// A tap switched on after the set-up has no lines yet. Inside a host block the delay
// neither allocates nor waits for them: the tap stays silent and the GUI queue reserves
// its lines; from then on it echoes. Outside a host block its lines are reserved at once.
TEST(ZDelayProcess, ATapWithoutLinesWaitsForTheSetUpQueueInsideAHostBlock) {
  for (bool inHostBlock : {true, false}) {
    SCOPED_TRACE(inHostBlock);
    ZDelayTestRig rig(48000.0, 2);
    ZDelay& d = *rig;
    rig.SwitchOnATapWithoutLines();
    ASSERT_FALSE(d.ProcessState.TapReserved(1, false));
    if (inHostBlock) {
      ZAllocationCounter counter;
      EXPECT_EQ(rig.EchoPeak(8, true), -1);
      EXPECT_EQ(counter.Count(), 0);
      EXPECT_FALSE(d.ProcessState.TapReserved(1, false));
      d.SetupQueue().ExecutePendingEvents();
    }
    EXPECT_EQ(rig.EchoPeak(8, inHostBlock), 240);
    EXPECT_TRUE(d.ProcessState.TapReserved(1, false));
    EXPECT_GE(d.ProcessState.Lines[1][1].MaxLength(), 480000);
  }
}

// A reset reserves what the taps reach, answering the request a host block posted: the
// request then takes no set-up lock (a block meeting one taken passes dry).
TEST(ZDelayProcess, AReserveRequestAnsweredByAResetTakesNoLock) {
  ZDelayTestRig rig(48000.0, 2);
  ZDelay& d = *rig;
  auto* parameters = new ZCountingLock;
  auto* processing = new ZCountingLock;
  d.ReplaceLocks(std::unique_ptr<ZLockable>(parameters), std::unique_ptr<ZLockable>(processing));
  d.optionSleepOnSilence = false;
  d.Taps[0].Panel.SetOn(false);
  d.ResetProcessing();
  d.Taps[1].Panel.SetOn(true);
  SetSteady(d.Taps[1].Delay, 0.005);
  d.ParametersChanged();
  std::vector<float> l(64, 0.25f), r(64, 0.25f), ol(64), orr(64);
  float* in[2] = {l.data(), r.data()};
  float* out[2] = {ol.data(), orr.data()};
  d.ProcessHostBlock(in, out, 64, ZPlaybackInfo());
  ASSERT_FALSE(d.ProcessState.TapReserved(1, false));
  d.ResetProcessing();
  EXPECT_TRUE(d.ProcessState.TapReserved(1, false));
  const int32_t before[2] = {parameters->Holds(), processing->Holds()};
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(parameters->Holds(), before[0]);
  EXPECT_EQ(processing->Holds(), before[1]);
  EXPECT_TRUE(d.ProcessState.TapReserved(1, false));
}

// One stereo block of 64 samples of noise (its own per block number) through the delay,
// apart or in place; the outputs, left then right.
std::vector<float> RunBlock(ZDelay& d, int32_t block, bool inPlace) {
  constexpr int32_t kBlock = 64;
  std::mt19937 random(uint32_t(block) * 7919u + 1u);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  std::vector<float> in(2 * kBlock), out(2 * kBlock, 7.0f);
  for (float& v : in) v = sample(random);
  if (inPlace) out = in;
  float* source = inPlace ? out.data() : in.data();
  float* ins[2] = {source, source + kBlock};
  float* outs[2] = {out.data(), out.data() + kBlock};
  d.ProcessBasicPlugin(ins, outs, kBlock);
  return out;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

// A block whose inputs did not change repeats the last plan without the bookkeeping. Every
// way of changing something between blocks must end that: the delay that may repeat gives,
// block for block, what a delay that plans every block gives (glides, crossfades and fades
// that run on included), and the change shows in the first block after it.
TEST(ZDelayProcess, EveryChangeBetweenBlocksEndsARepeatedPlan) {
  constexpr double kRate = 8000.0;
  constexpr int32_t kWarmUp = 110, kAfter = 80;  // the longest glide: 4000 samples
  using Setup = std::function<void(ZDelay&)>;
  using Change = std::function<void(ZDelay&, int32_t)>;  // the delay, the block after the change
  auto once = [](Setup f) { return Change([f](ZDelay& d, int32_t block) { if (block == 0) f(d); }); };
  auto tempo = [](ZDelay& d, double bpm) {
    ZPlaybackInfo transport;
    transport.tempo = bpm;
    d.UpdateTransport(transport);
  };
  auto secondTap = [](ZDelay& d) {
    d.Taps[1].Panel.SetOn(true);
    d.ParametersChanged();
  };
  auto synced = [tempo](ZDelay& d) {
    tempo(d, 120.0);
    d.TapSync[0].Panel.SetOn(true);
  };
  // A stored state with other levels and length, from a delay of its own.
  ZXMLNode stored(ZString("Delay"));
  {
    ZDelayTestRig other(kRate, 2);
    ZDelayTestRig::Set(other->Taps[0].Feedback, 0.8);
    ZDelayTestRig::Set(other->Taps[0].Gain, 0.3);
    ZDelayTestRig::Set(other->Taps[0].Delay, 23.0 / kRate);
    other->Store({ZXMLStoreContext::kSave, &stored});
  }
  struct Row {
    const char* name;
    Setup setup;  // before the first block (may be empty)
    Change change;
  };
  const Row rows[] = {
      {"Feedback by the host", {}, once([](ZDelay& d) { d.Taps[0].Feedback.SetNormalized(0.9); })},
      {"Gain by the host", {}, once([](ZDelay& d) { d.Taps[0].Gain.SetNormalized(0.3); })},
      {"Panorama by the host", {}, once([](ZDelay& d) { d.Taps[0].Panorama.SetNormalized(0.8); })},
      {"Delay: a Tape glide", {}, once([](ZDelay& d) { ZDelayTestRig::Set(d.Taps[0].Delay, 52.0 / kRate); })},
      {"Delay: Modern, again during the crossfade",
       [](ZDelay& d) { d.Taps[0].Algorithm.Value().Set(ZDelay::kModern); },
       [](ZDelay& d, int32_t block) {
         if (block == 0) ZDelayTestRig::Set(d.Taps[0].Delay, 52.0 / kRate);
         if (block == 3) ZDelayTestRig::Set(d.Taps[0].Delay, 30.0 / kRate);
       }},
      {"Dry by the host", {}, once([](ZDelay& d) { d.Dry.SetNormalized(0.5); })},
      {"Saturation by the host", {}, once([](ZDelay& d) { d.Saturation.SetNormalized(0.6); })},
      {"Shuffle", {}, once([](ZDelay& d) { ZDelayTestRig::Set(d.Taps[0].Shuffle, 0.7); })},
      {"Mode", {}, once([](ZDelay& d) { d.Taps[0].Mode.Value().Set(ZDelay::kPingPong); })},
      {"Mode out of range", {}, once([](ZDelay& d) { d.Taps[0].Mode.Value().GetStorage().Set(7); })},
      {"Algorithm", {}, once([](ZDelay& d) { d.Taps[0].Algorithm.Value().Set(ZDelay::kModern); })},
      {"Freeze on", {}, once([](ZDelay& d) { d.Taps[0].Freeze.SetOn(true); })},
      {"Freeze off: the fade out", [](ZDelay& d) { d.Taps[0].Freeze.SetOn(true); },
       once([](ZDelay& d) { d.Taps[0].Freeze.SetOn(false); })},
      {"Silence on", {}, once([](ZDelay& d) { d.Taps[0].Silence.SetOn(true); })},
      {"Silence off", [](ZDelay& d) { d.Taps[0].Silence.SetOn(true); },
       once([](ZDelay& d) { d.Taps[0].Silence.SetOn(false); })},
      {"Second tap on", {}, once(secondTap)},
      {"Serial", secondTap, once([](ZDelay& d) { d.DelayMode.Value().Set(ZDelay::kSerial); })},
      {"Second tap's Feedback", secondTap, once([](ZDelay& d) { d.Taps[1].Feedback.SetNormalized(0.2); })},
      {"Left offset", {}, once([](ZDelay& d) {
         ZDelayTestRig::Set(d.Taps[0].LeftOffset, 0.002);
         d.ParametersChanged();
       })},
      {"Band-pass on", {}, once([](ZDelay& d) {
         ZDelayTestRig::Set(d.MaxFrequency, 1500.0);
         d.ParametersChanged();
       })},
      {"Resonance of the feedback band-pass",
       [](ZDelay& d) {
         ZDelayTestRig::Set(d.MaxFrequency, 1500.0);
         d.FilterMode.Value().Set(ZDelay::kFeedbackFilter);
       },
       once([](ZDelay& d) {
         ZDelayTestRig::Set(d.Resonance, 0.95);
         d.ParametersChanged();
       })},
      {"Sync on", [tempo](ZDelay& d) { tempo(d, 120.0); }, once([](ZDelay& d) { d.TapSync[0].Panel.SetOn(true); })},
      {"Tempo while synced", synced, once([tempo](ZDelay& d) { tempo(d, 100.0); })},
      {"Sync length", synced, once([](ZDelay& d) {
         d.TapSync[0].Length.Value().Set(8);
         d.ParametersChanged();
       })},
      {"Where the last block ended (modulation)", {}, once([](ZDelay& d) { d.Taps[0].Gain.SetPrevious(0.2); })},
      {"Reset and parameters pass", {}, once([](ZDelay& d) {
         d.ResetProcessing();
         d.ParametersChanged();
       })},
      {"Sample rate", {}, once([](ZDelay& d) { d.SetSampleRate(2.0 * kRate); })},
      {"Load", {}, once([&stored](ZDelay& d) { d.Store({0, &stored}); })},
  };
  for (const Row& row : rows)
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(testing::Message() << row.name << (inPlace ? ", in place" : ", apart"));
      // a may repeat plans; b plans every block (a parameters pass before each); c never changes.
      ZDelayTestRig a(kRate, 2), b(kRate, 2), c(kRate, 2);
      for (ZDelayTestRig* rig : {&a, &b, &c}) {
        ZDelay& d = **rig;
        ZDelayTestRig::Set(d.Taps[0].Delay, 40.0 / kRate);
        ZDelayTestRig::Set(d.Taps[1].Delay, 57.0 / kRate);
        SetSteady(d.Taps[1].Panorama, -0.3);
        if (row.setup) row.setup(d);
        d.ParametersChanged();
      }
      for (int32_t i = 0; i < kWarmUp; ++i) {
        b->ParametersChanged();
        ASSERT_TRUE(SameBits(RunBlock(*a, i, inPlace), RunBlock(*b, i, inPlace))) << "warm-up block " << i;
        RunBlock(*c, i, inPlace);
      }
      ASSERT_TRUE(a->LastBlockRepeated());
      ASSERT_FALSE(b->LastBlockRepeated());
      for (int32_t i = 0; i < kAfter; ++i) {
        row.change(*a, i);
        row.change(*b, i);
        b->ParametersChanged();
        const std::vector<float> out = RunBlock(*a, kWarmUp + i, inPlace);
        ASSERT_TRUE(SameBits(out, RunBlock(*b, kWarmUp + i, inPlace))) << "block " << i;
        for (int32_t t = 0; t < 2; ++t) ASSERT_EQ(a->GetLastTapKernel(t), b->GetLastTapKernel(t)) << "block " << i;
        if (i > 0) continue;
        const std::vector<float> unchanged = RunBlock(*c, kWarmUp, inPlace);
        EXPECT_TRUE(!SameBits(out, unchanged) || a->GetLastTapKernel(0) != c->GetLastTapKernel(0));
      }
      // Once everything has settled, blocks repeat again.
      EXPECT_TRUE(a->LastBlockRepeated());
    }
}

// The taps read the host buffers they write only where no channel's input is another
// channel's output: channels rotated in place give the rotated outputs of a run apart.
TEST(ZDelayProcess, InputsThatAreOtherChannelsOutputsAreCopiedFirst) {
  constexpr int32_t kFrames = 192, kBlock = 64;
  auto prepare = [](ZDelayTestRig& rig) {
    ZDelayTestRig::Set(rig->Taps[0].Delay, 20.0 / 48000.0);
    SetSteady(rig->Dry, 1.0);
  };
  ZDelayTestRig apart(48000.0, 3), rotated(48000.0, 3);
  prepare(apart);
  prepare(rotated);
  Signal s(3, kFrames);
  s.Noise(11);
  Feed(*apart, s, 0, kFrames, kBlock);
  std::vector<std::vector<float>> buffers;
  for (int32_t c = 0; c < 3; ++c) buffers.emplace_back(s.In(c), s.In(c) + kFrames);
  for (int32_t done = 0; done < kFrames; done += kBlock) {
    float* ins[3], *outs[3];
    for (int32_t c = 0; c < 3; ++c) {
      ins[c] = buffers[size_t(c)].data() + done;
      outs[c] = buffers[size_t((c + 1) % 3)].data() + done;  // channel c writes where c + 1 is read
    }
    rotated->ProcessBasicPlugin(ins, outs, kBlock);
  }
  for (int32_t c = 0; c < 3; ++c)
    EXPECT_EQ(std::memcmp(buffers[size_t((c + 1) % 3)].data(), s.Out(c), sizeof(float) * kFrames), 0) << c;
}

} // namespace
