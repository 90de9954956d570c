/*
 * Checks the reverb from its set-up numbers to its sound and its stored settings. Most tests build
 * a rig around a module, set parameters, let Configure or ParametersChanged rebuild the network,
 * run blocks and then look at the outputs or directly into the processing state. Signal tests
 * compare with a scalar reference that reads the same input, or with a result worked out by hand.
 * The others cover line lengths and matrices, the gate curve, recovery from non-finite input,
 * allocation, voice states, texts, and the saving and loading of the equaliser's bands.
 */
#include "modules/reverb/ZReverb.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/io/xml/testing/ZXMLTreeText.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/modulation/testing/ZModuleTestRig.h"
#include "modules/reverb/testing/ZReverbReference.h"
#include "plugin/core/ZXMLStoreTree.h"
#include "plugin/equalizer/ZEqualizerBandParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Rig = ZModuleTestRig<ZReverb>;

// Runs the queued GUI events when a test ends. Declared ahead of the rigs, it is destroyed after
// them, so events their modules queue while closing are run as well. Keep it as the first local of
// a test.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

// Searches the module's own parameter group by store name. The names carry a leading "#", so the
// id is passed without it.
bool HasParameter(ZReverb& reverb, const char* id) {
  ZString key("#");
  key.Append(id);
  const ZParameterGroup& own = reverb;
  for (int32_t i = 0; i < own.GetParameterCount(); ++i)
    if (own.GetParameter(i)->GetStoreName(true, false) == key) return true;
  return false;
}

// Uniform noise in -0.5..0.5, the same sequence on every run.
struct Noise {
  // A linear congruential generator: the unsigned product wraps at 2^32 by design. The low bits of
  // such a generator repeat after short periods, so the lowest eight are dropped. The remaining 24
  // give -0.5 at the lowest and just under 0.5 at the highest.
  uint32_t state = 12345u;
  float operator()() {
    state = state * 1664525u + 1013904223u;
    return float(double(state >> 8) / double(1u << 24) - 0.5);
  }
};

// Both input channels of the rig's whole buffer with noise.
void FillNoise(Rig& rig) {
  // One generator serves both channels in turn, so the right channel continues the sequence and
  // differs from the left.
  Noise noise;
  rig.Generate(0, 0, [&](int32_t) { return noise(); });
  rig.Generate(0, 1, [&](int32_t) { return noise(); });
}

// The settings applied as a loaded state, then a new set-up (a fresh network, no glides).
void Configure(Rig& rig, const std::function<void(ZReverb&)>& settings, double rate = 48000.0) {
  settings(*rig);
  rig.Layout(1, 1, 2, rate);
}

// One second of noise through the module and the reference in 512-sample blocks: the
// largest difference over the peak output.
double ReferenceError(Rig& rig, double* peakOut = nullptr) {
  // Built from the module as it stands, so the settings have to be applied before this call.
  ZReverbReference ref(*rig);
  Noise noise;
  const int32_t block = 512, total = int32_t(rig->GetSampleRate());
  std::vector<float> refL(block), refR(block);
  double peak = 0.0, worst = 0.0;
  // Whole blocks only: at 48000 Hz this makes 94 blocks, or 48128 samples.
  for (int32_t done = 0; done < total; done += block) {
    float* inL = rig.In(0, 0);
    float* inR = rig.In(0, 1);
    for (int32_t i = 0; i < block; ++i) {
      inL[i] = noise();
      inR[i] = noise();
    }
    rig.Run(block);
    // The reference reads the rig's input buffers after the module has run, so this comparison
    // needs the module to write its output elsewhere.
    ref.Process(inL, inR, refL.data(), refR.data(), block);
    for (int32_t i = 0; i < block; ++i) {
      peak = std::max({peak, std::fabs(double(refL[i])), std::fabs(double(refR[i]))});
      worst = std::max({worst, std::fabs(double(rig.Out(0, 0)[i]) - refL[i]), std::fabs(double(rig.Out(0, 1)[i]) - refR[i])});
    }
  }
  if (peakOut) *peakOut = peak;
  // With a silent reference there is nothing to divide by, and the absolute difference is returned
  // instead.
  return peak > 0.0 ? worst / peak : worst;
}

TEST(ZReverb, TheDefaultNetworkAt44100Hz) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 44100.0);
  ZReverb::ProcessingState& st = rig->OwnState();
  EXPECT_EQ(st.Predelay[0].Length, 1972);
  EXPECT_EQ(st.Predelay[1].Length, 1972);
  // Each row is one pair, A then B. The sixteen lengths are all different, since every prime is
  // given out once per network.
  const int32_t early[4][2] = {{2063, 691}, {1151, 2521}, {2837, 1471}, {1693, 3061}};
  const int32_t late[4][2] = {{3343, 1973}, {2609, 3967}, {4421, 3041}, {3359, 4723}};
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(st.EarlyA[k].Length, early[k][0]) << k;
    EXPECT_EQ(st.EarlyB[k].Length, early[k][1]) << k;
    EXPECT_EQ(st.LateA[k].Length, late[k][0]) << k;
    EXPECT_EQ(st.LateB[k].Length, late[k][1]) << k;
    EXPECT_DOUBLE_EQ(st.EarlyA[k].Coefficient, 0.6);
  }
  // Mode 1, diffusion 1: row 0 is (-r, 1, 0, -s) times the scale.
  const double scale = std::sqrt(1.0 / 2.2) * std::pow(0.001, 0.06 / 0.5);
  EXPECT_NEAR(scale, 0.2943, 1e-4);
  const double row0[4] = {-1.0, 1.0, 0.0, -0.2};
  for (int32_t c = 0; c < 4; ++c) EXPECT_NEAR(st.Matrix[c], row0[c] * scale, 1e-12);
  EXPECT_DOUBLE_EQ(st.DryGain, 0.75);
  // The early and late gains share 0.75 in the ratio 0.7 to 0.3: 0.75 * 0.7 = 0.525 and 0.75 * 0.3
  // = 0.225.
  EXPECT_DOUBLE_EQ(st.EarlyGain, 0.525);
  EXPECT_DOUBLE_EQ(st.LateGain, 0.225);
  EXPECT_NEAR(st.Pan, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(st.EarlyLevel[0], 0.7);
}

TEST(ZReverb, TargetLengthsResolveToDistinctPrimes) {
  const struct {
    double target;
    int32_t expected;
  } sequence[] = {
      {1000.0, 1009}, {1000.0, 1013}, {1009.9, 1019},  // the same target twice: the next free prime
      {1.0, 2},       {-5.0, 3},                       // at most 2: from the first prime on
      {9973.0, 9973}, {9973.0, 9973},                  // the table is used up: the target, unmarked
      {10000.0, 10000}, {10000.0, 10000}, {123456.7, 123456},
  };
  // One state serves the whole sequence, because the primes already taken are remembered in it.
  // The order of the rows matters: 1009.9 gives 1019 only because 1013 was taken by the row
  // before.
  ZReverb::ProcessingState st;
  for (const auto& c : sequence) EXPECT_EQ(ZReverb::ResolvePrime(st, c.target), c.expected) << c.target;
  EXPECT_EQ(ZReverb::PrimeAt(0), 2);
  // There are 1229 primes below 10000 and the last is 9973, so this pins both the size and the end
  // of the table.
  EXPECT_EQ(ZReverb::PrimeAt(ZReverb::ProcessingState::kPrimeCount - 1), 9973);
}

TEST(ZReverb, ModeFourWithFullDiffusionHasOrthogonalRows) {
  PendingEvents pending;
  Rig rig(1, 1);
  Rig::Set(rig->ReverbDiffusion, 1.0);
  // The mode index counts from 0, so mode four is 3.
  rig->ReverbMode.Value().Set(3);
  rig->ParametersChanged();
  const double* m = rig->OwnState().Matrix;
  for (int32_t a = 0; a < 4; ++a)
    for (int32_t b = 0; b < 4; ++b) {
      double dot = 0.0;
      for (int32_t c = 0; c < 4; ++c) dot += m[4 * a + c] * m[4 * b + c];
      // Each row's squared length must be four times the square of the first entry, and different
      // rows must have a zero product. Such a matrix is a rotation or reflection times one scale,
      // so the feedback mixes the lines without favouring any direction.
      if (a == b) EXPECT_NEAR(dot, 4.0 * m[0] * m[0], 1e-15);
      else EXPECT_NEAR(dot, 0.0, 1e-15) << a << " " << b;
    }
}

TEST(ZReverb, ModulationSetsTheLinesAndTheAllPasses) {
  PendingEvents pending;
  const struct {
    double modulation;
    int32_t lineLength;
  } cases[] = {{0.0, 8}, {0.25, 16}, {0.5, 32}, {1.0, 32}};
  for (const auto& c : cases) {
    Rig rig(1, 1);
    Configure(rig, [&](ZReverb& r) { Rig::Set(r.Modulation, c.modulation); });
    // A second of signal: the phases move only while the modulation is on.
    rig.Generate(0, 0, [](int32_t k) { return k % 97 == 0 ? 0.5 : 0.0; });
    // 12 * 4096 = 49152 samples, a little over a second at 48000 Hz. The phases step once in 64
    // samples, so a running clock makes 768 steps here.
    for (int32_t i = 0; i < 12; ++i) rig.Run(4096);
    ZReverb::ProcessingState& st = rig->OwnState();
    for (const ZReverbModulationLine& line : st.Modulation) {
      EXPECT_EQ(line.Length, c.lineLength) << c.modulation;
      // These two values keep the cubic's four points inside the ring: length 8 gives Depth 3 and
      // Centre 5, and length 32 gives 27 and 29. The lowest read position is 2 in every case.
      EXPECT_EQ(line.Depth, c.lineLength - 5);
      EXPECT_EQ(line.Centre, double(c.lineLength - 3));
    }
    if (c.modulation == 0.0) {
      // With the modulation at zero the all-passes must equal a plain design at 5000 Hz. The same
      // Setup call gives the same bits, so the comparison is exact.
      ZBiquadFilter at5000;
      at5000.Setup(ZBiquadFilter::kAllPass, 5000.0, 48000.0, 0.4, 0.0);
      for (int32_t r = 0; r < 4; ++r)
        for (int32_t f = 4; f < 6; ++f) {
          EXPECT_EQ(st.LateFilters[r][f].B0, at5000.B0);
          EXPECT_EQ(st.LateFilters[r][f].C1, at5000.C1);
        }
      EXPECT_EQ(std::memcmp(st.Modulated, st.Matrix, sizeof st.Matrix), 0);
      // ProcessBlock leaves the clock alone while the modulation is below 1e-10, so the phase has
      // not moved from its start.
      EXPECT_EQ(st.Phases[0], 0.0);
    } else {
      EXPECT_GT(st.Phases[0], 0.0);
    }
  }
}

// The stretch keeps the oldest and newest samples and interpolates linearly between them. New
// sample k comes from old position k * (from - 1) / (to - 1): going from 4 to 5 samples the step
// is 0.75, which gives 1, 1.75, 2.5, 3.25 and 4.
TEST(ZReverbDelayLine, ALengthChangeStretchesTheStoredSignal) {
  const struct {
    int32_t from, to;
    std::vector<double> expected;  // oldest first
  } cases[] = {
      {5, 9, {1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5}},
      {5, 3, {1, 3, 5}},
      {9, 5, {1, 3, 5, 7, 9}},
      {4, 5, {1, 1.75, 2.5, 3.25, 4}},
      {1, 4, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    ZReverbDelayLine line;
    line.Reserve(64);
    line.SetLength(c.from);
    // The index away from 0; then the samples 1 to `from`, oldest first from the index on.
    const int32_t shift = 2 % c.from;
    for (int32_t k = 0; k < shift; ++k) line.Exchange(0.0);
    for (int32_t k = 0; k < c.from; ++k) line.Exchange(double(k + 1));
    ASSERT_TRUE(line.SetLength(c.to));
    EXPECT_EQ(line.Length, c.to);
    EXPECT_EQ(line.Index, 0);
    EXPECT_EQ(std::vector<double>(line.Samples.Items(), line.Samples.Items() + c.to), c.expected)
        << c.from << " -> " << c.to;
    // Asking for the present length again changes nothing and reports false.
    EXPECT_FALSE(line.SetLength(c.to));
  }
}

TEST(ZReverb, ASizeChangeStretchesTheLinesInsteadOfClearingThem) {
  PendingEvents pending;
  Rig rig(1, 1);
  FillNoise(rig);
  for (int32_t i = 0; i < 4; ++i) rig.Run(4096);
  ZReverbDelayLine& line = rig->OwnState().LateA[1];
  std::vector<double> before;  // oldest first
  // Unrolls the ring from its index, which holds the oldest sample, so the old content can be
  // compared in time order.
  for (int32_t k = 0; k < line.Length; ++k) before.push_back(line.Samples[(line.Index + k) % line.Length]);
  const int32_t earlyBefore = rig->OwnState().EarlyA[0].Length;
  Rig::Set(rig->Size, 0.06);
  // Here the module's own state is set up again at once, so the line can be inspected without
  // running a block.
  rig->ParametersChanged();
  EXPECT_GT(rig->OwnState().EarlyA[0].Length, earlyBefore);
  const int32_t m = int32_t(before.size()), n = line.Length;
  // The interpolation check below is written for a line that grew; a stop here also keeps its
  // indices meaningful.
  ASSERT_GT(n, m);
  EXPECT_EQ(line.Index, 0);
  EXPECT_EQ(line.Samples[0], before[0]);
  EXPECT_EQ(line.Samples[n - 1], before[size_t(m - 1)]);
  // Every 97th sample is enough to catch a wrong ratio. The last sample is left out because
  // before[i + 1] would lie past the end there; it is compared exactly above.
  for (int32_t k = 1; k < n - 1; k += 97) {
    const double x = double(k) * double(m - 1) / double(n - 1);
    const size_t i = size_t(x);
    EXPECT_NEAR(line.Samples[k], before[i] + (before[i + 1] - before[i]) * (x - double(i)), 1e-12) << k;
  }
}

// Each case gets a rig of its own, so no tail or glide from one setting reaches the next. Between
// them the cases switch off the early or the late part, move the source off centre, and turn on
// widening and modulation.
TEST(ZReverb, MatchesTheScalarReference) {
  PendingEvents pending;
  const struct {
    const char* name;
    std::function<void(ZReverb&)> settings;
  } cases[] = {
      {"defaults", [](ZReverb&) {}},
      {"ducking row", [](ZReverb& r) { Rig::Set(r.Size, 0.15); Rig::Set(r.ReverbTime, 3.0); }},
      {"early only", [](ZReverb& r) { Rig::Set(r.EarlyLate, 0.0); }},
      {"late only", [](ZReverb& r) { Rig::Set(r.EarlyLate, 1.0); Rig::Set(r.DryWet, 1.0); }},
      {"off centre, mode 3, manual predelay",
       [](ZReverb& r) {
         Rig::Set(r.PositionX, 0.15);
         Rig::Set(r.PositionY, 0.8);
         Rig::Set(r.Width, 0.4);
         Rig::Set(r.Predelay, 0.03);
         Rig::Set(r.Widening, 1.5);
         Rig::Set(r.Modulation, 1.0);
         r.ReverbMode.Value().Set(2);
       }},
  };
  for (const auto& c : cases) {
    Rig rig(1, 1);
    Configure(rig, c.settings);
    double peak = 0.0;
    EXPECT_LE(ReferenceError(rig, &peak), 1e-5) << c.name;
    // Two silent outputs would agree perfectly, so the peak has to show that there was something
    // to compare.
    EXPECT_GT(peak, 0.05) << c.name;
  }
}

TEST(ZReverb, EarlyOnlyAndLateOnlyAreWhatTheirGainsSay) {
  PendingEvents pending;
  Rig early(1, 1), late(1, 1);
  Configure(early, [](ZReverb& r) { Rig::Set(r.EarlyLate, 0.0); });
  Configure(late, [](ZReverb& r) { Rig::Set(r.EarlyLate, 1.0); });
  EXPECT_EQ(early->OwnState().LateGain, 0.0);
  EXPECT_DOUBLE_EQ(early->OwnState().EarlyGain, 0.75);
  EXPECT_EQ(late->OwnState().EarlyGain, 0.0);
  EXPECT_DOUBLE_EQ(late->OwnState().LateGain, 0.75);
  // Early only leaves the late network frozen: its lines stay silent.
  FillNoise(early);
  // ProcessBlock skips the whole late network when its gain is zero, so not even the injection
  // from the early part may reach these lines.
  early.Run(4096);
  for (const ZReverbDelayLine& line : early->OwnState().LateA)
    EXPECT_TRUE(std::all_of(line.Samples.Items(), line.Samples.Items() + line.Length, [](double x) { return x == 0.0; }));
}

TEST(ZReverb, DryOnlyIsTheInputPannedAndDistanceFiltered) {
  PendingEvents pending;
  Rig rig(1, 1);
  Configure(rig, [](ZReverb& r) {
    Rig::Set(r.DryWet, 0.0);
    Rig::Set(r.PositionX, 0.8);
    Rig::Set(r.PositionY, 0.3);
  });
  ZReverb::ProcessingState& st = rig->OwnState();
  const double pan = st.Pan;
  // The mixing formula below holds for a source to the right, so the position must really give a
  // positive pan.
  ASSERT_GT(pan, 0.05);
  EXPECT_EQ(st.DryGain, 1.0);
  FillNoise(rig);
  rig.Run(4096);
  double s[2][4] = {};
  double worst = 0.0;
  for (int32_t i = 0; i < 4096; ++i) {
    const double l = rig.In(0, 0)[i], r = rig.In(0, 1)[i];
    // Rebuilds the panning by hand: the left channel gives its share pan to the right, so with pan
    // = 0.25 they become 0.75 l and 0.25 l + r. The cast to float repeats the rounding of the
    // output buffer, which the distance filter then reads.
    const double yl = ZReverbReference::Biquad(st.Distance, s[0], double(float((1.0 - pan) * l)));
    const double yr = ZReverbReference::Biquad(st.Distance, s[1], double(float(pan * l + r)));
    worst = std::max({worst, std::fabs(yl - rig.Out(0, 0)[i]), std::fabs(yr - rig.Out(0, 1)[i])});
  }
  EXPECT_LT(worst, 1e-6);
  for (const ZReverbDelayLine& line : st.LateB)
    EXPECT_TRUE(std::all_of(line.Samples.Items(), line.Samples.Items() + line.Length, [](double x) { return x == 0.0; }));
}

// At -1 both outputs are half the sum of the two sides. The dry signal would still be stereo, so
// it is taken out with DryWet at 1.
TEST(ZReverb, WideningMinusOneIsMono) {
  PendingEvents pending;
  Rig rig(1, 1);
  Configure(rig, [](ZReverb& r) {
    Rig::Set(r.Widening, -1.0);
    Rig::Set(r.DryWet, 1.0);
  });
  FillNoise(rig);
  rig.Run(4096);
  double energy = 0.0;
  for (int32_t i = 0; i < 4096; ++i) {
    // Exact equality holds because both sides add the same two products, and their distance
    // filters share coefficients and start from the same silence.
    ASSERT_EQ(rig.Out(0, 0)[i], rig.Out(0, 1)[i]) << i;
    energy += double(rig.Out(0, 0)[i]) * rig.Out(0, 0)[i];
  }
  EXPECT_GT(energy, 1.0);
}

TEST(ZReverb, TheGateMutesBelowItsLowerLevel) {
  PendingEvents pending;
  // The two corners of the gate curve: -62 dB is about 0.00079 and -50 dB about 0.0032. The test
  // amplitudes, 0.00001 and 0.1, lie far outside on either side.
  const double lower = std::pow(10.0, -62.0 / 20.0), threshold = std::pow(10.0, -50.0 / 20.0);
  const struct {
    float amplitude;
    bool silent;
  } cases[] = {{1e-5f, true}, {0.1f, false}};
  for (const auto& c : cases) {
    Rig rig(1, 1);
    Configure(rig, [](ZReverb& r) {
      r.GatePanel.SetOn(true);
      Rig::Set(r.DryWet, 1.0);
    });
    ZPointArrayEvaluator& curve = rig->Gate().Evaluator;
    EXPECT_EQ(curve.GetValue(0.999 * lower), 0.0);
    EXPECT_GT(curve.GetValue(1.1 * lower), 0.0);
    // RunGate divides the curve's value by the level, so a curve that returns its own input at the
    // threshold means a gain of 1 there.
    EXPECT_NEAR(curve.GetValue(threshold), threshold, 1e-9);
    double previous = 0.0;
    for (double x = 0.0; x < 1.5; x += 0.001) {  // rising from 0 to (1, 1), then held
      const double y = curve.GetValue(x);
      EXPECT_GE(y, previous - 1e-12) << x;
      previous = y;
    }
    EXPECT_NEAR(curve.GetValue(1.0), 1.0, 1e-9);
    EXPECT_NEAR(curve.GetValue(5.0), 1.0, 1e-9);  // above (1, 1): the last segment holds
    rig.Generate(0, 0, [&](int32_t k) { return c.amplitude * std::sin(0.05 * k); });
    rig.Generate(0, 1, [&](int32_t k) { return c.amplitude * std::cos(0.05 * k); });
    double peak = 0.0;
    for (int32_t i = 0; i < 12; ++i) {
      rig.Run(4096);
      for (int32_t k = 0; k < 4096; ++k) peak = std::max(peak, double(std::fabs(rig.Out(0, 0)[k])));
    }
    // Below the lower corner the curve gives exactly 0, so the samples are multiplied by 0 and the
    // peak must be zero without a tolerance.
    if (c.silent) EXPECT_EQ(peak, 0.0);
    else EXPECT_GT(peak, 0.01);
  }
}

TEST(ZReverb, ALongDenseReverbStaysFiniteForAMinute) {
  PendingEvents pending;
  Rig rig(1, 1);
  // The hardest case for stability: the longest decay of these tests, full diffusion and
  // modulation, and no damping. Only the late part is heard, so the early and dry signals cannot
  // hide a growing tail.
  Configure(rig, [](ZReverb& r) {
    Rig::Set(r.ReverbTime, 30.0);
    Rig::Set(r.ReverbDiffusion, 1.0);
    Rig::Set(r.Diffusion, 1.0);
    Rig::Set(r.LowDamp, 0.0);
    Rig::Set(r.HighDamp, 0.0);
    Rig::Set(r.Modulation, 1.0);
    Rig::Set(r.DryWet, 1.0);
    Rig::Set(r.EarlyLate, 1.0);
  });
  FillNoise(rig);
  // The division drops the remainder and gives 703 blocks, just under 60 seconds.
  const int32_t blocks = 60 * 48000 / 4096;
  double last = 0.0, peak = 0.0;
  for (int32_t b = 0; b < blocks; ++b) {
    if (b == 12) {  // one second of noise, then the tail
      rig.Fill(0, 0, 0.0f);
      rig.Fill(0, 1, 0.0f);
    }
    rig.Run(4096);
    // Reset for each block, so after the loop it holds the peak of the final block alone, while
    // peak covers the whole run.
    last = 0.0;
    for (int32_t k = 0; k < 4096; ++k) {
      const double y = std::fabs(double(rig.Out(0, 0)[k])) + std::fabs(double(rig.Out(0, 1)[k]));
      ASSERT_TRUE(std::isfinite(y)) << b;
      last = std::max(last, y);
    }
    peak = std::max(peak, last);
  }
  EXPECT_LT(peak, 20.0);
  // The end of the tail must lie at least 60 dB below the loudest block.
  EXPECT_LT(last, 1e-3 * peak);
}

TEST(ZReverb, NonFiniteInputLeavesTheNextBlockFinite) {
  PendingEvents pending;
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Rig rig(1, 1);
    FillNoise(rig);
    rig.Run(512);
    rig.In(0, 0)[100] = bad;
    rig.Run(512);
    // The bad value sits in the buffer that every run reads again, so it is replaced before the
    // checked blocks. The output of the bad block itself is not checked: ProcessBlock clears the
    // network only at that block's end.
    rig.In(0, 0)[100] = 0.1f;
    for (int32_t b = 0; b < 20; ++b) {
      rig.Run(512);
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t k = 0; k < 512; ++k) ASSERT_TRUE(std::isfinite(rig.Out(0, c)[k])) << b;
    }
    // Finite output alone could still hide a bad value in a line that has not been read yet, so
    // the stored state is searched too.
    EXPECT_FALSE(rig->OwnState().HasNonFiniteLateState());
  }
}

TEST(ZReverb, BlocksAllocateNothingIncludingParameterChanges) {
  PendingEvents pending;
  Rig rig(1, 1);
  Configure(rig, [](ZReverb& r) { r.GatePanel.SetOn(true); });
  FillNoise(rig);
  rig.Run(512);
  // Made after the set-up and a first block, so the storage reserved there is not counted.
  ZAllocationCounter counter;
  // The size goes to its longest, to a very short one and back to a middle one, so lines both
  // shrink and grow within their reserve.
  const double sizes[] = {0.15, 0.00333, 0.08};
  for (int32_t i = 0; i < 3; ++i) {
    Rig::Set(rig->Size, sizes[i]);
    Rig::Set(rig->Width, i == 1 ? 0.0 : 1.0);
    // Gives 0, then 0.1, then 0.25, which is the "Auto" end of the range.
    Rig::Set(rig->Predelay, i == 2 ? 0.25 : 0.1 * i);
    Rig::Set(rig->PositionX, 0.3 * i);
    Rig::Set(rig->Modulation, 0.5 * i);
    Rig::Set(rig->GateThreshold, -40.0 - i);
    Rig::Set(rig->Saturation, 0.3);
    rig->ParametersChanged();
    rig.Run(512);
    // 4096 samples also take ProcessBlock through several pieces.
    rig.Run(4096);
  }
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ZReverb, VoiceStatesProcessLikeTheModule) {
  PendingEvents pending;
  Rig plain(1, 1), offered(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  // A call without storage only asks for the size; the second call builds the state in the buffer
  // given to it.
  const int32_t size = offered->BuildModulationContext(nullptr, 0);
  ASSERT_EQ(size, int32_t(sizeof(ZReverb::ProcessingState)));
  // Elements of max_align_t give the raw storage a suitable alignment, and the extra one makes up
  // for the rounding down of the division.
  std::vector<std::max_align_t> storage(size_t(size) / sizeof(std::max_align_t) + 1);
  ASSERT_EQ(offered->BuildModulationContext(storage.data(), size), size);
  auto* voice = reinterpret_cast<ZReverb::ProcessingState*>(storage.data());
  EXPECT_TRUE(offered->TriggerModulationContext(ZMIDINoteEvent(), voice));
  // -1 matches no count of the module, so the voice gets its own network set-up when it is first
  // processed. The equal counters after the block confirm it.
  EXPECT_EQ(voice->ChangeCounter, -1);
  FillNoise(plain);
  for (int32_t c = 0; c < 2; ++c) std::copy_n(plain.In(0, c), Rig::kFrames, offered.In(0, c));
  for (int32_t b = 0; b < 3; ++b) {
    plain.Run(4096);
    ASSERT_EQ(offered->ProcessModulatedContext(1, voice, offered.ins.data(), offered.outs.data(), 4096, false), 0);
    EXPECT_EQ(voice->ChangeCounter, offered->GetChangeCounter());
    // Both paths run the same code from the same silent start, so the samples must be identical
    // and not merely close. The offered rig has no gate or equaliser, which at their defaults
    // leave the plain one's signal alone.
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t k = 0; k < 4096; ++k) ASSERT_EQ(plain.Out(0, c)[k], offered.Out(0, c)[k]) << b << " " << k;
  }
  // The vector frees only its bytes, so the state built inside it has to be destroyed by hand
  // first.
  std::destroy_at(voice);
}

// The expected tail is the reverb time in samples plus 4096: 0.5 s at 48000 Hz gives 24000 + 4096
// = 28096.
TEST(ZReverb, TheTailFollowsTheReverbTime) {
  PendingEvents pending;
  const struct {
    double time, rate;
    int32_t samples;
  } cases[] = {{0.5, 48000.0, 28096}, {29.9, 44100.0, 1318590 + 4096}, {3.0, 44100.0, 132300 + 4096}};
  for (const auto& c : cases) {
    Rig rig(1, 1, 2, c.rate);
    Rig::Set(rig->ReverbTime, c.time);
    EXPECT_EQ(rig->GetTailLength(), c.samples) << c.time;
  }
}

TEST(ZReverb, DrumHostsGetTheirOwnDefaults) {
  PendingEvents pending;
  ZAudioPlugin drummer(ZString("ZDrummerHost"));
  ZReverb reverb;
  reverb.SetParent(&drummer);
  // The parent and the flag come before PrepareParameters, since that is where the defaults are
  // chosen.
  reverb.SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
  reverb.PrepareParameters();
  EXPECT_EQ(reverb.DryWet.Value().Get(), 0.25);
  EXPECT_EQ(reverb.Size.Value().Get(), 0.02);
  EXPECT_EQ(reverb.Diffusion.Value().Get(), 0.5);
  EXPECT_EQ(reverb.Modulation.Value().Get(), 0.0);
  Rig plain(1, 1);
  EXPECT_EQ(plain->DryWet.Value().Get(), 0.5);
  EXPECT_EQ(plain->Size.Value().Get(), 0.04);
}

TEST(ZReverb, PredelayAndSizeTexts) {
  PendingEvents pending;
  Rig rig(1, 1);
  EXPECT_EQ(rig->Predelay.Value().Get(), 0.25);
  EXPECT_EQ(rig->Predelay.Value().ToText(), ZString("Auto"));
  EXPECT_EQ(rig->Predelay.Value().NormalizedToText(1.0), ZString("Auto"));
  EXPECT_NE(rig->Predelay.Value().NormalizedToText(0.9999), ZString("Auto"));
  // Only the very top of the range reads as "Auto"; a value just below it is shown as an ordinary
  // predelay.
  rig->Predelay.Value().Set(0.2499999);
  EXPECT_NE(rig->Predelay.Value().ToText(), ZString("Auto"));
  // The size is stored in seconds and shown in metres at 330 m/s: 33 m is 0.1 s, and 0.004 s is
  // 1.32 m, shown as 1.3.
  EXPECT_TRUE(rig->Size.Value().FromText(ZString("33")));
  EXPECT_NEAR(rig->Size.Value().Get(), 0.1, 1e-12);
  rig->Size.Value().Set(0.1);
  EXPECT_EQ(rig->Size.Value().ToText(), ZString("33 m"));
  rig->Size.Value().Set(0.004);
  EXPECT_EQ(rig->Size.Value().ToText(), ZString("1.3 m"));
}

TEST(ZReverb, LegacyPositionSettings) {
  PendingEvents pending;
  const struct {
    const char* text;
    // A comma and a semicolon both separate the two numbers. Values outside 0 to 1 are limited,
    // and text that cannot be read gives 0 for both.
    double x, y;
  } cases[] = {{"0.25,0.75", 0.25, 0.75}, {"0.25;0.75", 0.25, 0.75}, {"2,-1", 1.0, 0.0}, {"nonsense", 0.0, 0.0}};
  for (const auto& c : cases) {
    Rig rig(1, 1);
    ZXMLNode node(ZString("PluginSettings"));
    node.SetAttribute(ZHashedString("Position"), ZVariant::FromString(ZString(c.text)));
    rig->Store(ZXMLStoreContext{0, &node});
    EXPECT_DOUBLE_EQ(rig->PositionX.Value().Get(), c.x) << c.text;
    EXPECT_DOUBLE_EQ(rig->PositionY.Value().Get(), c.y) << c.text;
    // The processing value must follow at once, so a loaded position does not glide in from the
    // old one.
    EXPECT_DOUBLE_EQ(rig->PositionX.GetProcessing(), c.x) << c.text;
  }
}

TEST(ZReverb, OfferedModulationLeavesOutTheGateAndTheEqualizer) {
  PendingEvents pending;
  Rig plain(1, 1), offered(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  for (const char* id : {"Gate", "threshold1", "gatesize", "attack", "release", "Equalizer", "Gain", "Depth", "EqPre"}) {
    EXPECT_TRUE(HasParameter(*plain, id)) << id;
    EXPECT_FALSE(HasParameter(*offered, id)) << id;
  }
  for (const char* id : {"ReverbDepth", "Size", "saturation", "PositionY"}) EXPECT_TRUE(HasParameter(*offered, id)) << id;
  ZXMLStoreTree tree(ZString("PluginSettings"));
  ASSERT_TRUE(offered->StoreLock(tree));
  EXPECT_EQ(tree.root.FindSubItem(ZString("Analyzer")), nullptr);
  // ParametersChanged only counts; the module's own state is set up when it is next used.
  offered.Run(64);
  // The run before this line sets up the module's own state, so the length noted here is that of a
  // finished network.
  const int32_t before = offered->GetChangeCounter(), length = offered->OwnState().EarlyA[0].Length;
  Rig::Set(offered->Size, 0.1);
  offered->ParametersChanged();
  EXPECT_EQ(offered->GetChangeCounter(), before + 1);
  EXPECT_EQ(offered->OwnState().EarlyA[0].Length, length);
  offered.Run(64);
  EXPECT_GT(offered->OwnState().EarlyA[0].Length, length);
}

// The element named `name` anywhere below `node`, depth first.
ZXMLNode* FindElement(ZXMLNode& node, const char* name) {
  // Tests a child before going down into it, so the first match in document order is returned. The
  // start node itself is not tested, and null means no match. The pointer leads into the tree,
  // which must outlive it.
  for (ZXMLNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
    if (ZXMLNode::SameName(child->GetName(), ZString(name))) return child;
    if (ZXMLNode* found = FindElement(*child, name)) return found;
  }
  return nullptr;
}

TEST(ZReverb, AnEqualizerBandThatFailsToLoadLeavesThePluginAsItWas) {
  PendingEvents pending;
  Rig rig(1, 1);
  ZEqualizerBandList& bands = rig->Equalizer.Bands();
  ASSERT_EQ(bands.Count(), 3);
  bands[0].Gain = 4.0;
  bands[1].Gain = -2.0;
  rig->Equalizer.CopyBandPointsToWorking();
  Rig::Set(rig->Size, 0.3);
  // Read back from the parameter, so the later comparison uses what it really holds and not what
  // was asked for.
  const double size = rig->Size.Value().Get();
  ZXMLStoreTree before(ZString("PluginSettings"));
  ASSERT_TRUE(rig->StoreLock(before));

  // Another plug-in's state, different everywhere, whose second band is broken: a
  // harmonic switch without its "value".
  Rig other(1, 1);
  other->Equalizer.Bands()[0].Gain = 9.0;
  other->Equalizer.Bands()[2].Gain = 7.0;
  Rig::Set(other->Size, 0.8);
  ZXMLStoreTree broken(ZString("PluginSettings"));
  ASSERT_TRUE(other->StoreLock(broken));
  ZXMLNode* graph = FindElement(broken.root, "Graph");
  ASSERT_NE(graph, nullptr);
  // The bands are the children of "Graph" in order, so the next sibling of the first child is band
  // two. The break comes after a valid first band, when part of the state has already been read.
  ZXMLNode* second = graph->GetFirstChild() ? graph->GetFirstChild()->GetNext() : nullptr;
  ASSERT_NE(second, nullptr);
  second->GetOrAddSubItem(ZString("Harmonics"))->GetOrAddSubItem(ZString("Item3"));

  // Given a context with an element, StoreLock loads instead of saving, and false reports the
  // failed load.
  EXPECT_FALSE(rig->StoreLock(ZXMLStoreContext{0, &broken.root}));
  EXPECT_EQ(bands[0].Gain, 4.0);
  EXPECT_EQ(bands[1].Gain, -2.0);
  // This band was never edited here: -3 is its default, and the other state's 7 must not have
  // replaced it.
  EXPECT_EQ(bands[2].Gain, -3.0);
  EXPECT_EQ(rig->Size.Value().Get(), size);
  ZXMLStoreTree after(ZString("PluginSettings"));
  ASSERT_TRUE(rig->StoreLock(after));
  ASSERT_NE(FindElement(after.root, "Graph"), nullptr);
  // Comparing the saved text covers every stored field of the bands, beyond the gains checked
  // above.
  EXPECT_EQ(TreeText(*FindElement(after.root, "Graph")), TreeText(*FindElement(before.root, "Graph")));
}

TEST(ZReverb, TheEqualizerHasThreeBandsWithAutomationRowsAndKeepsStoredPoints) {
  PendingEvents pending;
  Rig rig(1, 1);
  ZReverbEqualizer& eq = rig->Equalizer;
  ASSERT_EQ(eq.BandCount, 3);
  ASSERT_EQ(eq.Bands().Count(), 3);
  EXPECT_EQ(eq.Bands()[0].Type, ZBiquadFilter::kLowShelf);
  EXPECT_EQ(eq.Bands()[2].Type, ZBiquadFilter::kHighShelf);
  for (int32_t band = 0; band < 3; ++band) {
    EXPECT_FALSE(eq.Bands()[band].Enabled) << band;
    // Every row's members are in the module's table, bound to their band.
    ZEqualizerBandParameters& row = eq.BandParameters.Row(band);
    for (int32_t m = 0; m < ZEqualizerBandParameters::kMembers; ++m)
      EXPECT_GE(rig->GetParameterIndexOf(row.Member(m)), 0) << band << " " << m;
    // One past the last member must not be found, so the member count and the table end at the
    // same place.
    EXPECT_EQ(rig->GetParameterIndexOf(row.Member(ZEqualizerBandParameters::kMembers)), -1) << band;
  }
  const int32_t gain2 = rig->GetParameterIndexOf(&eq.BandParameters.Row(1).Gain);
  // Rows count from 0 and names from 1, so row 1 is shown as "EQ 2".
  EXPECT_EQ(Utf8Of(rig->GetParameterName(gain2)), "EQ 2 - Gain");
  // A modulation-offered reverb has no equaliser section.
  Rig offered(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  EXPECT_EQ(offered->Equalizer.BandCount, 0);

  // A state's bands survive a load and the next save.
  eq.Bands()[1].Enabled = true;
  eq.Bands()[1].Gain = 5.5;
  eq.Bands()[2].Frequency = 3.5;
  eq.CopyBandPointsToWorking();
  ZXMLStoreTree saved(ZString("PluginSettings"));
  ASSERT_TRUE(rig->StoreLock(saved));
  ASSERT_NE(FindElement(saved.root, "Graph"), nullptr);
  Rig fresh(1, 1);
  ASSERT_TRUE(fresh->StoreLock(ZXMLStoreContext{0, &saved.root}));
  EXPECT_TRUE(fresh->Equalizer.Bands()[1].Enabled);
  EXPECT_EQ(fresh->Equalizer.Bands()[1].Gain, 5.5);
  EXPECT_EQ(fresh->Equalizer.Bands()[2].Frequency, 3.5);
  ZXMLStoreTree again(ZString("PluginSettings"));
  ASSERT_TRUE(fresh->StoreLock(again));
  // Saving the loaded state again must give the same text, which exposes a field lost on the way
  // in as well as one lost on the way out.
  EXPECT_EQ(TreeText(*FindElement(again.root, "Graph")), TreeText(*FindElement(saved.root, "Graph")));
}

TEST(ZReverb, TheDefaultBandsDesignNoStageAndAnEnabledBandIsHeard) {
  PendingEvents pending;
  // Every default band is off, so the equaliser designs nothing and passes the signal as
  // before it had bands.
  Rig standard(1, 1);
  FillNoise(standard);
  standard.Run(512);
  EXPECT_EQ(standard->Equalizer.StagesInUse, 0);
  EXPECT_FALSE(standard->Equalizer.HighPassActive);
  EXPECT_FALSE(standard->Equalizer.LowPassActive);
  EXPECT_EQ(standard->Equalizer.Changed, 0);

  Rig boosted(1, 1);
  boosted->Equalizer.Bands()[1].Enabled = true;
  boosted->Equalizer.Bands()[1].Gain = 12.0;
  boosted->Equalizer.CopyBandPointsToWorking();
  // The band was edited directly, so the flag that asks for a new design is raised by hand. The
  // default rig above shows it at 0 after a block.
  boosted->Equalizer.Changed = 1;
  FillNoise(boosted);
  double difference = 0.0;
  for (int32_t block = 0; block < 20; ++block) {
    boosted.Run(512);
    standard.Run(512);
    for (int32_t i = 0; i < 512; ++i)
      difference = std::max(difference, std::fabs(double(boosted.Out(0, 0)[i]) - standard.Out(0, 0)[i]));
  }
  EXPECT_EQ(boosted->Equalizer.StagesInUse, 1);
  EXPECT_GT(difference, 1e-3);

  // Host automation of a band's row reaches the design at the next block.
  ZEqualizerBandParameters& row = standard->Equalizer.BandParameters.Row(0);
  // Here nothing raises Changed by hand: the value set through the parameter row has to trigger
  // the design itself. A normalised gain of 0.75 arrives as 12.
  row.Enable.SetValueNormalized(1.0);
  row.Gain.SetNormalized(0.75);
  standard.Run(512);
  EXPECT_EQ(standard->Equalizer.StagesInUse, 1);
  EXPECT_EQ(standard->Equalizer.Bands()[0].ProcessingGain, 12.0);
}

} // namespace
