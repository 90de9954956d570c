#include "modules/delay/ZDelayTapKernels.h"

#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTapReference.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using O = ZDelayTapOptions;
using State = ZDelay::ZProcessState;
namespace K = ZDelayTapKernels;

// ---- The table -------------------------------------------------------------------------------

// The names written out from the axes, slowest first, independently of the table's code.
std::vector<std::string> ExpectedNames() {
  std::vector<std::string> names;
  for (const char* motion : {"Steady", "Smoothed"})
    for (const char* mode : {"Default", "Classic", "PingPong"})
      for (const char* offsets : {"A0B0", "A0B1", "A1B0", "A1B1"})
        for (const char* filter : {"NoFilter", "Lowpass", "Highpass", "Bandpass"})
          for (const char* saturation : {"NoSaturation", "Saturation"})
            for (const char* variant : {"", "_Modern", "_Silence", "_Silence_Modern", "_Freeze", "_Freeze_Modern"}) {
              std::string m = mode;
              // The Classic Silence Modern member without filter and saturation is the Default one.
              if (m == "Classic" && std::string(filter) == "NoFilter" && std::string(saturation) == "NoSaturation" &&
                  std::string(variant) == "_Silence_Modern")
                m = "Default";
              names.push_back(std::string("ZDelay::ProcessTap_") + motion + "_" + m + "_" + offsets + "_" + filter +
                              "_" + saturation + variant);
            }
  return names;
}

TEST(ZDelayTapKernelTable, EveryTupleNamesItsMemberAndRunsIt) {
  const std::vector<std::string> expected = ExpectedNames();
  ASSERT_EQ(int32_t(expected.size()), K::kTupleCount);
  std::set<ZDelayTapKernel> members;
  std::vector<int32_t> missing;
  for (int32_t i = 0; i < K::kTupleCount; ++i) {
    EXPECT_EQ(K::Name(i), expected[size_t(i)]) << i;
    EXPECT_EQ(K::Index(K::Options(i)), i);
    if (K::Get(i)) members.insert(K::Get(i));
    else missing.push_back(i);
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " tuples without a member, first " << K::Name(missing[0]);
  EXPECT_EQ(members.size(), 1144u);
}

TEST(ZDelayTapKernelTable, ClassicSilenceModernWithoutStagesSharesTheDefaultMember) {
  for (bool smoothed : {false, true})
    for (int32_t offsets = 0; offsets < 4; ++offsets) {
      O o;
      o.smoothed = smoothed;
      o.offsetA = offsets & 2;
      o.offsetB = offsets & 1;
      o.variant = O::kSilence;
      o.modern = true;
      o.mode = O::kClassic;
      const ZDelayTapKernel classic = K::Select(o);
      o.mode = O::kDefault;
      EXPECT_EQ(classic, K::Select(o));
      o.mode = O::kClassic;
      o.saturation = true;  // any stage gives the Classic member its own routine
      const ZDelayTapKernel withStage = K::Select(o);
      o.mode = O::kDefault;
      EXPECT_NE(withStage, K::Select(o));
    }
}

TEST(ZDelayTapKernelTable, OptionsOutsideTheAxesSelectNothing) {
  for (int32_t mode : {-1, 3, 100}) {
    O o;
    o.mode = mode;
    EXPECT_EQ(K::Index(o), -1);
    EXPECT_EQ(K::Select(o), nullptr);
  }
  O o;
  o.filter = 4;
  EXPECT_EQ(K::Select(o), nullptr);
  EXPECT_STREQ(K::Name(-1), "");
  EXPECT_STREQ(K::Name(K::kTupleCount), "");
}

// ---- Bit-exact against the reference -----------------------------------------------------------

// Two delays brought into the same state by the same random steps: one runs the kernel, the
// other the reference.
class Twin {
public:
  explicit Twin(int32_t channels) {
    for (auto& rig : rigs_) rig = std::make_unique<ZDelayTestRig>(8000.0, channels);
  }

  // Random lines (some gliding or crossfading, some with a pending length), filter and
  // saturator histories, offset lines, freeze level and step; the same on both.
  void Prepare(const O& o, bool shuffle, uint32_t seed) {
    for (auto& rig : rigs_) {
      std::mt19937 random(seed);
      std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
      std::uniform_int_distribution<int32_t> length(3, 900);
      ZDelay& d = **rig;
      State& s = d.ProcessState;
      s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 300.0, 8000.0, 0.9, 0.0);
      s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 1500.0, 8000.0, 0.7, 0.0);
      s.ShuffleActive[0] = s.ShuffleActive[1] = shuffle ? 1 : 0;
      auto fill = [&](ZVariableDelayLine& line) {
        for (int32_t i = 0; i < line.Size; ++i) line.Buffer[i] = sample(random);
      };
      for (int32_t t = 0; t < 2; ++t) {
        for (int32_t c = 0; c < d.GetChannelCount(); ++c) {
          for (ZVariableDelayLine* line : {&s.Lines[t][c], &s.ShuffleLines[t][c]}) {
            line->SetLengthTape(0);
            if (o.modern) {
              line->SetLengthModern(length(random));
              fill(*line);
              const int32_t kind = int32_t(random() % 3);
              if (kind >= 1) line->SetLengthModern(length(random));  // a crossfade
              if (kind == 2) line->SetLengthModern(length(random));  // and a pending length
            } else {
              line->SetLengthTape(length(random));
              fill(*line);
              if (random() % 2) line->SetLengthTape(length(random));  // a glide
            }
          }
          for (auto* states : {&s.FeedbackHighPassStates[t], &s.FeedbackLowPassStates[t],
                               &s.ShuffleHighPassStates[t], &s.ShuffleLowPassStates[t]})
            (*states)[c] = {sample(random) * 0.1, sample(random) * 0.1, sample(random) * 0.1, sample(random) * 0.1};
          for (auto* states : {&s.SaturatorStates[t], &s.ShuffleSaturatorStates[t]})
            (*states)[c] = {sample(random) * 0.1, sample(random) * 0.1, sample(random) * 0.1};
        }
        for (ZVariableDelayLine& line : s.OffsetLines[t]) {
          line.SetLengthTape(int32_t(random() % 40) + 1);
          fill(line);
        }
        s.FreezeFade[t] = std::fabs(sample(random));
        s.FreezeFadeStep[t] = (random() % 2 ? 1.0f : -1.0f) * float(100.0 / 8000.0);
      }
    }
  }

  ZDelay& operator[](int32_t i) { return **rigs_[i]; }

  // Lines, histories and freeze level equal bit for bit.
  static void ExpectSameState(ZDelay& a, ZDelay& b) {
    const State& x = a.ProcessState;
    const State& y = b.ProcessState;
    auto sameLine = [](const ZVariableDelayLine& p, const ZVariableDelayLine& q) {
      EXPECT_EQ(p.Size, q.Size);
      EXPECT_EQ(p.Length, q.Length);
      EXPECT_EQ(p.TargetLength, q.TargetLength);
      EXPECT_EQ(p.ReadIndex, q.ReadIndex);
      EXPECT_EQ(p.WriteIndex, q.WriteIndex);
      EXPECT_EQ(p.FadeIndex, q.FadeIndex);
      EXPECT_EQ(p.Counter, q.Counter);
      EXPECT_EQ(std::memcmp(&p.Position, &q.Position, sizeof(double)), 0);
      if (p.Size == q.Size && p.Buffer && q.Buffer) {
        EXPECT_EQ(std::memcmp(p.Buffer, q.Buffer, sizeof(float) * size_t(p.Size)), 0);
      }
    };
    for (int32_t t = 0; t < 2; ++t) {
      for (int32_t c = 0; c < a.GetChannelCount(); ++c) {
        sameLine(x.Lines[t][c], y.Lines[t][c]);
        sameLine(x.ShuffleLines[t][c], y.ShuffleLines[t][c]);
        for (auto m : {&State::FeedbackHighPassStates, &State::FeedbackLowPassStates, &State::ShuffleHighPassStates,
                       &State::ShuffleLowPassStates})
          EXPECT_EQ(std::memcmp(&(x.*m)[t][c], &(y.*m)[t][c], sizeof(ZDelayFilterState)), 0);
        for (auto m : {&State::SaturatorStates, &State::ShuffleSaturatorStates})
          EXPECT_EQ(std::memcmp(&(x.*m)[t][c], &(y.*m)[t][c], sizeof(ZSaturatorState)), 0);
      }
      sameLine(x.OffsetLines[t][0], y.OffsetLines[t][0]);
      sameLine(x.OffsetLines[t][1], y.OffsetLines[t][1]);
      EXPECT_EQ(std::memcmp(&x.FreezeFade[t], &y.FreezeFade[t], sizeof(float)), 0);
    }
  }

private:
  std::unique_ptr<ZDelayTestRig> rigs_[2];
};

struct Buffers {
  Buffers(int32_t channels, int32_t frames, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (int32_t c = 0; c < channels; ++c) {
      in.emplace_back(size_t(frames));
      out.emplace_back(size_t(frames));
      for (float& v : in.back()) v = sample(random);
      for (float& v : out.back()) v = sample(random);
    }
    for (auto& v : in) inPointers.push_back(v.data());
    for (auto& v : out) outPointers.push_back(v.data());
  }
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inPointers, outPointers;
};

TEST(ZDelayTapKernels, EveryMemberMatchesTheReferenceBitForBit) {
  constexpr int32_t kStart = 5, kCount = 200;
  for (int32_t channels : {1, 2, 3}) {
    Twin twin(channels);
    for (bool shuffle : {false, true})
      for (bool inPlace : {false, true})
        for (int32_t i = 0; i < K::kTupleCount; ++i) {
          const O o = K::Options(i);
          SCOPED_TRACE(testing::Message() << K::Name(i) << " channels " << channels << " shuffle " << shuffle
                                          << " in place " << inPlace);
          const uint32_t seed = uint32_t(i * 7 + channels * 13 + shuffle * 3 + inPlace);
          twin.Prepare(o, shuffle, seed);
          Buffers a(channels, kStart + kCount, seed), b(channels, kStart + kCount, seed);
          float* const* ain = inPlace ? a.outPointers.data() : a.inPointers.data();
          float* const* bin = inPlace ? b.outPointers.data() : b.inPointers.data();
          const int32_t tap = i & 1;
          // Smoothed members get real steps; steady members are called with zero steps.
          const double ps = o.smoothed ? -0.003 : 0.0, gs = o.smoothed ? 0.001 : 0.0, fs = o.smoothed ? -0.002 : 0.0;
          K::Get(i)(twin[0], twin[0].ProcessState, 0.3, ps, 0.6, gs, 0.2, 0.003, 0.7, fs, tap, ain,
                    a.outPointers.data(), kStart, kCount);
          ZDelayTapReference::Run(o, twin[1], twin[1].ProcessState, 0.3, ps, 0.6, gs, 0.2, 0.003, 0.7, fs, tap, bin,
                                  b.outPointers.data(), kStart, kCount);
          for (int32_t c = 0; c < channels; ++c)
            ASSERT_EQ(std::memcmp(a.out[size_t(c)].data(), b.out[size_t(c)].data(), sizeof(float) * (kStart + kCount)),
                      0)
                << "channel " << c;
          Twin::ExpectSameState(twin[0], twin[1]);
          if (HasFailure()) return;
        }
  }
}

TEST(ZDelayTapKernels, NothingHappensWithoutSamplesOrChannels) {
  ZDelayTestRig rig(8000.0, 2);
  State& s = rig->ProcessState;
  s.SetTapLength(*rig, ZDelay::kTape, 0, 10);
  const int32_t written = s.Lines[0][0].WriteIndex;
  s.FreezeFade[0] = 0.25f;
  s.FreezeFadeStep[0] = 0.5f;
  float l[4] = {1, 2, 3, 4}, r[4] = {1, 2, 3, 4};
  float* io[2] = {l, r};
  O o;
  o.variant = O::kFreeze;
  K::Select(o)(*rig, s, 0, 0, 1, 0, 0, 0, 0.5, 0, 0, io, io, 0, 0);
  EXPECT_EQ(s.Lines[0][0].WriteIndex, written);
  EXPECT_EQ(s.FreezeFade[0], 0.25f);
  EXPECT_EQ(l[0], 1.0f);
}

// ---- Output matrix, feedback filter ------------------------------------------------------------

// A stereo tap whose lines are one sample long and hold known echoes.
struct OneSampleTap {
  explicit OneSampleTap(int32_t channels = 2) : rig(8000.0, channels) {
    for (int32_t c = 0; c < channels; ++c) rig->ProcessState.Lines[0][c].SetLengthTape(1);
  }
  void SetEcho(int32_t c, float v) {
    ZVariableDelayLine& line = rig->ProcessState.Lines[0][c];
    line.Buffer[line.ReadIndex] = v;
  }
  ZDelayTestRig rig;
};

TEST(ZDelayTapKernels, StereoPanoramaMatrixAndMonoGain) {
  OneSampleTap stereo;
  stereo.SetEcho(0, 0.5f);   // L
  stereo.SetEcho(1, -0.25f);  // R
  float in[2] = {0, 0}, out[2] = {0, 0};
  float* ins[2] = {&in[0], &in[1]};
  float* outs[2] = {&out[0], &out[1]};
  O o;
  o.mode = O::kClassic;
  // pan -0.25, squared gain 0.5: left gets L + 0.25 R, right 0.75 R.
  K::Select(o)(*stereo.rig, stereo.rig->ProcessState, -0.25, 0, 0.5, 0, 0, 0, 0.3, 0, 0, ins, outs, 0, 1);
  EXPECT_FLOAT_EQ(out[0], 0.5f + 0.25f * -0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.75f * -0.25f);

  OneSampleTap mono(1);
  mono.SetEcho(0, 0.5f);
  float* monoIn[1] = {&in[0]};
  float* monoOut[1] = {&out[0]};
  out[0] = 0.0f;
  K::Select(o)(*mono.rig, mono.rig->ProcessState, -0.25, 0, 0.5, 0, 0, 0, 0.3, 0, 0, monoIn, monoOut, 0, 1);
  EXPECT_FLOAT_EQ(out[0], 0.25f);  // echo x gain, no doubling
}

TEST(ZDelayTapKernels, DefaultWithoutFeedbackHasNoEcho) {
  OneSampleTap tap;
  float in[2] = {1, 1}, out[2] = {0, 0};
  float* ins[2] = {&in[0], &in[1]};
  float* outs[2] = {&out[0], &out[1]};
  O o;  // Default
  for (int32_t i = 0; i < 3; ++i)
    K::Select(o)(*tap.rig, tap.rig->ProcessState, 0, 0, 0.5, 0, 0, 0, 0.0, 0, 0, ins, outs, 0, 1);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
}

TEST(ZDelayTapKernels, FeedbackFilterClampsAndDropsBrokenValues) {
  struct Case {
    int32_t filter;
    double b0;
    float input;
    float stored;
    double highY1, highX1, lowY1;
  };
  // A pass-through design scaled by b0 (the other weights 0).
  const Case cases[] = {
      {O::kHighpass, 1.0, 30.0f, 10.0f, 10.0, 30.0, 0.0},   // above 10: stored 10, x1 unclamped
      {O::kHighpass, 1.0, -30.0f, -10.0f, -10.0, -30.0, 0.0},
      {O::kBandpass, 4.0, 2.0f, 10.0f, 8.0, 2.0, 10.0},     // 8 passes the high-pass, 32 clamps in the low-pass
      {O::kLowpass, 1.0, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0, 0.0, 0.0},  // NaN: 0, record cleared
      {O::kLowpass, 1e300, 1e10f, 0.0f, 0.0, 0.0, 0.0},     // infinite: 0, record cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    SCOPED_TRACE(c.input);
    OneSampleTap tap(1);
    State& s = tap.rig->ProcessState;
    for (ZBiquadFilter* f : {&s.InputHighPass, &s.InputLowPass}) {
      f->B0 = c.b0;
      f->B1 = f->B2 = f->C1 = f->C2 = 0.0;
    }
    s.FeedbackLowPassStates[0][0] = {3.0, 3.0, 3.0, 3.0};  // a history the NaN must clear
    float in = c.input, out = 0.0f;
    float* ins[1] = {&in};
    float* outs[1] = {&out};
    O o;
    o.mode = O::kClassic;
    o.filter = c.filter;
    K::Select(o)(*tap.rig, s, 0, 0, 1, 0, 0, 0, 0.0, 0, 0, ins, outs, 0, 1);
    const ZVariableDelayLine& line = s.Lines[0][0];
    EXPECT_EQ(line.Buffer[(line.WriteIndex - 1) & (line.Size - 1)], c.stored);
    if (c.filter != O::kLowpass) {
      EXPECT_EQ(s.FeedbackHighPassStates[0][0].y1, c.highY1);
      EXPECT_EQ(s.FeedbackHighPassStates[0][0].x1, c.highX1);
    }
    if (c.filter != O::kHighpass) {
      EXPECT_EQ(s.FeedbackLowPassStates[0][0].y1, c.lowY1);
    }
    if (c.filter == O::kLowpass) {
      EXPECT_EQ(s.FeedbackLowPassStates[0][0].y2, 0.0);
    }
  }
}

TEST(ZDelayTapKernels, StereoShuffleBandpassUpdatesEightRecordsPerSample) {
  ZDelayTestRig rig(8000.0, 2);
  State& s = rig->ProcessState;
  ZDelayTestRig::Set(rig->Taps[0].Shuffle, 1.0);
  s.SetTapLength(*rig, ZDelay::kTape, 0, 4);
  s.InputHighPass.Setup(ZBiquadFilter::kHighPass, 100.0, 8000.0, 0.7, 0.0);
  s.InputLowPass.Setup(ZBiquadFilter::kLowPass, 2000.0, 8000.0, 0.7, 0.0);
  for (auto* a : {&s.FeedbackHighPassStates[0], &s.FeedbackLowPassStates[0], &s.ShuffleHighPassStates[0],
                  &s.ShuffleLowPassStates[0]})
    for (ZDelayFilterState& r : *a) r.x1 = 0.125;  // a mark every record must replace
  float l = 0.5f, r = -0.5f, out[2] = {};
  float* ins[2] = {&l, &r};
  float* outs[2] = {&out[0], &out[1]};
  O o;
  o.filter = O::kBandpass;
  K::Select(o)(*rig, s, 0, 0, 0.5, 0, 0, 0, 0.5, 0, 0, ins, outs, 0, 1);
  int32_t updated = 0;
  for (auto* a : {&s.FeedbackHighPassStates[0], &s.FeedbackLowPassStates[0], &s.ShuffleHighPassStates[0],
                  &s.ShuffleLowPassStates[0]})
    for (const ZDelayFilterState& record : *a) updated += record.x1 != 0.125 && record.x2 == 0.125;
  EXPECT_EQ(updated, 8);
}

} // namespace
