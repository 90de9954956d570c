/*
 * Checks the dynamics curve builder against levels worked out by hand in dB. The tests build
 * curves from sections and gates, then look up corner points through OutDb or read values with
 * GetValue, which also shows where the output is exactly 0. Further cases cover the plain identity
 * line, thresholds that have no logarithm and the order kept by the segment sort.
 */
#include "library/dsp/ZDynamicsTransferCurve.h"

#include "library/modulation/ZPointArray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double Db(double linear) { return 20.0 * std::log10(linear); }
double Lin(double db) { return std::pow(10.0, db / 20.0); }

// The output in dB of the curve's corner point at an input in dB (the segments are
// straight in dB only between their corners); NaN when there is no such point.
double OutDb(const ZPointArray& curve, double inDb) {
  // The match is relative, within 1e-12, so it works alike for quiet and loud corners. The NaN
  // returned for a missing corner makes EXPECT_NEAR fail.
  for (int32_t i = 0; i < curve.Count(); ++i) {
    if (std::fabs(curve[i].X / Lin(inDb) - 1.0) < 1e-12) return Db(curve[i].Y);
  }
  return NAN;
}

TEST(ZDynamicsTransferCurveTest, NoSectionIsTheIdentityLine) {
  for (bool extend : {false, true}) {
    ZPointArray curve;
    EXPECT_EQ(BuildDynamicsCurve(nullptr, 0, 0.0, nullptr, curve, extend), 1.7e308);
    // The floor record converts to (0, 0) and is dropped as a duplicate of the origin, leaving the
    // origin, the top and, when asked for, the extension.
    ASSERT_EQ(curve.Count(), extend ? 3 : 2);
    EXPECT_EQ(curve[0].X, 0.0);
    EXPECT_EQ(curve[0].Y, 0.0);
    EXPECT_DOUBLE_EQ(curve[1].X, 1.0);
    EXPECT_DOUBLE_EQ(curve[1].Y, 1.0);
    EXPECT_TRUE(curve[0].Flags & ZShapePoint::kFixed);
    EXPECT_TRUE(curve[curve.Count() - 1].Flags & ZShapePoint::kFixed);
    // Point 1 is the fixed last point without the extension and an inner, free one with it.
    EXPECT_FALSE(curve[1].Flags & ZShapePoint::kFixed && extend);
    if (extend) {
      EXPECT_DOUBLE_EQ(curve[2].X, 1584.893192461113);
      EXPECT_NEAR(curve[2].Y, 1584.893192461113, 1e-9);
    }
  }
}

TEST(ZDynamicsTransferCurveTest, SectionsShapeTheCurveInDecibels) {
  // Expected levels follow from the ratios: 4:1 at -20 gains 20 / 4 = 5 dB up to 0, giving -15.
  // With a range of 10 dB it reaches -17.5 at -10, then rises 1:1 to -7.5. Expanding 2:1 below -40
  // gives -80 at -60 and meets the -140 floor at -90. The limiter's ratio is 1e-11 off 20, inside
  // the builder's tolerance.
  struct Case {
    const char* name;
    ZDynamicsSection sections[2];
    int32_t count;
    // An outDb below -200 is a marker for an output of exactly 0, not a level to compare.
    double inDb, outDb;
  } cases[] = {
      {"compress 4:1 at -20", {{Lin(-20), 4.0, 0.0, 96.0, true}}, 1, 0.0, -15.0},
      {"at the threshold", {{Lin(-20), 4.0, 0.0, 96.0, true}}, 1, -20.0, -20.0},
      {"ratio 20 is a limiter", {{Lin(-20), 20.0 + 1e-11, 0.0, 96.0, true}}, 1, 0.0, -20.0},
      {"range of 10 dB", {{Lin(-20), 4.0, 0.0, 10.0, true}}, 1, -10.0, -17.5},
      {"range of 10 dB, top", {{Lin(-20), 4.0, 0.0, 10.0, true}}, 1, 0.0, -20.0 + 2.5 + 10.0},
      {"expand 2:1 below -40", {{Lin(-40), 2.0, 0.0, 96.0, false}}, 1, -40.0, -40.0},
      {"expansion reaches the floor", {{Lin(-40), 2.0, 0.0, 96.0, false}}, 1, -90.0, -300.0},
      {"expansion range of 20 dB", {{Lin(-40), 2.0, 0.0, 20.0, false}}, 1, -60.0, -80.0},
      {"expander and compressor", {{Lin(-20), 4.0, 0.0, 96.0, true}, {Lin(-40), 2.0, 0.0, 96.0, false}}, 2,
       -20.0, -20.0},
      {"expander and compressor, top", {{Lin(-20), 4.0, 0.0, 96.0, true}, {Lin(-40), 2.0, 0.0, 96.0, false}},
       2, 0.0, -15.0},
  };
  for (const Case& c : cases) {
    ZPointArray curve;
    const double lowest = BuildDynamicsCurve(c.sections, c.count, 0.0, nullptr, curve, false);
    // The two-section cases list the higher threshold first, so the result can't just be the first
    // one.
    EXPECT_DOUBLE_EQ(lowest, c.count == 2 ? Lin(-40) : c.sections[0].Threshold) << c.name;
    if (c.outDb < -200.0) {
      // Exactly 0 from the floor down: the point sits at the input where the floor starts.
      EXPECT_EQ(curve.GetValue(Lin(c.inDb)), 0.0) << c.name;
      EXPECT_GT(curve.GetValue(Lin(c.inDb + 1.0)), 0.0) << c.name;
    } else {
      EXPECT_NEAR(OutDb(curve, c.inDb), c.outDb, 1e-9) << c.name;
    }
    // Equal X values are allowed, since a curve may hold a vertical step.
    for (int32_t i = 1; i < curve.Count(); ++i) EXPECT_GE(curve[i].X, curve[i - 1].X) << c.name;
  }
}

TEST(ZDynamicsTransferCurveTest, InfiniteRatioIsFlatAboveTheThreshold) {
  ZDynamicsSection limit{Lin(-12), 20.0, 0.25, 96.0, true};
  ZPointArray curve;
  BuildDynamicsCurve(&limit, 1, 0.0, nullptr, curve, true);
  int32_t above = 0;
  for (int32_t i = 0; i < curve.Count(); ++i) {
    // The small margin keeps the threshold's own point in the count despite rounding in the dB
    // conversion.
    if (curve[i].X < Lin(-12) * (1 - 1e-12)) continue;
    EXPECT_NEAR(Db(curve[i].Y), -12.0, 1e-9) << i;
    ++above;
  }
  EXPECT_EQ(above, 3);  // threshold, top and the extension
  // The section's knee is in its corner point.
  bool knee = false;
  // An exact comparison works because the knee is copied to the point unchanged.
  for (int32_t i = 0; i < curve.Count(); ++i) knee |= curve[i].SmoothX1 == 0.25 && curve[i].SmoothX2 == 0.25;
  EXPECT_TRUE(knee);
}

TEST(ZDynamicsTransferCurveTest, GateCutsBelowItsLevel) {
  // Level -50 and depth 10 put the gate's lower corner at -60; a floor of 0 makes the output 0
  // from there down.
  ZDynamicsGate gate{Lin(-50), 0.0, 10.0, 0.0};
  ZPointArray curve;
  BuildDynamicsCurve(nullptr, 0, 0.0, &gate, curve, false);
  EXPECT_EQ(curve.GetValue(Lin(-70)), 0.0);
  EXPECT_EQ(curve.GetValue(Lin(-60)), 0.0);
  EXPECT_NEAR(OutDb(curve, -50.0), -50.0, 1e-9);
  // Above the gate, the corners at -50 and 0 dB both lie on the identity line, so values between
  // them do too.
  EXPECT_NEAR(curve.GetValue(Lin(-20)), Lin(-20), 1e-12);
  // A floor keeps the gated level.
  gate.Floor = Lin(-90);
  // A fresh curve is needed because BuildDynamicsCurve appends to what is already there.
  ZPointArray floored;
  BuildDynamicsCurve(nullptr, 0, 0.0, &gate, floored, false);
  EXPECT_NEAR(OutDb(floored, -60.0), -90.0, 1e-9);
}

TEST(ZDynamicsTransferCurveTest, SilentOrInvalidThresholdsGiveAFiniteCurve) {
  // The logarithm of 0 is -inf and that of NaN is NaN; both thresholds land at -140 dB, on top of
  // the floor record.
  ZDynamicsSection sections[2] = {{0.0, 4.0, 0.0, 96.0, true}, {NAN, 2.0, 0.0, 96.0, false}};
  // A gate level of 0 also lands at -140, so the two records around it share one X and the
  // interpolation has a zero width to cope with.
  ZDynamicsGate gate{0.0, 0.0, 10.0, 0.0};
  ZPointArray curve;
  BuildDynamicsCurve(sections, 2, 0.0, &gate, curve, true);
  ASSERT_GT(curve.Count(), 1);
  for (int32_t i = 0; i < curve.Count(); ++i) {
    EXPECT_TRUE(std::isfinite(curve[i].X) && std::isfinite(curve[i].Y)) << i;
  }
}

TEST(ZDynamicsTransferCurveTest, SortKeepsNearEqualRecordsInOrder) {
  // Y plays no part in the sort and serves as a label for each record's starting place.
  std::vector<ZCurveSegmentRecord> list = {
      {5.0, 0, 1, 0, 0, 1}, {1.0, 0, 1, 0, 0, 2}, {5.0 + 1e-11, 0, 1, 0, 0, 3}, {-3.0, 0, 1, 0, 0, 4}};
  SortCurveSegments(list);
  const double order[] = {4, 2, 1, 3};
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].Y, order[i]) << i;
}

} // namespace
