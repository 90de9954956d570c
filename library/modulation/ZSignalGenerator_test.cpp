// The generator object: the 53 built-in tables against the formulas, the published table
// and its lookup, regeneration and its events, the owner's non-waiting path.
#include "library/modulation/ZSignalGenerator.h"

#include "library/core/containers/testing/ZScratchPoolWatch.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/core/sync/testing/ZHeldLock.h"
#include "library/modulation/testing/ZSignalGeneratorTesting.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace {

// Checks the built-in tables against formulas written out a second time, then a generator object:
// lookup, guard samples, events, defaults, locking and memory use. Many object tests edit
// Settings, copy them with CopySettingsBlock, render with Regenerate and then read Table() or
// GetValue. The owner's path sets RegenerateRequest instead and calls RegenerateIfPending, which
// takes over the edits itself. Change events stay queued until the GUI queue is executed, so
// pending counts are compared before that and receiver counts after it.
constexpr double kPi = 3.141592653589793;
constexpr int32_t N = ZSignalGenerator::kTableSize;

// Periodic entries from their quarter waves: f(u, a) with u = k / 2048, a = k pi / 4096.
double QuarterWave(int32_t i, const std::function<double(double, double)>& f) {
  const int32_t h = i % 4096;
  const int32_t k = h <= 2048 ? h : 4096 - h;
  if (k == 0) return 0.0;
  const double v = f(k / 2048.0, k * kPi / 4096.0);
  return i < 4096 ? v : -v;
}

TEST(ZSignalGenerator, PeriodicTablesFollowTheirFormulas) {
  struct Case {
    int32_t index;
    const char* name;
    std::function<double(int32_t)> value;
    int64_t ulps;  // 0 where only +, -, x and rounding enter
  };
  const auto quarter = [](std::function<double(double, double)> f) {
    return [f](int32_t i) { return QuarterWave(i, f); };
  };
  const auto harmonics = [](int32_t i) {
    const double p = 2 * kPi * i / 8192.0;
    return 0.5 * std::sin(p) + 0.3 * std::sin(2 * p) + 0.1 * std::sin(4 * p);
  };
  const Case cases[] = {
      {0, "Exponential", quarter([](double u, double) { return u * u * u * u; }), 0},
      {1, "Triangle", quarter([](double u, double) { return u; }), 0},
      {2, "Sine power 8", quarter([](double, double a) { return std::pow(std::sin(a), 8); }), 2},
      {3, "Sine power 4", quarter([](double, double a) { return std::pow(std::sin(a), 4); }), 2},
      {4, "Sine square", quarter([](double, double a) { return std::sin(a) * std::sin(a); }), 2},
      {5, "Sine", quarter([](double, double a) { return std::sin(a); }), 2},
      {6, "Harmonics", harmonics, 2},
      {7, "More harmonics",
       [&](int32_t i) {
         const double p = 2 * kPi * i / 8192.0;
         // The table adds its two extra partials to stored float samples, so the expectation
         // rounds to float before adding.
         return double(float(harmonics(i))) + 0.05 * std::sin(8 * p) + 0.02 * std::sin(16 * p);
       },
       2},
      {8, "Disharmonics",
       [](int32_t i) {
         const double p = 2 * kPi * i / 8192.0;
         const double v = 0.3 * std::sin(p) + 0.2 * (std::sin(1.1 * p) + std::sin(1.2 * p) + std::sin(1.3 * p)) +
                          0.1 * std::sin(1.4 * p);
         // Distance to the nearer end of the period, so one expression covers both fades: the
         // factor is 0 at samples 0 and 8191 and exactly 1 at distance 1023.
         const int32_t edge = std::min(i, 8191 - i);
         return edge < 1024 ? double(float(v)) * edge / 1023.0 : v;
       },
       2},
      {9, "Sine square root", quarter([](double, double a) { return std::sqrt(std::sin(a)); }), 2},
      {10, "Sine 4-root", quarter([](double, double a) { return std::pow(std::sin(a), 0.2); }), 2},
      {11, "Rectangle",
       [](int32_t i) {
         if (i < 16) return i / 15.0;
         if (i < 4080) return 1.0;
         if (i < 4096) return (15 - (i - 4080)) / 15.0;
         if (i < 4112) return -(i - 4096) / 15.0;
         if (i < 8176) return -1.0;
         return -(15 - (i - 8176)) / 15.0;
       },
       0},
      {12, "Rect-saw", [](int32_t i) { return std::clamp(2.0 - i / 2048.0, -1.0, 1.0); }, 0},
      {13, "Saw", [](int32_t i) { return 1.0 - i / 4096.0; }, 0},
      {14, "Noise",
       [](int32_t i) {
         uint32_t s = 0, r = 0;
         // Replays the sequence from its seed for the index asked for, a cost that grows with i;
         // the loop below visits just 32 points of this entry.
         for (int32_t k = 0; k <= i; ++k) s = s * 214013u + 2531011u;
         r = (s >> 16) & 0x7FFF;
         if (r == 32767) r = 0;
         return r * 2.0 / 32767.0 - 1.0;
       },
       0},
      {15, "Mess",
       [](int32_t i) {
         // Takes the product in 64 bits and reduces it, which gives the same value as the table's
         // 32-bit wraparound.
         const uint32_t d = uint32_t((uint64_t(i) * 1111917978u) % 4294967296u) ^ 0xCCDD1122u;
         return (d % 1000000u) * 2e-6 - 1.0;
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(ZSignalGenerator::ShapeName(c.index)), c.name);
    const float* t = ZSignalGenerator::BuiltInTable(c.index);
    // The noise's sequence is checked at its start and at a sample of later points.
    const int32_t step = c.index == 14 ? 257 : 1;
    for (int32_t i = 0; i < N; i += step) {
      const float expected = float(c.value(i));
      ASSERT_LE(UlpDistance(t[i], expected), c.ulps) << i << ": " << t[i] << " vs " << expected;
    }
  }
  // Pins the start of the sequence: the first state is 2531011, and its bits from 16 up give 38.
  EXPECT_EQ(ZSignalGenerator::BuiltInTable(14)[0], float(38 * 2.0 / 32767.0 - 1.0));
}

TEST(ZSignalGenerator, OneShotTablesComeInPairs) {
  const auto u = [](int32_t j) { return j / 1023.0; };
  struct Pair {
    int32_t first;
    std::function<double(int32_t)> value;
    bool complement;  // the second is 1 minus the first, not its mirror
  };
  // The returned lambda copies n, e and u, since it is called after wobble has returned.
  const auto wobble = [&](int32_t n, double e) {
    return [=](int32_t j) {
      const double x = u(j);
      if (n == 1) return std::pow(x, e);
      const double w = n * x;
      return (0.8 + 0.2 * x) * std::pow(w - std::floor(w), e);
    };
  };
  const Pair pairs[] = {
      {17, [&](int32_t j) { return u(j); }, false},
      {19, [&](int32_t j) { return u(j) * u(j); }, false},
      {21, [&](int32_t j) { return std::pow(u(j), 4); }, false},
      {23, [&](int32_t j) { return std::sqrt(u(j)); }, false},
      {25, [&](int32_t j) { return std::sqrt(std::sqrt(u(j))); }, false},
      {27, [&](int32_t j) { return 0.5 * std::sin(kPi * u(j) - kPi / 2) + 0.5; }, false},
      {29, [&](int32_t j) { return std::pow(0.5 * std::cos(kPi * u(j) - kPi / 2) + 0.5, 8); }, false},
      {31, [](int32_t j) { return j < 512 ? 0.0 : 1.0; }, false},
      {33, [](int32_t j) { return 1.0 - std::fabs(2.0 * j / 1023.0 - 1.0); }, true},
      {35, [](int32_t j) { return 0.5 * std::sin(2 * kPi * j / 1023.0 - kPi / 2) + 0.5; }, true},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(ZSignalGenerator::ShapeName(p.first));
    const float* a = ZSignalGenerator::BuiltInTable(p.first);
    const float* b = ZSignalGenerator::BuiltInTable(p.first + 1);
    for (int32_t j = 0; j < 1024; ++j) {
      ASSERT_LE(UlpDistance(a[j], float(p.value(j))), 2) << j;
      // The partner is compared exactly, and with the first table instead of the formula, because
      // the two derive from one computed sample.
      ASSERT_EQ(b[j], p.complement ? 1.0f - a[j] : a[1023 - j]) << j;
    }
  }
  for (int32_t n = 1; n <= 4; ++n) {
    for (int32_t k = 0; k < 2; ++k) {
      // Walks global indexes 37 to 44, with the mirrors eight further on. n = 3 and k = 1 give 43
      // and 51.
      const int32_t first = 37 + 4 * k + (n - 1);
      const auto f = wobble(n, k == 0 ? 1.6 : 0.625);
      for (int32_t j = 0; j < 1024; ++j) {
        ASSERT_LE(UlpDistance(ZSignalGenerator::BuiltInTable(first)[j], float(f(j))), 2) << first << " " << j;
        ASSERT_EQ(ZSignalGenerator::BuiltInTable(first + 8)[1023 - j], ZSignalGenerator::BuiltInTable(first)[j]);
      }
    }
  }
  const float* smoothLeft = ZSignalGenerator::BuiltInTable(29);
  const float* smoothRight = ZSignalGenerator::BuiltInTable(30);
  // The builder evaluates this bump on the nearer half, so mirroring changes nothing and the pair
  // has to agree exactly.
  for (int32_t j = 0; j < 1024; ++j) ASSERT_EQ(smoothLeft[j], smoothRight[j]) << j;
  for (int32_t j = 0; j < 1024; ++j) ASSERT_EQ(ZSignalGenerator::BuiltInTable(16)[j], 1.0f);
  EXPECT_EQ(std::string(ZSignalGenerator::ShapeName(52)), "Wobble 4 mirror");
  EXPECT_EQ(std::string(ZSignalGenerator::StepShapeNames()[1]), "Linear up");
  EXPECT_EQ(ZSignalGenerator::BuiltInTable(53), nullptr);
}

TEST(ZSignalGenerator, ANewGeneratorHoldsASine) {
  ZSignalGenerator g;
  // No Regenerate comes first: construction alone has to leave a usable table.
  const float* t = g.Table();
  EXPECT_EQ(t[2048], 1.0f);
  EXPECT_EQ(t[6144], -1.0f);
  EXPECT_EQ(t[0], 0.0f);
  EXPECT_EQ(t[4096], 0.0f);
  EXPECT_EQ(g.GetValue(0.25), 1.0);
  EXPECT_EQ(g.GetValue(1.0), double(t[0]));
  // The last interval interpolates towards the wrapped guard, T[0].
  const double x = 0.999999 * 8192.0;
  const float f = float(x - 8191.0);
  // 0.999999 lands at 8191.9918, between the last sample and the guard. The exact comparison
  // relies on interpolating in single precision and widening afterwards.
  EXPECT_EQ(g.GetValue(0.999999), double(t[8191] + (t[0] - t[8191]) * f));
  // Negative phases wrap and stay inside the table; NaN reads T[0].
  EXPECT_EQ(g.GetValue(-0.75), g.GetValue(0.25));
  EXPECT_EQ(g.GetValue(std::nan("")), double(t[0]));
  EXPECT_EQ(g.GetPositionScale(), 8192.0);
}

TEST(ZSignalGenerator, EdgeGuardsHoldTheLastValue) {
  ZSignalGenerator g;
  g.Settings.Shape = 13.0;  // "Saw"
  g.Interpolate10 = false;
  g.CopySettingsBlock();
  g.Regenerate();
  const float* t = g.Table();
  // Table() points past a leading guard, so index -1 is readable, as are 8192 and 8193.
  EXPECT_EQ(t[-1], t[0]);
  EXPECT_EQ(t[8192], t[8191]);
  EXPECT_EQ(t[8193], t[8191]);
  // The phase lands at 8191.918, where the saw is near -1. With a wrapped guard the value would
  // climb towards the 1 at sample 0.
  EXPECT_EQ(g.GetValue(0.99999), double(t[8191])) << "held, not ramping back to 1";
  g.Interpolate10 = true;
  // Interpolate10 lies outside Settings, so rendering again is enough and no copy is needed.
  g.Regenerate();
  EXPECT_EQ(g.Table()[8192], g.Table()[0]);
}

TEST(ZSignalGenerator, ShapePositionTexts) {
  // 14.999 and 5.004 round to a whole shape and lose the second part, while -2 and 99 are limited
  // to the ends of the range.
  const std::pair<double, const char*> cases[] = {
      {5.3, "70% Sine, 30% Harmonics"}, {14.999, "Mess"}, {14.5, "50% Noise, 50% Mess"},
      {0.0, "Exponential"},             {15.0, "Mess"},  {-2.0, "Exponential"},
      {5.004, "Sine"},                  {99.0, "Mess"},
  };
  for (const auto& [position, text] : cases) EXPECT_EQ(Utf8Of(ZSignalGenerator::DescribeShapePosition(position)), text);
}

// Counts the events delivered to it and keeps the generator named in the latest one. A
// regeneration alone changes nothing here; the queue has to be executed.
class Counter : public ZEventReceiver {
public:
  void On(const ZSignalGeneratorEvent& e) {
    ++runs;
    last = e.generator;
  }
  int32_t runs = 0;
  ZSignalGenerator* last = nullptr;
};

TEST(ZSignalGenerator, EveryRegenerationQueuesAPayloadAndPublishesTheOtherTable) {
  ZSignalGenerator g;
  Counter counter;
  g.WavetableChangedEvent.Subscribe(&counter, &Counter::On);
  const float* before = g.Table();
  const std::vector<float> sine = TableOf(g);
  g.Settings.Shape = 1.0;
  g.CopySettingsBlock();
  g.Regenerate();
  EXPECT_NE(g.Table(), before) << "rendered into the table nobody reads";
  // Checked ahead of the second Regenerate, which may write into the table that before points to.
  EXPECT_EQ(std::vector<float>(before, before + N), sine) << "the old table stays whole";
  g.Regenerate();
  EXPECT_EQ(g.WavetableChangedEvent.PendingCount(), 2);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(counter.runs, 2);
  EXPECT_EQ(counter.last, &g);
}

TEST(ZSignalGenerator, SetDefaultsWithoutRegenerationKeepsTheTable) {
  ZSignalGenerator g;
  g.Settings.Shape = 13.0;
  g.CopySettingsBlock();
  g.Regenerate();
  const std::vector<float> saw = TableOf(g);
  g.Mode = ZSignalGenerator::kHarmonicsMode;
  g.SetDefaults(false);
  EXPECT_EQ(g.Mode, ZSignalGenerator::kNormal);
  EXPECT_EQ(g.Settings.Shape, 5.0);
  // The settings are back at the default sine, yet the table holds the saw until the next render.
  EXPECT_EQ(TableOf(g), saw);
  g.CopySettingsBlock();
  g.Regenerate();
  EXPECT_EQ(g.Table()[2048], 1.0f);
}

// The owner's path never waits: a lock held elsewhere leaves the request and the table.
TEST(ZSignalGeneratorThreads, TheOwnersRegenerationOnlyTriesTheLock) {
  ZSignalGenerator g;
  g.Settings.Shape = 13.0;
  // Settings are not copied here, so the check on Active further down shows that
  // RegenerateIfPending does it.
  g.RegenerateRequest = 1;
  // Handshake between the threads: 1 means the lock is held, 2 asks for its release, 3 means it
  // has been released.
  std::atomic<int> stage{0};
  std::thread holder([&] {
    g.GetLock()->Lock(true, true, false);
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
    g.GetLock()->Unlock(true);
    stage.store(3);
  });
  while (stage.load() != 1) std::this_thread::yield();
  // A failed attempt keeps the request at 1, so a later call can retry. These checks are EXPECTs
  // and carry on after a failure, so the holder is still told to release and gets joined.
  EXPECT_FALSE(g.RegenerateIfPending());
  EXPECT_EQ(g.RegenerateRequest, 1);
  EXPECT_EQ(g.Table()[2048], 1.0f) << "still the sine";
  stage.store(2);
  while (stage.load() != 3) std::this_thread::yield();
  holder.join();
  EXPECT_TRUE(g.RegenerateIfPending());
  EXPECT_EQ(g.RegenerateRequest, 0);
  EXPECT_EQ(g.Active.Shape, 13.0) << "the edits became active";
  // Sample 2048 tells the shapes apart: the sine has its peak of 1 there, the saw 1 - 2048 / 4096
  // = 0.5.
  EXPECT_EQ(g.Table()[2048], 0.5f);
  EXPECT_FALSE(g.RegenerateIfPending()) << "nothing requested";
}

// Nor does it wait for the event lock: with the lock held elsewhere the new table is
// published and its changed event posted at once.
TEST(ZSignalGeneratorThreads, TheOwnersRegenerationNeverWaitsForTheEventLock) {
  ZFrameworkRunningScope running;
  ZSignalGenerator g;
  Counter counter;
  g.WavetableChangedEvent.Subscribe(&counter, &Counter::On);
  g.PrepareForProcessing();
  // Delivers the event from the preparation, so the counts below start from an empty queue.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(counter.runs, 1);
  g.Settings.Shape = 13.0;
  g.RegenerateRequest = 1;
  {
    ZHeldLock events(ZEventLock::Section());
    // Created after the lock holder, so allocations made in setting that up are not counted.
    ZAllocationCounter allocations;
    EXPECT_TRUE(g.RegenerateIfPending());
    EXPECT_EQ(allocations.Count(), 0);
    EXPECT_FALSE(events.GaveUp()) << "waited for the event lock";
    EXPECT_EQ(g.Table()[2048], 0.5f) << "the new table is out";
  }
  EXPECT_EQ(g.WavetableChangedEvent.PendingCount(), 1);
  // Without a new request no second event may be posted, so the pending count stays at 1.
  EXPECT_FALSE(g.RegenerateIfPending()) << "nothing requested";
  EXPECT_EQ(g.WavetableChangedEvent.PendingCount(), 1);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(counter.runs, 2);
  EXPECT_FALSE(g.RegenerateIfPending());
  EXPECT_EQ(g.WavetableChangedEvent.PendingCount(), 0) << "told once";
}

// Nor does it borrow from the shared scratch pool, whose lock another thread may hold: it
// renders in the generator's own work blocks.
TEST(ZSignalGenerator, AnOwnersRegenerationNeitherAllocatesNorBorrowsAfterPreparation) {
  ZSignalGenerator g;
  Counter counter;
  g.WavetableChangedEvent.Subscribe(&counter, &Counter::On);
  // Every Normal stage on.
  ZSignalGenerator::ShapeSettings& s = g.Settings;
  s.Shape = 6.5;
  s.EnvelopeDepth = 0.5;
  s.StepDepth = 0.5;
  s.Smoothness = 0.5;
  s.Phase = 0.1;
  s.Skew = 0.3;
  s.FullSkew = -0.2;
  s.Halve = 0.4;
  s.Harmonic[0] = 0.5;
  s.HarmonicPhase[0] = 0.3;
  s.Harmonic[3] = 0.25;
  s.PostEnable = true;
  s.PostWrap = true;
  s.PostAdd = 0.2;
  g.StepTypes[1] = 5;
  g.Fundamental = 0.5;
  g.TransformEnable = true;
  g.AmplitudeTransformEnable = true;
  g.CustomSamplePresent = true;
  s.Depth = 0.3;
  g.Invert = true;
  g.CopySettingsBlock();
  g.PrepareForProcessing();
  // Runs Normal mode and then harmonics mode, each with a fresh watch and counter.
  for (int32_t mode : {0, 1}) {
    g.Mode = mode;
    g.SpectrumDirty = mode == 1;
    g.RegenerateRequest = 1;
    ZScratchPoolWatch pool;
    ZAllocationCounter allocations;
    EXPECT_TRUE(g.RegenerateIfPending());
    // Renders alternate between tables, so a second pass covers writing the other one under the
    // same counters.
    g.RegenerateRequest = 1;
    EXPECT_TRUE(g.RegenerateIfPending());
    EXPECT_EQ(allocations.Count(), 0) << "mode " << mode;
    EXPECT_EQ(pool.Borrowed(), 0) << "mode " << mode;
  }
  // Delivers the queued events while the generator and the counter are still in scope.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
}

TEST(ZSignalGenerator, ARedirectedLockReachesTheCurves) {
  ZSignalGenerator g;
  ZReadWriteLock other;
  g.SetLock(&other);
  EXPECT_EQ(g.GetLock(), &other);
  EXPECT_EQ(g.Envelope.Lock, &other);
  EXPECT_EQ(g.AmplitudeTransform.Lock, &other);
  // Null takes the generator off the outside lock. other is declared after g and so destroyed
  // before it; without this call g would be left pointing at a dead lock.
  g.SetLock(nullptr);
  EXPECT_NE(g.GetLock(), &other);
  EXPECT_EQ(g.Transform.Lock, g.GetLock());
}

} // namespace
