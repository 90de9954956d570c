/*
 * Checks built curves and single segment kinds against values worked out by hand, and the block
 * forms against single evaluations. Fill replaces a list's points and steps its stamp; At then
 * reads through the list's own GetValue, while tests that look at segments, the zero tail or
 * rebuilds hold an evaluator themselves. A test that edits a point after Fill steps the stamp
 * again, unless it is about a build that must run without that.
 */
#include "library/modulation/ZPointArrayEvaluator.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/kernels/ZKernelResolver.h"
#include "library/modulation/ZPointArray.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct P {
  double x, y;
  // Type 1 with curvature 0 draws a straight stretch, so tests about lines can give X and Y alone.
  int32_t type = 1;
  double c = 0.0;
};

// The closing stamp step makes an evaluator already built from this list see the new points as a
// change.
void Fill(ZPointArray& list, std::initializer_list<P> points) {
  list.Clear();
  for (const P& p : points) {
    ZShapePoint* s = new ZShapePoint(p.x, p.y, p.c);
    s->Type = p.type;
    list.Append(s);
  }
  list.StepStamp();
}

double At(const ZPointArray& list, double x) { return list.GetValue(x); }

// Makes a loose point for ForType, which needs no list around it.
ZShapePoint Point(double x, double y, int32_t type, double c, double cx = 0.0, uint8_t flags = 0x8C) {
  ZShapePoint p(x, y, c);
  p.Type = type;
  p.CurvatureX = cx;
  p.Flags = flags;
  return p;
}

TEST(ZPointArrayEvaluator, EmptyAndSinglePointEnvelopesAreConstant) {
  ZPointArray list;
  for (double x : {-5.0, 0.0, 0.5, 7.0}) EXPECT_EQ(At(list, x), 0.5);
  list.MinY = -1;
  list.MaxY = 3;
  // The middle of the range: (-1 + 3) / 2 = 1.
  EXPECT_EQ(At(list, 0.2), 1.0);
  Fill(list, {{0.3, 0.7}});
  for (double x : {-5.0, 0.3, 7.0}) EXPECT_EQ(At(list, x), 0.7);
}

TEST(ZPointArrayEvaluator, LinesJumpsAndTheEnds) {
  ZPointArray list;
  Fill(list, {{0, 0}, {0.5, 1}, {0.5, 0}, {1, 0}});
  EXPECT_EQ(At(list, -1.0), 0.0);
  EXPECT_DOUBLE_EQ(At(list, 0.25), 0.5);
  // The line has slope 2, so 1e-9 before the jump it is 2e-9 short of 1, well inside the
  // tolerance.
  EXPECT_NEAR(At(list, 0.5 - 1e-9), 1.0, 1e-8);
  // Both the rising line and the jump's constant end at 0.5. An end is exclusive, so the search
  // passes both and lands on the stretch that starts at the later point.
  EXPECT_EQ(At(list, 0.5), 0.0);
  EXPECT_EQ(At(list, 3.0), 0.0);
  Fill(list, {{0.2, 0.4}, {0.6, 0.8}});
  EXPECT_EQ(At(list, 0.1), 0.4);
  EXPECT_EQ(At(list, 0.6), 0.8);
  EXPECT_EQ(At(list, 2.0), 0.8);
}

TEST(ZPointArrayEvaluator, ZeroTail) {
  ZPointArray list;
  ZPointArrayEvaluator e;
  Fill(list, {{0, 0}, {0.5, 1}, {0.6, 0}, {1, 0}});
  e.Build(list, false, false);
  // Counted from the right, the points at 1 and 0.6 are zero and the one at 0.5 is not, so the
  // tail starts at 0.6.
  EXPECT_EQ(e.ZeroTailX, 0.6);
  list[3].Y = 0.2;
  list.StepStamp();
  e.Build(list, false, false);
  // The last point is no longer zero, so there is no tail and the value stays at the far right
  // limit.
  EXPECT_EQ(e.ZeroTailX, 1.7e308);
  // A zero point left of a jump up never starts the tail.
  Fill(list, {{0, 0}, {0.5, 0}, {0.5, 1}, {1, 1}});
  e.Build(list, false, false);
  EXPECT_EQ(e.ZeroTailX, 1.7e308);
  // A jump down starts it at the jump.
  Fill(list, {{0, 0}, {0.5, 1}, {0.5, 0}, {1, 0}});
  e.Build(list, false, false);
  EXPECT_EQ(e.ZeroTailX, 0.5);
}

TEST(ZPointArrayEvaluator, SmoothTwoIsFlatAtTheEndsAndThePeak) {
  ZPointArray list;
  // The peak has secants 2 and -2, whose mean is 0, and the end points are flat for want of a
  // second neighbour.
  Fill(list, {{0, 0, 7}, {0.5, 1, 7}, {1, 0, 7}});
  ZPointArrayEvaluator e;
  e.Build(list, false, false);
  auto slope = [&](double x) { return (At(list, x + 1e-7) - At(list, x - 1e-7)) / 2e-7; };
  EXPECT_NEAR(slope(1e-7), 0.0, 1e-5);
  EXPECT_NEAR(slope(0.5), 0.0, 1e-5);
  EXPECT_NEAR(slope(1.0 - 1e-7), 0.0, 1e-5);
  // With both slopes 0 the cubic is symmetric about the middle of the stretch.
  EXPECT_NEAR(At(list, 0.25), 0.5, 1e-12);
  EXPECT_GT(At(list, 0.1), 0.0);
  // A fifth of the way along, the cubic gives 3 * 0.04 - 2 * 0.008 = 0.104, where a straight line
  // would give 0.2.
  EXPECT_LT(At(list, 0.1), 0.2);
}

TEST(ZPointArrayEvaluator, SmoothOneTakesTheNeighbouringSlopes) {
  ZPointArray list;
  // The spline's two ends have the same Y. Splines skip the equal-height shortcut to a constant,
  // so the incoming slope still bends the curve.
  Fill(list, {{0, 0}, {0.5, 0.5, 6}, {1, 0.5}});
  ZPointArrayEvaluator e;
  e.Build(list, false, false);
  // Slope 1 coming in from the line, 0 going out into the constant.
  EXPECT_NEAR((At(list, 0.5 + 1e-6) - At(list, 0.5)) / 1e-6, 1.0, 1e-5);
  EXPECT_NEAR((At(list, 1.0) - At(list, 1.0 - 1e-6)) / 1e-6, 0.0, 1e-5);
}

TEST(ZPointArrayEvaluator, RebuildsOnlyWhenTheEnvelopeChanged) {
  ZPointArray list;
  Fill(list, {{0, 0}, {1, 1}});
  // A stamp other than 0 is needed here, since 0 would make the second build run as well.
  list.ChangeStamp = 5;
  ZPointArrayEvaluator e;
  EXPECT_TRUE(e.Build(list, false, false));
  EXPECT_FALSE(e.Build(list, false, false));
  EXPECT_TRUE(e.Build(list, false, true));
  list.Refresh();
  EXPECT_TRUE(e.Build(list, false, false));
  ZPointArray other;
  // Same stamp at another address: the evaluator has to tell the two lists apart.
  other.ChangeStamp = list.ChangeStamp;
  EXPECT_TRUE(e.Build(other, false, false));
  list.ChangeStamp = 0; // stamp 0 always rebuilds
  EXPECT_TRUE(e.Build(list, false, false));
  EXPECT_TRUE(e.Build(list, false, false));
}

TEST(ZPointArrayEvaluator, InvalidTypeThrowsAndTheNextBuildRuns) {
  ZPointArray list;
  // Type 13 is the first one past the valid range.
  Fill(list, {{0, 0, 13}, {1, 1}});
  ZPointArrayEvaluator e;
  try {
    e.Build(list, false, false);
    FAIL();
  } catch (const ZException& x) {
    EXPECT_EQ(Utf8Of(x.GetMessage()), "Invalid control point type.");
  }
  // The stamp is left alone on purpose: the failed build forgot its source, so the next one has to
  // run without a change being signalled.
  list[0].Type = 1;
  EXPECT_TRUE(e.Build(list, false, false));
  EXPECT_DOUBLE_EQ(e.GetValue(0.5), 0.5);
}

TEST(ZPointArrayEvaluator, SymmetricLockedRoundingSpansTheSmallerHalfDistance) {
  ZPointArray list;
  Fill(list, {{0.3, 0}, {0.5, 1}, {0.9, 0}});
  list[1].SmoothX1 = 1.0;
  list[1].SmoothX2 = 0.0; // locked sides: SmoothX1 counts on the right too
  list.StepStamp();
  ZPointArrayEvaluator e;
  e.Build(list, false, false);
  // Three points give four segments, and the rounded middle point adds one.
  ASSERT_EQ(e.SegmentCount(), 5);
  // The half distances to the neighbours are 0.1 and 0.2. The smaller one counts on both sides,
  // giving 0.5 - 0.1 and 0.5 + 0.1.
  EXPECT_DOUBLE_EQ(e.Segment(1).EndX, 0.4);
  EXPECT_DOUBLE_EQ(e.Segment(2).EndX, 0.6);
  EXPECT_EQ(e.Segment(2).kind, ZCurveSegment::kBezier);
  // The corner meets both lines and stays below the old peak.
  EXPECT_NEAR(At(list, 0.4), 0.5, 1e-12);
  // The falling line has slope -2.5, so 0.1 past the peak it stands at 1 - 0.25.
  EXPECT_NEAR(At(list, 0.6), 0.75, 1e-12);
  // The control point is the old peak (0.5, 1), which puts the middle of the corner at 0.25 * 0.5
  // + 0.5 * 1 + 0.25 * 0.75 = 0.8125.
  EXPECT_LT(At(list, 0.5), 1.0);
  // Without symmetric smoothing the span runs to the midpoints.
  list[1].Flags = 0x84;
  list.StepStamp();
  e.Build(list, false, false);
  EXPECT_DOUBLE_EQ(e.Segment(1).EndX, 0.4);
  // The midpoint of 0.5 and 0.9. SmoothX2 is 0, so the corner reaches it only because the sides
  // are still locked.
  EXPECT_DOUBLE_EQ(e.Segment(2).EndX, 0.7);
}

TEST(ZPointArrayEvaluator, SnapshotPointsAreEvaluatedWhileAutomationMovesThem) {
  ZPointArray list;
  Fill(list, {{0, 0}, {1, 1}});
  list.RefreshSnapshot();
  list.EnvelopeFlags |= ZPointArray::kUseSnapshot;
  list[1].Y = 0.0; // the live point moved, the snapshot did not
  list.StepStamp();
  ZPointArrayEvaluator e;
  e.Build(list, false, false);
  EXPECT_DOUBLE_EQ(e.GetValue(0.5), 0.5);
  // Force is needed because the stamp has not moved, and the stamp does not record whether the
  // last build used the snapshot.
  e.Build(list, true, true);
  EXPECT_EQ(e.GetValue(0.5), 0.0);
}

// Segment kinds.

TEST(ZCurveSegment, StairsAndPulses) {
  // Curvature 0.25 gives four steps over the unit stretch, each holding the height of its left
  // edge.
  const ZCurveSegment stairs = ZCurveSegment::ForType(Point(0, 0, 8, 0.25), Point(1, 1, 1, 0));
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0.1, 0}, {0.3, 0.25}, {0.6, 0.5}, {0.9, 0.75}}) {
    EXPECT_EQ(stairs.GetValue(x), y) << x;
    EXPECT_EQ(stairs.GetSlopeLeft(x), 0.0);
  }
  ZPointArray list;
  Fill(list, {{0, 0, 8, 0.1}, {1, 1}});
  // At curvature 0.1 there is no second step, so the first point's value holds right up to the
  // next point.
  EXPECT_EQ(At(list, 0.99), 0.0);

  const ZCurveSegment pulses = ZCurveSegment::ForType(Point(0, 0, 9, 0.25), Point(1, 1, 1, 0));
  const ZCurveSegment inverted = ZCurveSegment::ForType(Point(0, 0, 9, -0.25), Point(1, 1, 1, 0));
  // Each period of 0.25 is high for its first half and low for the second; 0.125 already counts as
  // low and 0.25 as high again. A negative curvature swaps the two levels.
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 1}, {0.12, 1}, {0.125, 0}, {0.2, 0}, {0.25, 1}, {0.3, 1}}) {
    EXPECT_EQ(pulses.GetValue(x), y) << x;
    EXPECT_EQ(inverted.GetValue(x), 1.0 - y) << x;
  }
}

TEST(ZCurveSegment, WholeCountWavesEndOnTheEndPoint) {
  for (int32_t type : {10, 11, 12}) {
    for (double c : {0.25, -0.25}) {
      const ZCurveSegment s = ZCurveSegment::ForType(Point(0.2, 0.1, type, c), Point(0.6, 0.9, 1, 0));
      // A negative curvature runs the wave from the second point's height to the first's.
      const double a = c > 0 ? 0.1 : 0.9, b = c > 0 ? 0.9 : 0.1;
      EXPECT_NEAR(s.GetValue(0.2), a, 1e-12) << type << " " << c;
      if (type != 10) EXPECT_NEAR(s.GetValue(0.6), b, 1e-12) << type << " " << c;
      else EXPECT_NEAR(s.GetValue(0.6 - 1e-9), b, 1e-6) << c;
    }
  }
}

TEST(ZCurveSegment, CurvedTypesReduceToTheLineAtCurvatureZero) {
  const ZShapePoint q = Point(3, 4, 1, 0);
  for (int32_t type : {0, 1, 2, 3, 4, 5}) {
    const ZCurveSegment s = ZCurveSegment::ForType(Point(1, 2, type, 0), q);
    // The line from (1, 2) to (3, 4) is y = x + 1.
    for (double x : {1.0, 1.5, 2.2, 3.0}) EXPECT_NEAR(s.GetValue(x), x + 1, 1e-12) << type << " " << x;
  }
  // "Mode 2" over a stretch narrower than 1e-5 counts it 1e-5 wide.
  const ZCurveSegment narrow = ZCurveSegment::ForType(Point(0, 0, 1, 0), Point(1e-6, 1, 1, 0));
  // The width is taken as 1e-5, so x = 1e-6 is a tenth of the way up.
  EXPECT_NEAR(narrow.GetValue(1e-6), 0.1, 1e-12);
}

TEST(ZCurveSegment, CurvedTypesJoinTheirPoints) {
  const ZShapePoint q = Point(0.8, -0.5, 1, 0);
  for (int32_t type : {0, 1, 2, 3, 4, 5}) {
    for (double c : {-0.7, 0.4}) {
      const ZCurveSegment s = ZCurveSegment::ForType(Point(0.2, 0.5, type, c, 0.3), q);
      EXPECT_NEAR(s.GetValue(0.2), 0.5, 1e-9) << type << " " << c;
      EXPECT_NEAR(s.GetValue(0.8), -0.5, 1e-9) << type << " " << c;
      // The straight line stands at 0.5 - 0.2 / 0.6 there. Requiring a distance from it catches a
      // type that ignores its curvature.
      EXPECT_GT(std::fabs(s.GetValue(0.4) - (0.5 - (0.2 / 0.6))), 1e-3) << type << " " << c;
    }
  }
}

// Every kind's block operations give GetValue's values: exactly where the SSE2 copies
// run in double, within the single-precision rounding for the float forms.
TEST(ZCurveSegment, BlockOperationsEqualSingleValues) {
  std::vector<ZCurveSegment> kinds = {ZCurveSegment::Constant(0.3, 1.0), ZCurveSegment::Linear(0.1, 0.2, 0.9, -0.4, 0.9),
                                      ZCurveSegment::Hermite(0.1, 0.2, 1.5, 0.9, 0.7, -2.0, 0.9),
                                      ZCurveSegment::Bezier(0.1, 0.2, 0.7, 0.9, 0.9, 0.1, 0.9)};
  for (int32_t type : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12}) {
    kinds.push_back(ZCurveSegment::ForType(Point(0.1, 0.2, type, 0.35, -0.4), Point(0.9, 0.7, 1, 0)));
  }
  kinds.push_back(ZCurveSegment::ForType(Point(0.1, 0.2, 3, 0.5, 0.0), Point(0.9, 0.7, 1, 0))); // plain Bezier
  // 37 is no multiple of 2, 4 or 8, so vector loops of those widths also have to handle leftover
  // elements.
  constexpr int32_t n = 37;
  // The last position is about 0.879, so all of them lie inside the stretch from 0.1 to 0.9.
  const double x0 = 0.1003, dx = 0.8 / n;
  std::vector<double> xs(n), yd(n);
  std::vector<float> xf(n), yf(n);
  for (int32_t i = 0; i < n; ++i) {
    xs[i] = x0 + i * dx;
    xf[i] = float(xs[i]);
  }
  // The float inputs widened back to double, so the expected value is taken at the very X the
  // float form receives.
  std::vector<double> xsf(xf.begin(), xf.end());
  for (const int32_t level : {2, -1}) {
    ForceKernelLevelForTesting(level);
    const bool exact = level == 2;
    for (const ZCurveSegment& s : kinds) {
      SCOPED_TRACE(testing::Message() << "kind " << s.kind << " level " << level);
      auto near = [&](double got, double want, double tolerance) {
        if (exact) EXPECT_EQ(got, want);
        else EXPECT_NEAR(got, want, tolerance * (1 + std::fabs(want)));
      };
      // Ramps: the line and the two-half kinds form their positions their own way.
      s.RenderRampDouble(yd.data(), x0, dx, n);
      for (int32_t i = 0; i < n; ++i) {
        const double want = s.GetValue(double(i) * dx + x0);
        EXPECT_NEAR(yd[i], want, 1e-12 * (1 + std::fabs(want))) << i;
      }
      s.MapBlockDouble(yd.data(), xs.data(), n);
      for (int32_t i = 0; i < n; ++i) near(yd[i], s.GetValue(xs[i]), 1e-12);
      s.RenderRampFloat(yf.data(), x0, dx, n);
      for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(yf[i], s.GetValue(double(i) * dx + x0), 2e-6) << i;
      s.MapBlockFloat(yf.data(), xf.data(), n);
      for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(yf[i], s.GetValue(xsf[i]), 2e-6) << i;
    }
  }
  // The level outlives this test, so it is put back for the ones that follow.
  ForceKernelLevelForTesting(-1);
}

TEST(ZCurveSegment, SlopesOfThePolynomialKindsAreExactAndTheRestNumeric) {
  const ZCurveSegment cubic = ZCurveSegment::Hermite(0, 0, 2, 1, 1, -1, 1);
  EXPECT_NEAR(cubic.GetSlopeLeft(0), 2.0, 1e-12);
  EXPECT_NEAR(cubic.GetSlopeRight(1), -1.0, 1e-12);
  const ZCurveSegment saw = ZCurveSegment::ForType(Point(0, 0, 10, 0.25), Point(1, 1, 1, 0));
  // Four teeth over a width of 1, each climbing by 1 in 0.25, give slope 4.
  EXPECT_NEAR(saw.GetSlopeRight(0.1), 4.0, 1e-4);
  // Just left of a tooth's end the left slope is the rise; across it the right one is not.
  EXPECT_NEAR(saw.GetSlopeLeft(0.2), 4.0, 1e-4);
  // The numeric step reaches across the tooth's end, where the value falls by almost 1 over a tiny
  // width.
  EXPECT_LT(saw.GetSlopeRight(0.25 - 5e-11), -1e8);
}

TEST(ZPointArrayEvaluator, BlocksFollowTheSegmentsInEitherDirection) {
  ZPointArray list;
  Fill(list, {{0, 0}, {0.2, 1, 0, 0.5}, {0.4, 0.3, 12, 0.3}, {0.6, 0.9, 2, -0.6}, {0.8, 0.1, 7}, {0.9, 0.5, 7}, {1, 0}});
  list[2].SmoothX1 = 0.5;
  list.StepStamp();
  ZPointArrayEvaluator e;
  e.Build(list, false, false);
  std::vector<float> in, out;
  // 37 and 300 share no factor, so this visits all 300 positions once in scattered order, forcing
  // the search both ways and past both ends. The next loop rises steadily and so forms longer
  // runs.
  for (int32_t i = 0; i < 300; ++i) in.push_back(float(-0.1 + 1.2 * ((i * 37) % 300) / 300.0));
  for (int32_t i = 0; i < 200; ++i) in.push_back(float(-0.1 + i * 0.006));
  in.push_back(std::numeric_limits<float>::infinity());
  out.resize(in.size());
  // Created after the vectors have their size, so it counts just what ProcessBlock allocates.
  ZAllocationCounter counter;
  e.ProcessBlock(out.data(), in.data(), int32_t(in.size()));
  EXPECT_EQ(counter.Count(), 0);
  // Each input went to the segment a search from segment 0 finds (the float form of that
  // segment; within a few ulps, as the AVX kernels' lanes take the lane power and sine
  // where a single element takes the library's).
  ZPointArrayEvaluator single;
  single.Build(list, false, false);
  std::vector<double> want(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const ZCurveSegment& segment = single.Segment(single.FindSegmentFromStart(in[i]));
    float y;
    segment.MapBlockFloat(&y, &in[i], 1);
    EXPECT_NEAR(out[i], y, 4e-7f * std::max(1.0f, std::fabs(y))) << i << " x " << in[i];
    want[i] = segment.GetValue(in[i]);
  }
  // Single evaluations move the cursor both ways without allocating.
  std::vector<double> got(in.size());
  ZAllocationCounter again;
  for (size_t i = 0; i < in.size(); ++i) got[i] = e.GetValue(in[i]);
  EXPECT_EQ(again.Count(), 0);
  // Exact equality holds because both sides evaluate the same segment in double; the cursor
  // changes just how it is found.
  EXPECT_EQ(got, want);
}

TEST(ZPointArrayEvaluator, CopyFromTakesTheSegmentsAndForgetsTheSource) {
  ZPointArray list;
  Fill(list, {{0, 0}, {0.5, 1, 2, 0.5}, {1, 0}});
  // With stamp 0 the last build below could not return false.
  list.ChangeStamp = 9;
  ZPointArrayEvaluator a, b;
  a.Build(list, false, false);
  b.CopyFrom(a);
  EXPECT_DOUBLE_EQ(b.GetValue(0.3), a.GetValue(0.3));
  // The copy has the same curve but no source, so the first build runs although the list is
  // unchanged; after that the evaluator has a source of its own.
  EXPECT_TRUE(b.Build(list, false, false));
  EXPECT_FALSE(b.Build(list, false, false));
}

} // namespace
