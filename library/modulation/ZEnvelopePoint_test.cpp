/*
 * Pins down which parts of an envelope point survive construction, Reset and CopyFlags, with flags
 * compared as exact bytes, and checks that Assign gives a list its own point objects.
 */
#include "library/modulation/ZEnvelopePoint.h"

#include <gtest/gtest.h>

namespace {

TEST(ZEnvelopePoint, ANewPointKeepsItsCurvatureWithTheDefaultSegment) {
  const ZEnvelopePoint p(0.25, 0.5, -0.4);
  EXPECT_EQ(p.X, 0.25);
  EXPECT_EQ(p.Y, 0.5);
  EXPECT_EQ(p.Curvature, -0.4);
  // kIntegralCurvature 0x80, kSymmetricSmoothing 0x08 and kLockSides 0x04 together.
  EXPECT_EQ(p.Flags, 0x8C);
  EXPECT_EQ(p.Type, 1);
  EXPECT_EQ(p.SmoothingType, 0);
  EXPECT_EQ(p.CurvatureX, 0.0);
  EXPECT_EQ(p.SmoothX1 + p.SmoothX2, 0.0);
}

TEST(ZEnvelopePoint, ResetKeepsPositionCurvatureAndTheLowFlagBits) {
  struct Case {
    uint8_t before, after;
  };
  // Reset computes (before & 0x33) | 0x8C: 0x13 survives whole and gives 0x9F, while 0x40 lies
  // outside the mask and is lost.
  for (const Case& c : {Case{0x00, 0x8C}, Case{0xFF, 0xBF}, Case{0x13, 0x9F}, Case{0x40, 0x8C}}) {
    ZEnvelopePoint p(0.5, 0.75, 0.3);
    p.Flags = c.before;
    p.CurvatureX = 0.9;
    p.SmoothX1 = 0.2;
    p.SmoothX2 = 0.4;
    p.Type = 9;
    p.SmoothingType = 1;
    p.Reset();
    EXPECT_EQ(p.Flags, c.after) << int(c.before);
    EXPECT_EQ(p.X, 0.5);
    EXPECT_EQ(p.Y, 0.75);
    EXPECT_EQ(p.Curvature, 0.3);
    EXPECT_EQ(p.CurvatureX, 0.0);
    EXPECT_EQ(p.SmoothX1, 0.0);
    EXPECT_EQ(p.SmoothX2, 0.0);
    EXPECT_EQ(p.Type, 1);
    EXPECT_EQ(p.SmoothingType, 0);
  }
}

TEST(ZEnvelopePoint, CopyFlagsTakesTheSegmentKindAndThreeFlagBits) {
  ZEnvelopePoint from(0.0, 0.0, 0.0), to(1.0, 1.0, 0.5);
  from.Type = 10;
  from.SmoothingType = 1;
  from.Flags = ZEnvelopePoint::kLockSides | ZEnvelopePoint::kSelected | ZEnvelopePoint::kFixed;
  to.Flags = ZEnvelopePoint::kSymmetricSmoothing | ZEnvelopePoint::kIntegralCurvature | ZEnvelopePoint::kLocked;
  to.CopyFlags(from);
  EXPECT_EQ(to.Type, 10);
  EXPECT_EQ(to.SmoothingType, 1);
  // The target loses 0x08 and 0x80 because the source lacks them, and keeps its own kLocked; the
  // source's kSelected and kFixed do not cross over.
  EXPECT_EQ(to.Flags, ZEnvelopePoint::kLockSides | ZEnvelopePoint::kLocked);
  EXPECT_EQ(to.Curvature, 0.5);
}

TEST(ZEnvelopePointArray, AssignMakesADeepCopyBeyondTheInlineSlots) {
  ZEnvelopePointArray source, copy;
  for (int i = 0; i < 11; ++i) source.Append(new ZEnvelopePoint(i / 10.0, 1.0 - i / 10.0, 0.1 * i));
  // This point must be gone after Assign, so the count is 11 and not 12.
  copy.Append(new ZEnvelopePoint(5.0, 5.0, 5.0));
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_NE(&copy[i], &source[i]);
    EXPECT_EQ(copy[i].X, source[i].X);
    EXPECT_EQ(copy[i].Curvature, source[i].Curvature);
  }
  // The copy keeps the 1.0 - 0.3 it was made with, which a shared pointer would not.
  source[3].Y = -1.0;
  EXPECT_EQ(copy[3].Y, 0.7);
  copy.Assign(copy);
  EXPECT_EQ(copy.Count(), 11);
  ZEnvelopePointArray empty;
  copy.Assign(empty);
  EXPECT_EQ(copy.Count(), 0);
}

} // namespace
