/*
 * Checks the corrector's note search and its per-block step by setting the public fields directly
 * and reading them back after each call. Update is called wherever a test changes Speed, Depth or
 * SampleRate. The Process tests then feed blocks in sequence, because the engage level and
 * smoothed deviation left by one block decide the next block's output.
 */
#include "library/dsp/ZPitchCorrector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The numbers are indices into Allowed and must lie in 0 to 11. An empty list gives a scale in
// which no note is allowed.
ZPitchCorrector Only(std::initializer_list<int> classes) {
  ZPitchCorrector p;
  for (bool& allowed : p.Allowed) allowed = false;
  for (int c : classes) p.Allowed[c] = true;
  return p;
}

TEST(ZPitchCorrectorTest, SearchOrder) {
  struct Case {
    std::initializer_list<int> allowed;
    double note;
    int32_t found;
  };
  const Case cases[] = {
      {{0}, 63.4, 60},        // 64, 62, 65, 61, 66, then 60
      {{4, 2}, 63.4, 64},     // the near side first
      {{4, 2}, 62.6, 62},     // r 63, x below it: 62 before 64
      {{6}, 60.2, 66},        // r + 6s ends the search
      {{6}, 59.8, 54},        // x below r: the tritone below
      {{}, 60.0, -1},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 61.49, 61},
      {{0}, -3.0, -1},
      {{0}, NAN, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Only(c.allowed).FindNearestAllowedNote(c.note), c.found) << c.note;
}

TEST(ZPitchCorrectorTest, FullSpeedAndDepthSnapOnceEngaged) {
  ZPitchCorrector p = Only({0, 2, 4, 5, 7, 9, 11});
  p.Speed = 1.0, p.Depth = 1.0, p.SampleRate = 48000.0;
  p.Update();
  EXPECT_EQ(p.EngageIncrement, 1.0);
  EXPECT_EQ(p.SmoothingTime, 0.0);
  p.Process(256, 61.3);  // nearest allowed: 62
  EXPECT_EQ(p.CurrentNote, 62);
  EXPECT_DOUBLE_EQ(p.OutputNote, 61.3);  // engage level was 0
  EXPECT_EQ(p.EngageLevel, 1.0);
  p.Process(256, 61.4);
  EXPECT_DOUBLE_EQ(p.OutputNote, 62.0);
  // A new note restarts the engage ramp.
  p.Process(256, 64.2);
  EXPECT_DOUBLE_EQ(p.OutputNote, 64.2);
}

TEST(ZPitchCorrectorTest, DepthZeroFollowsTheDeviationOverASecond) {
  ZPitchCorrector p;
  p.Speed = 1.0, p.Depth = 0.0, p.SampleRate = 1000.0;
  p.Update();
  EXPECT_EQ(p.SmoothingTime, 1000.0);
  p.Process(100, 60.3);
  // The fraction of the old deviation left after one block, exp(-100 / 1000). The deviation is
  // 60.3 - 60 = 0.3, so two blocks reach 0.3 * (1 - g * g).
  const double g = std::exp(-0.1);
  EXPECT_NEAR(p.SmoothedDeviation, 0.3 * (1.0 - g), 1e-12);
  p.Process(100, 60.3);
  EXPECT_NEAR(p.OutputNote, 60.3 - 0.3 * (1.0 - g * g), 1e-12);
}

TEST(ZPitchCorrectorTest, PassThroughWithoutAnAllowedNote) {
  ZPitchCorrector none = Only({});
  none.Process(64, 61.7);
  EXPECT_EQ(none.OutputNote, 61.7);
  EXPECT_EQ(none.CurrentNote, -1);
  ZPitchCorrector p;
  p.Process(64, -5.5);
  EXPECT_EQ(p.OutputNote, -5.5);
  p.Process(64, NAN);
  EXPECT_TRUE(std::isnan(p.OutputNote));
}

} // namespace
