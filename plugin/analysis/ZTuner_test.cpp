// The tuners of a tuner display: note names and deviations, analysis sizes, the
// polytuner's string matching on a synthetic chord, and the stored settings.
#include "plugin/analysis/ZTuner.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/analysis/ZPolyTuner.h"
#include "plugin/analysis/ZTunerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Narrows each character to char, which is enough for the ASCII note names and attribute values
// compared here.
std::string Text(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s[i]);
  return out;
}

// Deviations are in semitones from the nearest note, 12 * log2(hz / note frequency). 445 Hz
// against A4 = 440 gives 12 * log2(445 / 440) = 0.196; 440 Hz with a base of 432 is still A4 but
// 0.318 sharp.
TEST(ZTuner, NotesAndDeviationsFollowTheBaseFrequency) {
  const struct {
    double hz, base;
    const char* name;
    double deviation;
  } cases[] = {{440.0, 440.0, "A4", 0.0},        {261.63, 440.0, "C4", 0.0},    {445.0, 440.0, "A4", 0.196},
               {440.0, 432.0, "A4", 0.318},      {27.5, 440.0, "A0", 0.0},      {466.16, 440.0, "A#4", 0.0},
               {16.35, 440.0, "C0", 0.0},        {8.1758, 440.0, "C-1", 0.0}};
  for (const auto& c : cases) {
    ZTunerSettings settings;
    settings.BaseFrequency = c.base;
    ZTuner tuner(&settings);
    // Set directly, with no audio fed, so that only the naming and the deviation are under test.
    tuner.Core.DetectedFrequency = c.hz;
    // The start value of 9.0 lies outside every expected range, so a deviation GetNote failed to
    // write cannot pass.
    double hz = 0.0, deviation = 9.0;
    ZString name;
    ASSERT_TRUE(tuner.GetNote(&hz, &deviation, &name)) << c.hz;
    EXPECT_EQ(hz, c.hz);
    EXPECT_EQ(Text(name), c.name) << c.hz;
    EXPECT_NEAR(deviation, c.deviation, 2e-3) << c.hz;
  }
  // With nothing detected GetNote returns false and still hands out the raw frequency, but the
  // deviation and the name stay as the caller had them. The tuner also has to work without
  // settings.
  ZTuner silent(nullptr);
  silent.Core.DetectedFrequency = -1.0;
  double hz = 1.0, deviation = 0.25;
  ZString name("keep");
  EXPECT_FALSE(silent.GetNote(&hz, &deviation, &name));
  EXPECT_EQ(hz, -1.0);
  EXPECT_EQ(deviation, 0.25);
  EXPECT_EQ(Text(name), "keep");
}

// High accuracy shortens the tuner's frame and leaves the polytuner's alone. Doubling the rate
// doubles the sizes, so a frame spans the same time: 16384 samples at 48000 and 32768 at 96000 are
// both about 341 ms.
TEST(ZTuner, AnalysisSizesFollowTheRateAndAccuracy) {
  const struct {
    double rate;
    bool highAccuracy;
    int32_t tuner, poly;
  } cases[] = {{48000, true, 4096, 16384}, {48000, false, 16384, 16384}, {96000, true, 8192, 32768},
               {96000, false, 32768, 32768}, {44100, false, 16384, 16384}, {44100, true, 4096, 16384}};
  for (const auto& c : cases) {
    ZTunerSettings settings;
    settings.HighAccuracy = c.highAccuracy;
    ZTuner tuner(&settings);
    ZPolyTuner poly(&settings);
    tuner.SetSampleRate(c.rate);
    poly.SetSampleRate(c.rate);
    EXPECT_EQ(tuner.FrameSize, c.tuner) << c.rate << " " << c.highAccuracy;
    EXPECT_EQ(tuner.Core.FrameSize, c.tuner);
    EXPECT_EQ(poly.FrameSize, c.poly) << c.rate;
  }
  // The nearer of P and P / 2; a tie goes to P / 2.
  const struct {
    double wanted;
    int32_t size;
  } rounding[] = {{12288, 8192}, {12289, 16384}, {15053, 16384}, {2, 2}, {3, 2}, {5, 4}, {6, 4}, {7, 8}, {0, 0}};
  // 12288 lies halfway between 8192 and 16384 and goes down, while 12289 goes up. In the same way
  // 3 gives 2 and 6 gives 4, but 7 is nearer to 8.
  for (const auto& r : rounding) EXPECT_EQ(ZTuner::RoundAnalysisSize(r.wanted), r.size) << r.wanted;
  ZTuner tuner(nullptr);
  // A rate too low for any analysis leaves a frame size of 0.
  tuner.SetSampleRate(0.5);
  EXPECT_EQ(tuner.FrameSize, 0);
}

TEST(ZTuner, DetectsAFedSine) {
  ZTunerSettings settings;
  ZTuner tuner(&settings);
  std::vector<float> sine(48000);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(0.5 * std::sin(2.0 * M_PI * 220.0 * double(i) / 48000.0));
  tuner.Feed(sine.data(), 4096);  // before the first rate: not analysed
  tuner.SetSampleRate(48000.0);
  // Made after SetSampleRate, so that only allocations during Feed count; the audio path must make
  // none.
  ZAllocationCounter counter;
  // 500 does not divide the frame size, so frames fill up in the middle of a block. The 48000
  // samples are exactly 96 blocks, so the last read ends at the end of the vector.
  for (size_t done = 0; done < sine.size(); done += 500) tuner.Feed(sine.data() + done, 500);
  EXPECT_EQ(counter.Count(), 0);
  double hz = 0.0, deviation = 1.0;
  ZString name;
  ASSERT_TRUE(tuner.GetNote(&hz, &deviation, &name));
  EXPECT_EQ(Text(name), "A3");
  EXPECT_NEAR(deviation, 0.0, 0.02);
}

// E2 A2 D3 G3 B3 E4 with four harmonics each; D3 sharp by `cents`.
std::vector<float> Chord(int32_t count, double cents, double level) {
  const int32_t notes[6] = {40, 45, 50, 55, 59, 64};
  std::vector<float> s(static_cast<size_t>(count), 0.0f);
  for (int32_t string = 0; string < 6; ++string) {
    // Note 69 is A4 at 440 Hz, so note 40 becomes 440 * 2^(-29 / 12) = 82.407 Hz.
    double f = 440.0 * std::exp2((notes[string] - 69) / 12.0);
    if (notes[string] == 50) f *= std::exp2(cents / 1200.0);
    // Harmonic k has the amplitude level / k. With six strings at level 0.05 the sum stays below 6
    // * 0.05 * (1 + 1/2 + 1/3 + 1/4) = 0.625. The phase offset string + k keeps the partials from
    // all starting at zero together.
    for (int32_t k = 1; k <= 4; ++k)
      for (int32_t i = 0; i < count; ++i)
        s[size_t(i)] += float(level / k * std::sin(2.0 * M_PI * k * f * i / 48000.0 + string + k));
  }
  return s;
}

TEST(ZPolyTuner, FindsEveryStringOfAChordAndItsDeviation) {
  ZTunerSettings settings;
  ZPolyTuner poly(&settings);
  // By default strings 1 to 6 carry the notes of Chord; 0 and 7 have no note, which shows as a
  // target of -1.
  const double expected[8] = {-1.0, 82.4069, 110.0, 146.832, 195.998, 246.942, 329.628, -1.0};
  for (int32_t s = 0; s < 8; ++s) EXPECT_NEAR(poly.Targets[s], expected[s], 1e-3) << s;
  poly.SetSampleRate(48000.0);
  ASSERT_EQ(poly.FrameSize, 16384);
  // The first frame primes the phases; the second and third measure and agree.
  const std::vector<float> chord = Chord(16384 + 2 * 2048, 20.0, 0.05);
  ZAllocationCounter counter;
  // 64 blocks of 256 fill the first frame of 16384, and each further 8 blocks (2048 samples)
  // complete another one.
  for (size_t done = 0; done < chord.size(); done += 256) poly.Process(chord.data() + done, 256);
  EXPECT_EQ(counter.Count(), 0);
  for (int32_t s = 1; s <= 6; ++s) {
    EXPECT_TRUE(poly.Detected[s]) << s;
    // 20 cents are 0.2 of a semitone. Only string 3, the D3, was detuned.
    EXPECT_NEAR(poly.Deviation[s], s == 3 ? 0.2 : 0.0, s == 3 ? 0.02 : 0.01) << s;
  }
  EXPECT_FALSE(poly.Detected[0] || poly.Detected[7]);

  // A frame whose largest peak stays below the silence level clears every string.
  poly.Reset();
  const std::vector<float> faint = Chord(16384, 0.0, 1e-7);
  poly.Process(faint.data(), 16384);
  for (int32_t s = 0; s < 8; ++s) EXPECT_FALSE(poly.Detected[s]) << s;
}

TEST(ZPolyTuner, AJumpOfATenthOfASemitoneKeepsTheShownDeviation) {
  ZTunerSettings settings;
  ZPolyTuner poly(&settings);
  poly.SetSampleRate(48000.0);
  const std::vector<float> chord = Chord(16384 + 4 * 2048, 20.0, 0.05);
  // Takes in three of the five frames the chord holds; the other two are fed one at a time below.
  poly.Process(chord.data(), 16384 + 2 * 2048);
  ASSERT_TRUE(poly.Detected[3]);
  ASSERT_NEAR(poly.Deviation[3], 0.2, 0.02);
  // As if the last frame had read 0.35: the next one (0.2) differs by more than 0.1.
  poly.Previous[3] = 0.35;
  // Previous is the last frame's reading and Deviation the value shown. Both are set, so that the
  // next frame meets a consistent earlier state.
  poly.Deviation[3] = 0.35;
  // Goes on exactly where the last call stopped, so the signal has no break between frames.
  poly.Process(chord.data() + 16384 + 2 * 2048, 2048);
  // The shown value must be untouched, hence the exact comparison, while Previous already takes
  // the new reading. That lets the following frame agree with it and be shown.
  EXPECT_DOUBLE_EQ(poly.Deviation[3], 0.35);
  EXPECT_NEAR(poly.Previous[3], 0.2, 0.02);
  // Two frames that agree show their value.
  poly.Process(chord.data() + 16384 + 3 * 2048, 2048);
  EXPECT_NEAR(poly.Deviation[3], 0.2, 0.02);
}

std::string Attribute(ZXMLNode& node, const char* key) {
  if (!node.HasAttribute(ZHashedString(key))) return "<none>";
  return Text(node.GetCachedAttribute().ToString());
}

// Stores the value as text, so loading has to parse it into a number or a mode.
void Set(ZXMLNode& node, const char* key, const char* value) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(value)));
}

// Saving leaves out values equal to what a missing key loads as, except the mode, which is written
// even at its default. High accuracy is on in a new object but loads as off when missing, so it
// has to be stored when on.
TEST(ZTunerSettings, DefaultsSaveTheModeAndLoadingMissingKeysGivesDefaults) {
  ZTunerSettings fresh;
  ZXMLNode node(ZString("TunerSettings"));
  fresh.Store({ZXMLStoreContext::kSave, &node});
  EXPECT_EQ(node.GetAttributeCount(), 2);  // a new block has high accuracy on
  EXPECT_EQ(Attribute(node, "PitchDetectionMode"), "Robust");
  EXPECT_EQ(Attribute(node, "HighAccuracy"), "1");

  ZTunerSettings loaded;
  // Changed before loading, to show that a missing key resets the field and does not keep its old
  // value.
  loaded.Note[2] = 3;
  loaded.TunerEnabled = false;
  ZXMLNode empty(ZString("TunerSettings"));
  loaded.Store({0, &empty});
  EXPECT_FALSE(loaded.HighAccuracy);
  EXPECT_EQ(loaded.Note[2], 45);
  EXPECT_TRUE(loaded.TunerEnabled);
  ZXMLNode again(ZString("TunerSettings"));
  loaded.Store({ZXMLStoreContext::kSave, &again});
  EXPECT_EQ(again.GetAttributeCount(), 1);
  EXPECT_EQ(Attribute(again, "PitchDetectionMode"), "Robust");

  loaded.Note[7] = 71;
  loaded.PolyTunerEnabled = false;
  loaded.PitchDetectionMode = ZTunerSettings::kLoudestFrequency;
  loaded.BaseFrequency = 442.0;
  ZXMLNode changed(ZString("TunerSettings"));
  loaded.Store({ZXMLStoreContext::kSave, &changed});
  EXPECT_EQ(Attribute(changed, "Note7"), "71");
  EXPECT_EQ(Attribute(changed, "PolyTunerEnabled"), "0");
  EXPECT_EQ(Attribute(changed, "PitchDetectionMode"), "Loudest frequency");
  ZTunerSettings back;
  back.Store({0, &changed});
  EXPECT_EQ(back.Note[7], 71);
  EXPECT_FALSE(back.PolyTunerEnabled);
  EXPECT_EQ(back.PitchDetectionMode, ZTunerSettings::kLoudestFrequency);
  EXPECT_DOUBLE_EQ(back.BaseFrequency, 442.0);
}

// Each case sets either field or count, pointing to the member to read; the other one is null.
// Counts are clamped to 1 to 16. A base frequency that is zero, negative or infinite falls back to
// 440, while a positive finite one is clamped to 400 to 480: 1e-320 gives 400 and 5000 gives 480.
TEST(ZTunerSettings, StoredValuesAreKeptInsideWhatTheAnalysisTakes) {
  const struct {
    const char* key;
    const char* value;
    double ZTunerSettings::*field;
    int32_t ZTunerSettings::*count;
    double expected;
  } cases[] = {
      {"PitchDetectionMode", "spectrum", nullptr, &ZTunerSettings::PitchDetectionMode, 1},
      {"PitchDetectionMode", "Autocorrelation", nullptr, &ZTunerSettings::PitchDetectionMode, 0},
      {"HarmonicCount", "100000", nullptr, &ZTunerSettings::HarmonicCount, 16},
      {"HarmonicCount", "0", nullptr, &ZTunerSettings::HarmonicCount, 1},
      {"HarmonicCount", "7", nullptr, &ZTunerSettings::HarmonicCount, 7},
      {"BaseFrequency", "0", &ZTunerSettings::BaseFrequency, nullptr, 440.0},
      {"BaseFrequency", "-3", &ZTunerSettings::BaseFrequency, nullptr, 440.0},
      {"BaseFrequency", "inf", &ZTunerSettings::BaseFrequency, nullptr, 440.0},
      {"BaseFrequency", "415.3", &ZTunerSettings::BaseFrequency, nullptr, 415.3},
      {"BaseFrequency", "1e-320", &ZTunerSettings::BaseFrequency, nullptr, 400.0},
      {"BaseFrequency", "5000", &ZTunerSettings::BaseFrequency, nullptr, 480.0},
      {"MaxHarmonicDeviation", "nan", &ZTunerSettings::MaxHarmonicDeviation, nullptr, 0.05},
  };
  for (const auto& c : cases) {
    ZTunerSettings s;
    ZXMLNode node(ZString("TunerSettings"));
    Set(node, c.key, c.value);
    s.Store({0, &node});
    const double got = c.field ? s.*c.field : double(s.*c.count);
    EXPECT_DOUBLE_EQ(got, c.expected) << c.key << "=" << c.value;
  }
  ZTunerSettings s;
  ZXMLNode node(ZString("TunerSettings"));
  // Notes are clamped to -1 to 127, so 500 becomes 127 and -40 becomes -1.
  Set(node, "Note0", "500");
  Set(node, "Note1", "-40");
  s.Store({0, &node});
  EXPECT_EQ(s.Note[0], 127);
  EXPECT_EQ(s.Note[1], -1);
}

} // namespace
