/*
 * Checks the modulation a ZParameterModulation makes from sources, slots, curves and drift, by
 * asking for the same sum in two ways: one value at a time through GetModulation and whole blocks
 * through FillModulation. A small table gives each source a value and a slope, and the slope
 * decides whether the source is constant or has to be rendered. The voice is prepared, given a new
 * pass and has its sources marked as run before a block reads from it, and it carries the drift
 * state from pass to pass. Other tests move positions with the Apply calls, hold a curve's lock
 * from a second thread and count allocations.
 */
#include "library/core/sync/ZCriticalSection.h"
#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"
#include "library/modulation/ZPointArray.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sources whose output at sample position p is value + slope * p; a source with a slope
// of 0 says it is constant over every block.
struct Sources : ZModulationSourceList {
  struct Source {
    double value = 0.0;
    double slope = 0.0;
    bool active = true;
  };
  // Four sources match the default count of Voice; a test that resizes this vector has to pass the
  // new count to the voice as well.
  std::vector<Source> sources = std::vector<Source>(4);
  bool driftAllowed = true, driftSuppressed = false;
  double driftScale = 0.5, driftRate = 0.0, sampleRate = 48000.0;
  mutable int32_t renders = 0;

  int32_t GetSourceCount() const override { return int32_t(sources.size()); }
  ZString GetSourceName(int32_t) const override { return ZString(); }
  bool IsSourceActive(int32_t i) const override { return sources[size_t(i)].active; }
  bool IsDriftAllowed() const override { return driftAllowed; }
  bool IsDriftSuppressed() const override { return driftSuppressed; }
  double GetDriftScale() const override { return driftScale; }
  double GetDriftRate() const override { return driftRate; }
  double GetSampleRate() const override { return sampleRate; }
  // The comparison with 0 is exact, so even a slope of 1e-30 sends a source down the rendered
  // path.
  bool IsConstantOverBlock(int32_t i, ZModulationVoice&, void*, int32_t) const override {
    return sources[size_t(i)].slope == 0.0;
  }
  double GetValue(int32_t i, ZModulationVoice&, void*, const ZParameterBase*, int32_t position,
                  int32_t) const override {
    return sources[size_t(i)].value + sources[size_t(i)].slope * position;
  }
  // Computes in double from the absolute position and rounds to float at the end, so rendered sums
  // are compared with wider tolerances than those of GetValue.
  void RenderBlock(int32_t i, ZModulationVoice&, void*, const ZParameterBase*, int32_t position, float* out,
                   int32_t length) const override {
    ++renders;
    const Source& s = sources[size_t(i)];
    for (int32_t j = 0; j < length; ++j) out[j] = float(s.value + s.slope * (position + j));
  }
};

// A voice on which every source has run.
struct Voice : ZModulationVoice {
  explicit Voice(int32_t sources = 4) {
    Prepare(sources, 1024, 16);
    Start(sources);
  }
  // Begins the next pass on the same voice. Tests that process several blocks in a row call it
  // before each one; the marks are set after BeginPass so that they belong to the new pass.
  void Start(int32_t sources = 4) {
    BeginPass();
    for (int32_t i = 0; i < sources; ++i) SetSourceRan(i);
  }
};

// One slot reading source 0 with amount 1, Depth 1.
void OneSlot(ZParameterModulation& block, int32_t chain = 1) {
  block.SetSlotCount(1);
  block.SetChainLength(0, chain);
  // Link k of the chain reads source k, so with two links source 0 supplies the running value and
  // source 1 is combined with it.
  for (int32_t k = 0; k < chain; ++k) block.GetSource(0, k).sourceIndex = k;
  block.SetDepth(1.0);
}

// The buffer starts at -7, which no test expects as a sum, and the last sample is returned. A fill
// that writes nothing, or stops early, therefore fails the caller's comparison.
float Filled(const ZParameterModulation& block, ZModulationVoice& voice, int32_t n = 8) {
  std::vector<float> out(size_t(n), -7.0f);
  block.FillModulation(&voice, out.data(), n);
  return out.back();
}

// The sum in both forms, with the sources as constants, as block outputs (a tiny slope
// makes them non-constant without changing their value) and mixed either way.
void ExpectSum(Sources& sources, const ZParameterModulation& block, double expected, const char* what) {
  const char* modes[] = {" (constant)", " (rendered)", " (even ones rendered)", " (odd ones rendered)"};
  for (int32_t mode = 0; mode < 4; ++mode) {
    // Sets the slope of every source, used or not, and leaves it that way on return: after the
    // last mode sources 1 and 3 are still non-constant.
    for (size_t i = 0; i < sources.sources.size(); ++i) {
      const bool rendered = mode == 1 || (mode == 2 && i % 2 == 0) || (mode == 3 && i % 2 == 1);
      sources.sources[i].slope = rendered ? 1e-30 : 0.0;
    }
    // A new voice for each mode, so that nothing the previous mode left in a voice can stand in
    // for this mode's output.
    Voice voice;
    // At position 0 the slope adds nothing, so the scalar form has to give the same value in all
    // four modes.
    EXPECT_NEAR(block.GetModulation(&voice, 0), expected, 1e-12) << what;
    EXPECT_NEAR(Filled(block, voice), expected, 1e-6) << what << modes[mode];
  }
}

TEST(ZParameterModulationSums, OneSlotBipolarWithDepth) {
  Sources sources;
  sources.sources[0].value = 0.25;
  ZParameterModulation block(&sources);
  OneSlot(block);
  block.SetBipolar(0, true);
  // Bipolar maps 0.25 to 2 * 0.25 - 1 = -0.5, and the depth then scales that signed value, so
  // depth -1 turns it into 0.5.
  ExpectSum(sources, block, -0.5, "depth 1");
  block.SetDepth(-1.0);
  ExpectSum(sources, block, 0.5, "depth -1");
  block.SetBipolar(0, false);
  block.GetSource(0, 0).amount = -0.5;
  // Amount and depth multiply: 0.25 * -0.5 * -1 = 0.125.
  ExpectSum(sources, block, 0.125, "unipolar, amount -0.5, depth -1");
  block.GetSource(0, 0).invert = true;
  // The inversion comes before the amount: (1 - 0.25) * -0.5 * -1 = 0.375.
  ExpectSum(sources, block, 0.375, "inverted");
}

TEST(ZParameterModulationSums, ChainedOperations) {
  // Add and Sub scale s by the amount: 0.5 + 0.5 * 0.8 = 0.9 and 0.5 - 0.4 = 0.1. Mul, Max and Min
  // move x towards the full result by the amount: 0.5 + 0.5 * (0.4 - 0.5) = 0.45 for Mul, 0.5 +
  // 0.5 * (0.8 - 0.5) = 0.65 for Max, and Min stays at 0.5. The operation 7 leaves x as it is.
  struct Case {
    int32_t operation;
    double expected;
  };
  // x = 0.5, s = 0.8, amount 0.5.
  const Case cases[] = {{ZModulationSource::kMul, 0.45}, {ZModulationSource::kAdd, 0.9},
                        {ZModulationSource::kSub, 0.1},  {ZModulationSource::kMax, 0.65},
                        {ZModulationSource::kMin, 0.5},  {7, 0.5}};
  for (const Case& c : cases) {
    Sources sources;
    sources.sources[0].value = 0.5;
    sources.sources[1].value = 0.8;
    ZParameterModulation block(&sources);
    OneSlot(block, 2);
    block.GetSource(0, 1).operation = c.operation;
    block.GetSource(0, 1).amount = 0.5;
    ExpectSum(sources, block, c.expected, "operation");
  }
}

TEST(ZParameterModulationSums, SlotsAddAndDisabledSourcesDropOut) {
  Sources sources;
  sources.sources[0].value = 0.2;
  sources.sources[1].value = 0.3;
  sources.sources[2].value = 0.5;
  ZParameterModulation block(&sources);
  block.SetDepth(1.0);
  block.SetSlotCount(2);
  block.SetChainLength(0, 1);
  block.GetSource(0, 0).sourceIndex = 0;
  block.SetChainLength(1, 2);
  block.GetSource(1, 0).sourceIndex = 1;
  block.GetSource(1, 1).sourceIndex = 2;
  block.GetSource(1, 1).operation = ZModulationSource::kAdd;
  // With amount 0 the added link takes part but contributes nothing, so the sum is 0.2 + 0.3.
  block.GetSource(1, 1).amount = 0.0;
  ExpectSum(sources, block, 0.5, "two slots");

  block.GetSource(1, 1).amount = 1.0;  // 0.2 + (0.3 + 0.5)
  ExpectSum(sources, block, 1.0, "chained add");
  sources.sources[2].active = false;  // a disabled chained source is skipped
  ExpectSum(sources, block, 0.5, "chained source off");
  sources.sources[2].active = true;
  sources.sources[1].active = false;  // the slot's first source silences the slot
  // Source 2 is active again and would still add its 0.5 if only the first link dropped out; 0.2
  // shows that the whole slot is silent.
  ExpectSum(sources, block, 0.2, "second slot off");
  sources.sources[0].active = false;
  ExpectSum(sources, block, 0.0, "both off");
  sources.sources[0].active = sources.sources[1].active = true;

  block.GetSource(1, 1).sourceIndex = -1;  // ends the chain in the block form
  // ExpectSum left the odd sources with a tiny slope; this makes all of them constant again.
  for (auto& s : sources.sources) s.slope = 0.0;
  Voice voice;
  // Slot 0 gives 0.2 and slot 1 keeps the 0.3 from before the chain ended.
  EXPECT_NEAR(Filled(block, voice), 0.5, 1e-6);
  // The two forms differ here: the scalar form returns 0 for the whole sum, slot 0's 0.2 included.
  EXPECT_EQ(block.GetModulation(&voice, 0), 0.0);
  block.GetSource(0, 0).sourceIndex = -1;  // a counted slot without a source: nothing
  // Slot 1 still begins with an active source of 0.3, so an exact 0 shows that a counted slot
  // without a source clears the whole sum and not just its own share.
  EXPECT_EQ(Filled(block, voice), 0.0f);
  block.SetEnabled(false);
  EXPECT_EQ(block.GetModulation(&voice, 0), 0.0);
}

TEST(ZParameterModulationSums, RenderedSourcesFollowTheSamplePosition) {
  Sources sources;
  // Sample i has the value i / 4096, so an output value tells which position it was rendered for.
  sources.sources[0].slope = 1.0 / 4096.0;
  ZParameterModulation block(&sources);
  OneSlot(block);
  Voice voice;
  std::vector<float> out(4096);
  block.FillModulation(&voice, out.data(), 4096);  // in four pieces
  // Samples 1023 and 1024 lie on both sides of a piece boundary. A second piece that began again
  // at position 0 would give 0 there instead of 0.25.
  for (int32_t i : {0, 1023, 1024, 3000, 4095}) EXPECT_NEAR(out[size_t(i)], i / 4096.0, 1e-6) << i;
  // A piece of a block starts at the voice's position.
  voice.SetPosition(2048);
  block.FillModulation(&voice, out.data(), 16);
  EXPECT_NEAR(out[0], 0.5, 1e-6);
  // The scalar form takes its position as given and does not add the voice's 2048, which would
  // give 0.75.
  EXPECT_NEAR(block.GetModulation(&voice, 1024), 0.25, 1e-12);
}

TEST(ZParameterModulationSums, CurvesShapeTheSum) {
  Sources sources;
  sources.sources[0].value = 0.25;
  ZParameterModulation block(&sources);
  OneSlot(block);
  ZModulationSource& source = block.GetSource(0, 0);
  // Creates the curve that the next lines edit, so it has to come first; PrepareCurve follows the
  // edit.
  source.CreateTransformation();
  source.curve->SetLine(1.0, 0.0);  // 1 - x
  source.PrepareCurve();
  ExpectSum(sources, block, 0.25, "curve off");
  source.transformationEnabled = true;
  ExpectSum(sources, block, 0.75, "source curve");
  // The output curve receives the finished sum, after the source curve: 0.25 becomes 0.75 and then
  // -0.75. The result is not held to 0 to 1 at this stage.
  block.SetTransformationEnabled(true);
  block.GetTransformation().SetLine(0.0, -1.0);  // -x
  ExpectSum(sources, block, -0.75, "output curve");
}

TEST(ZParameterModulationThreads, ACurveLockedByAnEditorIsLeftOutWithoutWaiting) {
  Sources sources;
  sources.sources[0].value = 0.25;
  ZParameterModulation block(&sources);
  OneSlot(block);
  ZModulationSource& source = block.GetSource(0, 0);
  source.CreateTransformation();
  source.curve->SetLine(1.0, 0.0);  // 1 - x
  source.transformationEnabled = true;
  block.PrepareCurves();
  // A two-way handshake: held tells this thread that the lock is taken, done tells the editor to
  // let go. Both are atomic because each is written by one thread while the other spins on it.
  std::atomic<bool> held{false}, done{false};
  std::thread editor([&] {
    source.lock->Lock(true);
    held = true;
    while (!done) std::this_thread::yield();
    source.lock->Unlock();
  });
  while (!held) std::this_thread::yield();
  Voice voice;
  // If a read waited for the lock the test would hang here, since done is set only after these
  // checks. EXPECT is used because an ASSERT would return from the test with the thread still
  // joinable, and destroying such a std::thread ends the program.
  EXPECT_NEAR(block.GetModulation(&voice, 0), 0.25, 1e-12);
  EXPECT_NEAR(Filled(block, voice), 0.25, 1e-6);
  sources.sources[0].slope = 1e-30;  // the block form
  EXPECT_NEAR(Filled(block, voice), 0.25, 1e-6);
  // Has to come before join, or the editor would spin forever.
  done = true;
  editor.join();
  // The curve is left out only while the lock is held: the same voice, without a new pass, now
  // gives 1 - 0.25.
  EXPECT_NEAR(block.GetModulation(&voice, 0), 0.75, 1e-12);
  EXPECT_NEAR(Filled(block, voice), 0.75, 1e-6);
}

TEST(ZParameterModulationSums, ApplyMovesPositions) {
  struct Case {
    double x, amount;
    bool circular, frequency;
    double expected;
  };
  // In the frequency cases x is a logarithmic scale from 20 Hz at 0 to 20 kHz at 1, a factor of
  // 1000. The amount 0.001 adds 10 Hz to 20 Hz, and ln(30 / 20) / ln(1000) = 0.0587. The amount 1
  // from the bottom gives 10020 Hz, and ln(501) / ln(1000) = 0.89995.
  const Case cases[] = {
      {0.9, 0.3, false, false, 1.0},   {0.9, 0.3, true, false, 0.2},   {0.1, -0.3, false, false, 0.0},
      {0.1, -0.3, true, false, 0.8},   {0.5, 0.0, false, false, 0.5},  {0.0, 0.001, false, true, 0.0587},
      // One unit is 10 kHz: +1 reaches the 20 kHz limit from 10 kHz (x = 0.9) up, -1 the
      // 20 Hz limit below 10020 Hz.
      {0.95, 1.0, false, true, 1.0},   {0.7, -1.0, false, true, 0.0},  {0.0, 1.0, false, true, 0.89995},
      {1.0, -1.0, false, true, 0.89966},  // 20 kHz - 10 kHz
      {-2.5, 0.0, true, false, 0.5},
  };
  for (const Case& c : cases) {
    Sources sources;
    // The source carries the size and the amount below carries the sign, so their product is the
    // case's amount.
    sources.sources[0].value = std::fabs(c.amount);
    ZParameterModulation block(&sources);
    OneSlot(block);
    block.GetSource(0, 0).amount = c.amount < 0.0 ? -1.0 : 1.0;
    // A circular position wraps by its floor even when the sum is 0: -2.5 - (-3) = 0.5. Without it
    // 0.9 + 0.3 stops at 1 instead of wrapping to 0.2.
    block.SetCircular(c.circular);
    block.SetDomain(c.frequency ? ZParameterModulation::kDomainLinearFrequency : ZParameterModulation::kDomainOff);
    const double tolerance = c.frequency ? 5e-5 : 1e-6;
    Voice voice;
    EXPECT_NEAR(block.ApplyToNormalized(c.x, &voice, 0), c.expected, tolerance) << c.x << " " << c.amount;
    // 1500 samples are more than the 1024 the voice was prepared with, so checking the first and
    // last value covers more than one piece.
    std::vector<double> values(1500, c.x);
    block.ApplyToBlock(&voice, values.data(), 1500);
    EXPECT_NEAR(values[0], c.expected, tolerance) << c.x << " " << c.amount;
    EXPECT_NEAR(values[1499], c.expected, tolerance) << c.x << " " << c.amount;
    std::vector<float> floats(1500, float(c.x));
    block.ApplyToFloatBlock(&voice, floats.data(), 1500);
    EXPECT_NEAR(floats[1499], c.expected, 1e-5 + tolerance) << c.x << " " << c.amount;
  }
}

// The values 1.5 and -0.25 lie outside 0 to 1 on purpose: a block that has nothing to apply must
// not even clamp them.
TEST(ZParameterModulationSums, BlocksThatCannotModulateLeaveValues) {
  Sources sources;
  ZParameterModulation block(&sources);
  Voice voice;
  double values[3] = {1.5, -0.25, 0.5};  // an enabled block without slots or drift
  block.ApplyToBlock(&voice, values, 3);
  EXPECT_EQ(values[0], 1.5);
  EXPECT_EQ(values[1], -0.25);

  sources.sources[0].value = 0.25;
  OneSlot(block);
  block.SetEnabled(false);  // a disabled block, even with drift
  block.SetDrift(1.0);
  float floats[2] = {1.5f, 0.5f};
  block.ApplyToFloatBlock(&voice, floats, 2);
  block.ApplyToBlock(&voice, values, 3);
  EXPECT_EQ(floats[0], 1.5f);
  EXPECT_EQ(values[0], 1.5);
  // Enabled again with a working slot, so that the null voice alone is what keeps the values
  // unchanged.
  block.SetEnabled(true);
  block.SetDrift(0.0);
  block.ApplyToBlock(nullptr, values, 3);  // no voice: no modulation
  EXPECT_EQ(values[0], 1.5);
  EXPECT_EQ(block.GetModulation(nullptr, 0), 0.0);
}

TEST(ZParameterModulationSums, NaNNeverLeavesTheUnitRange) {
  struct Case {
    double value, amount, driftScale;
  };
  const Case cases[] = {{kNaN, 1.0, 0.5}, {0.5, kNaN, 0.5}, {0.5, 1.0, kNaN}, {kNaN, kNaN, kNaN}};
  for (const Case& c : cases) {
    for (int32_t mode = 0; mode < 4; ++mode) {
      // The two bits of mode give all combinations: 0 plain, 1 circular, 2 frequency, 3 both.
      const bool circular = (mode & 1) != 0, frequency = (mode & 2) != 0;
      Sources sources;
      sources.sources[0].value = c.value;
      sources.driftScale = c.driftScale;
      ZParameterModulation block(&sources);
      OneSlot(block);
      block.GetSource(0, 0).amount = c.amount;
      // Drift is on only where the drift scale is NaN, so in the first two cases the NaN enters
      // through the source or the amount alone.
      block.SetDrift(std::isnan(c.driftScale) ? 1.0 : 0.0);
      block.SetCircular(circular);
      block.SetDomain(frequency ? ZParameterModulation::kDomainLinearFrequency : ZParameterModulation::kDomainOff);
      Voice voice;
      double values[2] = {0.25, 0.75};
      float floats[2] = {0.25f, 0.75f};
      block.ApplyToBlock(&voice, values, 2);
      block.ApplyToFloatBlock(&voice, floats, 2);
      const double one = block.ApplyToNormalized(0.5, &voice, 0);
      for (double v : {values[0], values[1], double(floats[0]), double(floats[1]), one}) {
        // A NaN fails both comparisons, so this catches it as well as values out of range. Which
        // value inside the range comes out is left open.
        EXPECT_TRUE(v >= 0.0 && v <= 1.0) << v << " value " << c.value << " amount " << c.amount << " mode " << mode;
      }
    }
  }
}

TEST(ZParameterModulationSums, DriftActivity) {
  Sources sources;
  ZParameterModulation block(&sources);
  block.SetDrift(1e-8);
  // A drift of 1e-8 still counts as off and gives an exact 0; 1.1e-8 is already active.
  EXPECT_FALSE(block.IsDriftActive());
  Voice voice;
  EXPECT_EQ(block.GetModulation(&voice, 0), 0.0);
  EXPECT_EQ(Filled(block, voice), 0.0f);
  block.SetDrift(1.1e-8);
  EXPECT_TRUE(block.IsDriftActive());
  block.SetDrift(1.0);
  // White drift in the scalar form: within +-drift * scale, different every call.
  const double a = block.GetModulation(&voice, 0), b = block.GetModulation(&voice, 0);
  EXPECT_NE(a, b);
  // Drift 1 times the scale of 0.5 gives the bound.
  EXPECT_LT(std::fabs(a), 0.5);
  EXPECT_LT(std::fabs(b), 0.5);
  // Drift also applies to a disabled block in the scalar form.
  block.SetEnabled(false);
  EXPECT_NE(block.GetModulation(&voice, 0), 0.0);
}

// The smooth drift written out per sample, as its definition reads.
void ReferenceDrift(ZDriftRecord& r, ZModulationVoice& random, float* out, int32_t n, float amp, double step) {
  // A stored phase may lie at or past 1. It is cut to 1 here, and the first sample then shifts the
  // points and starts at t = 0.
  double phase = std::clamp(r.phase, 0.0, 1.0);
  for (int32_t i = 0; i < n; ++i) {
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      // Shifts from the oldest point on, so that each value is copied before it is overwritten.
      // One random number is drawn per shift, which keeps this generator in step with the one in
      // the voice under test.
      r.p[0] = r.p[1];
      r.p[1] = r.p[2];
      r.p[2] = r.p[3];
      r.p[3] = float(random.NextRandom());
    }
    const float t = float(phase), p0 = r.p[0], p1 = r.p[1], p2 = r.p[2], p3 = r.p[3];
    // A Catmull-Rom spline: y is p1 at t = 0 and p2 at t = 1, so the curve stays continuous when
    // the points move down by one.
    float y = ((2.0f * p2 + p0 + 0.5f * (-5.0f * p1 - p3 + t * ((p3 - p0) + 3.0f * (p1 - p2)))) * t + 0.5f * (p2 - p0)) *
                  t +
              p1;
    // The spline can overshoot its points: 0, 1, 1, 0 give 1.125 at t = 0.5.
    y = std::clamp(y, 0.0f, 1.0f);
    // Adds to the buffer, so the caller has to clear it first.
    out[i] += (y - 0.5f) * amp;
    phase += step;
  }
  r.phase = phase;
}

TEST(ZParameterModulationSums, SmoothDriftFollowsTheSplineAcrossBlocksAndPieces) {
  Sources sources;
  sources.driftRate = 0.75;  // 2^2 = 4: the points change 8 times a second
  ZParameterModulation block(&sources), other(&sources);
  block.SetDrift(0.8);
  other.SetDrift(0.5);
  // One step is 8 / 48000, so a point lasts 6000 samples.
  const double step = 2.0 * 4.0 / 48000.0;
  // As y - 0.5 lies within +-0.5, the drift stays within +-0.4, the bound checked for the mixed
  // voice below.
  const float amp = 2.0f * float(0.8 * 0.5);

  Voice whole, pieces, mixed, reference;
  std::vector<float> a(4096), b(4096), m(4096), expected(4096);
  ZDriftRecord record{};
  // Taken in the order in which the voice under test fills its own record; any extra draw here
  // would shift all later points.
  for (float& p : record.p) p = float(reference.NextRandom());  // the same generator's first four
  double largestStep = 0.0;
  for (int32_t pass = 0; pass < 20; ++pass) {  // 81920 samples: about 13 point changes
    whole.Start();
    pieces.Start();
    mixed.Start();
    block.FillModulation(&whole, a.data(), 4096);
    for (int32_t at = 0; at < 4096; at += 256) {
      pieces.SetPosition(at);
      block.FillModulation(&pieces, b.data() + at, 256);
      // Pieces interleaved with another block's pieces keep to their own record.
      mixed.SetPosition(at);
      // The other block draws its points from the same voice, so these samples differ from the
      // reference. Only their range and smoothness can be checked.
      block.FillModulation(&mixed, m.data() + at, 256);
      float dummy[256];
      other.FillModulation(&mixed, dummy, 256);
    }
    std::fill(expected.begin(), expected.end(), 0.0f);
    ReferenceDrift(record, reference, expected.data(), 4096, amp, step);
    for (int32_t i = 0; i < 4096; ++i) {
      ASSERT_NEAR(a[size_t(i)], expected[size_t(i)], 2e-6) << pass << " " << i;
      ASSERT_NEAR(b[size_t(i)], a[size_t(i)], 2e-6) << pass << " " << i;
      ASSERT_LE(std::fabs(m[size_t(i)]), 0.4f);
      if (i > 0) largestStep = std::max(largestStep, double(std::fabs(m[size_t(i)] - m[size_t(i - 1)])));
    }
  }
  // For points between 0 and 1 the spline rises by at most 1.5 per unit of phase, which is 0.8 *
  // 1.5 / 6000 = 0.0002 per sample. White drift could jump by as much as 0.8.
  EXPECT_LT(largestStep, 1e-3);  // smooth, never white
  EXPECT_EQ(whole.GetDriftRecordCount(), 1);
  // Still two after 320 alternating pieces: each block finds its own record again instead of
  // adding a new one.
  EXPECT_EQ(mixed.GetDriftRecordCount(), 2);
}

TEST(ZParameterModulationSums, DriftPointsChangeOnceASecondAtRateZero) {
  Sources sources;
  ZParameterModulation block(&sources);
  block.SetDrift(0.5);
  Voice voice;
  std::vector<float> out(1000);
  block.FillModulation(&voice, out.data(), 1000);
  // A copy, because the following blocks go on changing the voice's record.
  const ZDriftRecord before = voice.GetDriftRecord(0);
  EXPECT_NEAR(before.phase, 1000.0 / 48000.0, 1e-12);
  // 46 more blocks make 47000 samples, just short of the 48000 that one point lasts.
  for (int32_t i = 1; i < 47; ++i) {
    voice.Start();
    block.FillModulation(&voice, out.data(), 1000);
  }
  EXPECT_EQ(voice.GetDriftRecord(0).p[0], before.p[0]);  // 47000 samples
  for (int32_t i = 47; i < 49; ++i) {
    voice.Start();
    block.FillModulation(&voice, out.data(), 1000);
  }
  const ZDriftRecord& after = voice.GetDriftRecord(0);  // 49000 samples
  // Crossing 48000 once moves each point down by one place, and the phase goes on from 49000 /
  // 48000 - 1.
  EXPECT_EQ(after.p[0], before.p[1]);
  EXPECT_EQ(after.p[2], before.p[3]);
  EXPECT_NEAR(after.phase, 1000.0 / 48000.0, 1e-9);
}

TEST(ZParameterModulationSums, BlocksAllocateNothingAfterWarmUp) {
  Sources sources;
  // Source 0 is rendered and source 1 is constant, so together with curve and drift the counted
  // blocks run through both kinds of source.
  sources.sources[0].slope = 1e-4;
  sources.sources[1].value = 0.5;
  ZParameterModulation block(&sources);
  OneSlot(block, 2);
  block.SetDrift(0.3);
  block.GetSource(0, 0).CreateTransformation();
  block.GetSource(0, 0).transformationEnabled = true;
  block.PrepareCurves();
  Voice voice;
  std::vector<double> values(4096, 0.5);
  std::vector<float> floats(4096, 0.5f);
  // The warm-up: whatever the voice sets up on first use is done before the counter exists.
  block.ApplyToBlock(&voice, values.data(), 4096);
  ZAllocationCounter counter;
  for (int32_t pass = 0; pass < 3; ++pass) {
    voice.Start();
    block.ApplyToBlock(&voice, values.data(), 4096);
    block.ApplyToFloatBlock(&voice, floats.data(), 4096);
    block.GetBlockAmount(&voice);
  }
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
