/*
 * Checks how shape positions become texts and what happens to numbers at construction, on typing
 * and on clamping. Much depends on when the quantum applies: construction leaves it out, while
 * FromText and Clamp use it. The last test covers the stepped base value by itself.
 */
#include "plugin/parameters/ZShapeValue.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ZShapeValue, PositionsNameTheShapesTheyMorphBetween) {
  struct Case {
    double position;
    const char* text;
  };
  // The share is rounded to a whole percent before the text is chosen: 5.004 has share 0 and names
  // shape 5 alone, 5.996 has share 100 and names shape 6 alone.
  for (const Case& c : {Case{5, "Sine"}, Case{5.4, "60% Sine, 40% Harmonics"},
                        Case{0.25, "75% Exponential, 25% Triangle"}, Case{7.5, "50% More harmonics, 50% Disharmonics"},
                        Case{14.5, "50% Noise, 50% Mess"}, Case{0, "Exponential"}, Case{15, "Mess"},
                        Case{5.004, "Sine"}, Case{5.996, "Harmonics"}, Case{5.006, "99% Sine, 1% Harmonics"},
                        Case{0.125, "88% Exponential, 12% Triangle"},  // a half share goes to the even 12
                        Case{-3, "Exponential"}, Case{99, "Mess"}, Case{NAN, "Mess"}}) {
    EXPECT_EQ(FormatShapePosition(c.position), ZString(c.text)) << c.position;
  }
  ZShapeValue value(ZValueStorage(5.0));
  // 1.5 and -0.2 become the positions 22.5 and -3, which the formatter limits to the ends.
  for (const Case& c : {Case{0, "Exponential"}, Case{0.5, "50% More harmonics, 50% Disharmonics"}, Case{1, "Mess"},
                        Case{1.5, "Mess"}, Case{-0.2, "Exponential"}}) {
    EXPECT_EQ(value.NormalizedToText(c.position), ZString(c.text)) << c.position;
  }
  EXPECT_EQ(value.ToText(), ZString("Sine"));
}

TEST(ZShapeValue, ConstructionLimitsWithoutTheQuantum) {
  ZShapeValue value(ZValueStorage(5.0, false));
  EXPECT_EQ(value.GetMin(), 0.0);
  EXPECT_EQ(value.GetMax(), 15.0);
  EXPECT_EQ(value.GetStep(), 0.01);
  EXPECT_EQ(value.GetMaxStep(), 0.1);
  EXPECT_EQ(value.GetQuantum(), 0.01);
  EXPECT_EQ(value.GetStepCount(), 0);
  EXPECT_TRUE(value.GetFormat().IsEmpty());
  EXPECT_EQ(value.GetId(), ZString("value"));
  // A number already in range must not be reported as changed.
  EXPECT_FALSE(value.GetStorage().IsChanged());

  struct Case {
    double stored, number;
    bool changed;
  };
  // 5.004 lies off the quantum but inside the range, so it stays and the storage remains
  // unchanged. NaN ends at 15, not at the minimum.
  for (const Case& c : {Case{20, 15, true}, Case{-3, 0, true}, Case{NAN, 15, true}, Case{5.004, 5.004, false}}) {
    ZShapeValue v(ZValueStorage(c.stored, false));
    EXPECT_EQ(v.Get(), c.number) << c.stored;
    EXPECT_EQ(v.GetStorage().IsChanged(), c.changed) << c.stored;
  }
  // The default keeps the record's number; the reset lands on the range again.
  ZShapeValue high(ZValueStorage(20.0, false));
  EXPECT_EQ(high.GetDefault(), 20.0);
  // Moves away from 15 first, so that the reset has something to change.
  high.Set(3);
  high.ResetToDefault();
  EXPECT_EQ(high.Get(), 15.0);
  // The first clamp applies the quantum.
  ZShapeValue fine(ZValueStorage(5.004, false));
  fine.Clamp();
  EXPECT_EQ(fine.Get(), 5.0);
  // Snapping counts as a change even though 5.004 was in range.
  EXPECT_TRUE(fine.GetStorage().IsChanged());
}

TEST(ZShapeValue, TypedTextIsAPlainNumberOnTheQuantum) {
  ZShapeValue value(ZValueStorage(5.0));
  EXPECT_TRUE(value.FromText(ZString("5.4")));
  EXPECT_DOUBLE_EQ(value.Get(), 5.4);
  EXPECT_EQ(value.ToText(), ZString("60% Sine, 40% Harmonics"));
  // 7.2549 is 725.49 quanta of 0.01 and snaps to 725 of them.
  EXPECT_TRUE(value.FromText(ZString("7.2549")));
  EXPECT_DOUBLE_EQ(value.Get(), 7.25);
}

TEST(ZStepDoubleValue, ClampSnapsToTheQuantumThenLimits) {
  ZStepDoubleValue value(ZValueStorage(0.0), 0.0, 1.0);
  struct Case {
    double in, out;
  };
  // 0.125 is 12.5 quanta and goes up to 0.13, unlike the share in the shape texts, where a half
  // goes to the even number. NaN ends at the minimum here.
  for (const Case& c : {Case{0.376, 0.38}, Case{0.374, 0.37}, Case{0.125, 0.13}, Case{1.2, 1.0}, Case{-0.3, 0.0},
                        Case{NAN, 0.0}}) {
    value.Set(c.in);
    EXPECT_NEAR(value.Get(), c.out, 1e-12) << c.in;
  }
  // "step" sets the quantum after the base attributes; a zero step is ignored.
  ZXMLNode node("stepdouble");
  node.SetAttribute("step", ZVariant::FromString("0.25"));
  value.LoadAttributes(node);
  EXPECT_EQ(value.GetQuantum(), 0.25);
  // 0.6 is 2.4 quanta of 0.25 and snaps down to two of them.
  value.Set(0.6);
  EXPECT_EQ(value.Get(), 0.5);
  node.SetAttribute("step", ZVariant::FromString("0"));
  value.LoadAttributes(node);
  EXPECT_EQ(value.GetQuantum(), 0.25);
}

} // namespace
