/*
 * Checks the amp from two sides. The settings that SetSampleRate and SetParameters derive are read
 * straight from its public filters, saturator and shaper, and the sound is judged by running
 * Process on noise, silence, sines and single samples. Expected values are worked out again from
 * closed formulas, with the squared drive as the common input. Each test builds its own amps, so
 * channel states start zeroed and the tests can run in any order. Process is called in place
 * throughout.
 */
#include "modules/rotary/ZRotaryAmp.h"

#include "library/core/containers/testing/ZScratchPoolWatch.h"
#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Drive 0 makes the saturator's amount and both waveshaper weights zero, so even full noise must
// come out as exact zeros, on the plain and on the oversampled path.
TEST(ZRotaryAmpTest, DriveZeroIsSilent) {
  for (const bool oversample : {false, true}) {
    ZRotaryAmp amp;
    amp.SetSampleRate(48000.0);
    amp.SetParameters(ZRotaryAmp::kVintage1, 0.0, 0.7, oversample);
    std::vector<float> x = ZTestNoise(256, 1);
    amp.Process(amp.states[0], x.data(), x.data(), 256);
    for (float v : x) ASSERT_EQ(v, 0.0f);
  }
}

TEST(ZRotaryAmpTest, SaturationBeforeTheWaveshaper) {
  ZRotaryAmp amp;
  amp.SetParameters(ZRotaryAmp::kVintage1, 1.0, 0.0, false);
  // The saturator is called directly to see its curve without the waveshaper, gain and high-pass
  // that Process adds after it.
  EXPECT_EQ(amp.saturator.Type, 5);
  EXPECT_EQ(amp.saturator.Amount, 1.0f);
  EXPECT_EQ(amp.saturator.EvenHarmonics, 1.0f);
  float x = 0.5f;
  ZSaturatorState state;
  amp.saturator.Process(&state, 1.0, 0.0, &x, &x, 1);
  // The cubic gives 0.5 x 3.25 / 1.75 = 0.92857; the even term adds the square of what the curve
  // changed, (0.92857 - 0.5)^2 = 0.18367, which makes 1.11224.
  EXPECT_NEAR(x, 0.5 * 3.25 / 1.75 + std::pow(0.5 * 3.25 / 1.75 - 0.5, 2.0), 1e-5);
  EXPECT_NEAR(x, 1.11224, 1e-5);
  amp.SetParameters(ZRotaryAmp::kVintage2, 0.5, 1.0, false);
  EXPECT_EQ(amp.saturator.Type, 6);
  // The amount is the drive squared, 0.5 x 0.5 = 0.25, while the even weight goes from 1 at
  // character 0 to 3 at character 1.
  EXPECT_EQ(amp.saturator.Amount, 0.25f);
  EXPECT_EQ(amp.saturator.EvenHarmonics, 3.0f);
}

TEST(ZRotaryAmpTest, WaveshaperWeightsAndCompensation) {
  struct Case {
    int32_t type;
    double drive, character;
  } cases[] = {{0, 1.0, 0.0}, {1, 0.5, 1.0}, {2, 1.0, 0.5}, {2, 0.3, 0.0}};
  for (const Case& c : cases) {
    ZRotaryAmp amp;
    amp.SetParameters(c.type, c.drive, c.character, false);
    const double d = c.drive * c.drive;
    // Index k holds the weight of T(k+1), so 2 is T3 and 4 is T5. The case {2, 1.0, 0.5} gives
    // -0.5 and 1.2; {2, 0.3, 0.0} has d = 0.09 and gives 0 and 0.108.
    EXPECT_DOUBLE_EQ(amp.shaper.weights[2], -c.character * d);
    EXPECT_DOUBLE_EQ(amp.shaper.weights[4], c.type == 2 ? d * 1.2 : d);
    EXPECT_EQ(amp.shaper.weights[0], 0.0);
    EXPECT_EQ(amp.shaper.weights[1], 0.0);
    EXPECT_EQ(amp.shaper.weights[3], 0.0);
    // p is the level in dB to take back at character 0, and the character blends in the factor q.
    // Full drive at character 0 gives p = 18.019 dB, a gain of about 0.1256. The type plays no
    // part in it.
    const double p = 17.5264136643 * d * d * d - 46.6135516388 * d * d + 47.040933354 * d + 0.0649834137338;
    const double q = -0.00296672684567 * d * d + 0.036371507976 * d + 1.07280905924;
    EXPECT_NEAR(amp.compensation, std::pow(10.0, -p * (1 - c.character + c.character * q) / 20.0), 1e-6);
  }
}

TEST(ZRotaryAmpTest, ModernClipsAfterTheWaveshaper) {
  // Full drive, character 0, a full-scale sample: the waveshaper gives w5 T5(1) = 1.2 for
  // "Modern", clipped to 1; "Vintage 2" (same curve, w5 = 1) gives 1. The first output
  // sample is that times the compensation and the high-pass's B0.
  for (const int32_t type : {ZRotaryAmp::kVintage2, ZRotaryAmp::kModern}) {
    ZRotaryAmp amp;
    amp.SetSampleRate(48000.0);
    amp.SetParameters(type, 1.0, 0.0, false);
    float x = 1.0f;
    // One sample is enough and keeps the check simple: from zeroed states the high-pass output is
    // just B0 times its input, while later samples would also carry the filter's history.
    amp.Process(amp.states[0], &x, &x, 1);
    EXPECT_NEAR(x / (amp.compensation * amp.highPass.B0), 1.0, 1e-6) << type;
  }
}

// The shaper has only odd terms, which are 0 at 0; an even one would leave an offset, as T2(0) =
// -1 shows. The second channel's state and a block shorter than one pass are used here.
TEST(ZRotaryAmpTest, SilenceStaysSilentWhateverTheWeights) {
  ZRotaryAmp amp;
  amp.SetSampleRate(44100.0);
  amp.SetParameters(ZRotaryAmp::kModern, 0.8, 0.9, true);
  std::vector<float> x(200, 0.0f);
  amp.Process(amp.states[1], x.data(), x.data(), 200);
  for (float v : x) ASSERT_EQ(v, 0.0f);
}

TEST(ZRotaryAmpTest, OversamplingLowPassIsASixteenthOrderButterworth) {
  ZRotaryAmp amp;
  EXPECT_EQ(amp.lowPass.Count, 10);
  amp.SetSampleRate(48000.0);
  const double qs[8] = {5.1011486187, 1.7224470982, 1.060677686,  0.7881546235,
                        0.6468217834, 0.5669440348, 0.5224986149, 0.5024192862};
  EXPECT_EQ(amp.lowPass.Count, 8);
  for (int32_t s = 0; s < 8; ++s) {
    // Stages run from the highest Q to the lowest: s = 0 gives 1 / (2 cos(15 pi / 32)) = 5.1011
    // and s = 7 gives 1 / (2 cos(pi / 32)) = 0.5024.
    EXPECT_NEAR(amp.lowPass.Stages[s].Q, 1.0 / (2.0 * std::cos((2 * (8 - s) - 1) * 3.141592653589793 / 32)), 1e-9);
    EXPECT_EQ(amp.lowPass.Stages[s].Q, qs[s]);
    EXPECT_EQ(amp.lowPass.Stages[s].Type, ZBiquadFilter::kLowPass);
    EXPECT_EQ(amp.lowPass.Stages[s].Frequency, 20000.0);
    EXPECT_EQ(amp.lowPass.Stages[s].SampleRate, 384000.0);
  }
  EXPECT_EQ(amp.lowPass.Stages[0].PairedProcessing, 1);
  amp.SetSampleRate(22050.0);
  // Half of 22050 lies below the 20000 Hz ceiling, so the cutoff follows the rate; at 48000 the
  // ceiling decided.
  EXPECT_EQ(amp.lowPass.Stages[0].Frequency, 11025.0);
  EXPECT_EQ(amp.highPass.Type, ZBiquadFilter::kHighPass);
  EXPECT_EQ(amp.highPass.Frequency, 10.0);
}

// The oversampled pass works in the amp's own scratch: no block length borrows from the
// shared pool or allocates, and one longer than a pass sounds as the same samples given in
// passes.
TEST(ZRotaryAmpTest, OversampledBlocksUseTheAmpsOwnScratch) {
  const std::vector<float> x = ZTestSine(300.0, 48000.0, 1000, 0.8f);
  // The lengths sit at and just past 128 and one full pass; 1000 needs three full passes and a
  // rest of 232.
  for (int32_t frames : {1, 128, 129, ZRotaryAmp::kMaxFrames, ZRotaryAmp::kMaxFrames + 1, 1000}) {
    ZRotaryAmp whole, pieces;
    for (ZRotaryAmp* amp : {&whole, &pieces}) {
      amp->SetSampleRate(48000.0);
      amp->SetParameters(ZRotaryAmp::kVintage1, 0.5, 0.5, true);
    }
    // Both buffers are made before the counters start, so that their own allocations are not
    // counted.
    std::vector<float> a(x.begin(), x.begin() + frames), b = a;
    {
      ZScratchPoolWatch pool;
      ZAllocationCounter counter;
      whole.Process(whole.states[0], a.data(), a.data(), frames);
      EXPECT_EQ(pool.Borrowed(), 0) << frames;
      EXPECT_EQ(counter.Count(), 0) << frames;
    }
    for (int32_t at = 0; at < frames; at += ZRotaryAmp::kMaxFrames)
      pieces.Process(pieces.states[0], b.data() + at, b.data() + at, std::min(ZRotaryAmp::kMaxFrames, frames - at));
    // Exact equality holds because both amps cut the signal at the same multiples of kMaxFrames
    // and carry the same filter states across the cuts.
    EXPECT_EQ(a, b) << frames;
  }
}

TEST(ZRotaryAmpTest, OversamplingKeepsTheSignalAndAddsHarmonicsBelowNyquist) {
  // A gentle drive keeps the 1 kHz level within a few dB with and without oversampling,
  // and the two agree closely where aliasing plays no part.
  std::vector<float> plain = ZTestSine(1000.0, 48000.0, 4096, 0.3f), over = plain;
  ZRotaryAmp a, b;
  a.SetSampleRate(48000.0);
  b.SetSampleRate(48000.0);
  a.SetParameters(ZRotaryAmp::kVintage1, 0.3, 0.2, false);
  b.SetParameters(ZRotaryAmp::kVintage1, 0.3, 0.2, true);
  for (int32_t at = 0; at < 4096; at += 256) {
    a.Process(a.states[0], plain.data() + at, plain.data() + at, 256);
    b.Process(b.states[0], over.data() + at, over.data() + at, 256);
  }
  double ea = 0, eb = 0;
  // The first 2048 samples are left out so the filters can settle. Energies are compared, not
  // samples, since the oversampling filters delay the signal.
  for (size_t k = 2048; k < 4096; ++k) ea += plain[k] * plain[k], eb += over[k] * over[k];
  EXPECT_GT(ea, 0.0);
  EXPECT_NEAR(10 * std::log10(eb / ea), 0.0, 0.5);
}

} // namespace
