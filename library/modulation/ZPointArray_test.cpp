/*
 * Checks the point list and its stored form against exact coordinates, flag bytes and printed
 * trees. Helpers fill a list directly or build a stored element by hand, so that tests can start
 * from states an ordinary save would not produce. The first group of tests edits and queries lists
 * in memory; the second sends them through Store, where a context flag of 0 loads and kSave saves.
 * In the flag bytes, 0x01 is fixed, 0x02 permanent, 0x10 selected and 0x80 integral curvature.
 */
#include "library/modulation/ZPointArray.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/io/xml/testing/ZXMLTreeText.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

struct P {
  double x, y;
  // A free point: neither fixed, permanent nor selected.
  uint8_t flags = 0x8C;
};

// Points go in with the given order and coordinates, which lets the validation tests begin with
// unsorted or out-of-range lists. The list takes over the allocated points, and the initial Clear
// allows refilling within one test.
void Fill(ZPointArray& list, std::initializer_list<P> points) {
  list.Clear();
  for (const P& p : points) {
    ZShapePoint* s = new ZShapePoint(p.x, p.y, 0.0);
    s->Flags = p.flags;
    list.Append(s);
  }
}

std::vector<std::pair<double, double>> Coordinates(const ZPointArray& list) {
  std::vector<std::pair<double, double>> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.emplace_back(list[i].X, list[i].Y);
  return out;
}

// Saves into a fresh element and returns its printed tree. The list is not const because saving
// can change SmoothX2 of points with locked sides.
std::string Saved(ZPointArray& list) {
  ZXMLNode node(ZString("Shape"));
  list.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, false);
  return TreeText(node);
}

// Attributes are set exactly as given, so a test can use older keys, unknown names or text where a
// number is usual.
ZXMLNode* AddPoint(ZXMLNode& parent, std::initializer_list<std::pair<const char*, ZVariant>> attributes) {
  ZXMLNode* p = ZXMLNode::NewPooled(ZString("Point"));
  parent.AppendChild(p);
  for (const auto& [key, value] : attributes) p->SetAttribute(key, value);
  return p;
}

ZVariant Text(const char* t) { return ZVariant::FromString(ZString(t)); }
ZVariant Number(double v) {
  ZVariant out;
  out.SetDouble(v);
  return out;
}
ZVariant Int(int32_t v) {
  ZVariant out;
  out.SetInt32(v);
  return out;
}

TEST(ZPointArray, ANewListIsEmptyWithUnitRanges) {
  const ZPointArray list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.MinX, 0.0);
  EXPECT_EQ(list.MaxX, 1.0);
  EXPECT_EQ(list.MinY, 0.0);
  EXPECT_EQ(list.MaxY, 1.0);
  EXPECT_EQ(list.EnvelopeFlags, 0x0A);
  EXPECT_NE(list.ChangeStamp, -1);
  // Even with no points, the snapshot entries hold usable default points.
  EXPECT_EQ(list.Snapshot[31].Flags, 0x8C);
  EXPECT_EQ(list.Snapshot[31].Type, 1);
  EXPECT_TRUE(list.IsFlat(0.3));
  // An empty list answers 0 here, not the -1 that a position before the first point gives.
  EXPECT_EQ(list.FindSegment(0.5), 0);
}

TEST(ZPointArray, SetLineHoldsTwoFixedPoints) {
  ZPointArray list;
  Fill(list, {{0.1, 0.1}, {0.3, 0.3}, {0.7, 0.2}});
  const int32_t stamp = list.ChangeStamp;
  list.SetLine(0.2, 0.8);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(Coordinates(list), (std::vector<std::pair<double, double>>{{0, 0.2}, {1, 0.8}}));
  // 0x8D is the free point's 0x8C plus the fixed bit.
  EXPECT_EQ(list[0].Flags, 0x8D);
  EXPECT_EQ(list[1].Flags, 0x8D);
  // SetLine brings the snapshot up to date without a separate RefreshSnapshot call.
  EXPECT_EQ(list.Snapshot[1].Y, 0.8);
  EXPECT_NE(list.ChangeStamp, stamp);
}

TEST(ZPointArray, ValidateClampsPushesAndSortsStably) {
  ZPointArray list;
  Fill(list, {{0.5, 2.0}, {0.2, 0.3}});
  list.Validate();
  // The Y of 2.0 is clamped to 1.0, and the second point is pushed right from 0.2 to its left
  // neighbour's 0.5 instead of being sorted ahead of it.
  EXPECT_EQ(Coordinates(list), (std::vector<std::pair<double, double>>{{0.5, 1.0}, {0.5, 0.3}}));

  // A free point at or beyond its fixed right neighbour lands 1e-10 left of it.
  Fill(list, {{0.0, 0.0}, {0.8, 0.5}, {0.6, 0.5, 0x8D}});
  list.Validate();
  // An exact comparison works because the expected value comes from the same subtraction.
  EXPECT_EQ(list[1].X, 0.6 - 1e-10);
  EXPECT_EQ(list[2].X, 0.6);

  // A free point beside a fixed one at an end of the range stays inside it.
  Fill(list, {{0.9, 0.5}, {1.0, 0.5, 0x8D}, {0.5, 0.5}});
  list.Validate();
  for (int32_t i = 0; i < list.Count(); ++i) EXPECT_LE(list[i].X, 1.0) << i;
  Fill(list, {{0.3, 0.5}, {0.0, 0.5, 0x8D}});
  list.Validate();
  EXPECT_GE(list[0].X, 0.0);

  // Equal X: the fixed and permanent point goes first whatever the order was.
  Fill(list, {{0.4, 0.1}, {0.4, 0.9, 0x8F}});
  list.SortPoints();
  // The points were filled in the opposite order, so the flags must have decided.
  EXPECT_EQ(list[0].Y, 0.9);

  // NaN coordinates land inside the ranges.
  Fill(list, {{std::nan(""), std::nan("")}});
  list.Validate();
  EXPECT_EQ(list[0].X, 0.0);
  EXPECT_EQ(list[0].Y, 0.0);
}

TEST(ZPointArray, DeleteSelectedKeepsFixedAndPermanentPoints) {
  ZPointArray list;
  // All but 0x8C carry the selected bit. Of those four, 0x9D stays because it is fixed and 0x9E
  // because it is permanent, so only the two 0x9C points go.
  Fill(list, {{0.0, 0.0, 0x9D}, {0.3, 0.3, 0x9C}, {0.5, 0.5, 0x9E}, {0.7, 0.5, 0x8C}, {1.0, 1.0, 0x9C}});
  EXPECT_EQ(list.CountSelected(), 4);
  list.DeleteSelected();
  EXPECT_EQ(Coordinates(list), (std::vector<std::pair<double, double>>{{0, 0}, {0.5, 0.5}, {0.7, 0.5}}));
}

TEST(ZPointArray, FindSegment) {
  ZPointArray list;
  Fill(list, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}});
  // A position exactly on a point belongs to the segment that starts there, so 0.5 gives 1. From
  // the last point onwards the result is the point count, 3, and not the last index.
  for (const auto& [x, k] : std::vector<std::pair<double, int32_t>>{{-0.1, -1}, {0.0, 0}, {0.25, 0}, {0.5, 1}, {1.0, 3}, {2.0, 3}}) {
    EXPECT_EQ(list.FindSegment(x), k) << x;
  }
}

TEST(ZPointArray, StampStepNeverGivesMinusOne) {
  EXPECT_EQ(ZPointArray::NextStamp(-5), 0);
  EXPECT_EQ(ZPointArray::NextStamp(-1), 0);
  EXPECT_EQ(ZPointArray::NextStamp(41), 42);
  // The largest stamp wraps to the smallest, and the next step from there returns to 0, so the
  // sequence passes by -1.
  EXPECT_EQ(ZPointArray::NextStamp(INT32_MAX), INT32_MIN);
  EXPECT_EQ(ZPointArray::NextStamp(INT32_MIN), 0);
}

TEST(ZPointArray, CurvatureLabels) {
  struct Case {
    int32_t type;
    double curvature, curvatureX;
    uint8_t flags;
    const char* text;
  };
  // The cases cover singular and plural, signed percentages, the two-axis form, and type 7, which
  // has no label even with curvature.
  for (const Case& c : {Case{10, 0.25, 0, 0x8C, "4 teeth"}, Case{10, 0.1, 0, 0x8C, "1 tooth"},
                        Case{8, 0.5, 0, 0x8C, "16 stairs"}, Case{12, 0.1, 0, 0x0C, "1 wave"},
                        Case{9, 0.2, 0, 0x0C, "3 pulses"}, Case{2, -0.354, 0, 0x8C, "-35%"},
                        Case{3, 0.4, -0.2, 0x8C, "-20% x 40%"}, Case{7, 0.4, 0, 0x8C, ""}}) {
    ZShapePoint p(0, 0, c.curvature);
    p.Type = c.type;
    p.CurvatureX = c.curvatureX;
    p.Flags = c.flags;
    EXPECT_EQ(Utf8Of(GetCurvatureText(p)), c.text) << c.type << " " << c.curvature;
  }
}

TEST(ZPointArray, DeletePointOutsideTheListThrows) {
  ZPointArray list;
  list.SetLine(0, 1);
  try {
    list.DeletePoint(7);
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), "Index out of range.");
  }
  // The failed call must leave the list as it was.
  EXPECT_EQ(list.Count(), 2);
}

TEST(ZPointArray, AssignCopiesPointsRangesAndSomeFlags) {
  ZPointArray a;
  a.MinY = -1;
  a.SetLine(-1, 1);
  a.EnvelopeFlags = 0x0F;
  a.SnapToGridY = true;
  a.Assignable = false;
  ZPointArray b;
  b.Assign(a);
  EXPECT_EQ(Coordinates(b), Coordinates(a));
  EXPECT_EQ(b.MinY, -1.0);
  // The target starts with 0x0A and the source has 0x0F: bit 0x04 is taken over, while bit 0x01 is
  // not.
  EXPECT_EQ(b.EnvelopeFlags, 0x0E);
  EXPECT_TRUE(b.SnapToGridY);
  EXPECT_TRUE(b.Assignable);
  // Changing the copy must not reach the source, which shows that the points themselves were
  // duplicated.
  b[0].Y = 0.5;
  EXPECT_EQ(a[0].Y, -1.0);
}

TEST(ZPointArray, NormalizeAndRemoveDuplicates) {
  ZPointArray list;
  Fill(list, {{0, 0.2}, {0.5, 0.4}, {0.5, 0.4}, {1, 0.6}});
  // The result is the number of points left, not the number removed.
  EXPECT_EQ(list.RemoveDuplicatePoints(), 3);
  // The values span 0.2 to 0.6, so the middle point becomes (0.4 - 0.2) / 0.4 = 0.5.
  list.NormalizeY(false);
  EXPECT_NEAR(list[0].Y, 0.0, 1e-15);
  EXPECT_NEAR(list[1].Y, 0.5, 1e-15);
  EXPECT_NEAR(list[2].Y, 1.0, 1e-15);
}

// Storage.

TEST(ZPointArrayStore, PlainLinesSaveAsALineCode) {
  ZPointArray list;
  struct Case {
    double y0, y1;
    const char* text;
  };
  // The low two bits hold the first point and the next two the last, with 0 for the minimum, 1 for
  // the middle and 2 for the maximum. A falling line is therefore 2 | (0 << 2) = 2.
  for (const Case& c : {Case{0, 1, "Shape[ENVPRESET=8]"}, Case{1, 0, "Shape[ENVPRESET=2]"}, Case{0.5, 0.5, "Shape[ENVPRESET=5]"}}) {
    list.SetLine(c.y0, c.y1);
    EXPECT_EQ(Saved(list), c.text);
  }
}

TEST(ZPointArrayStore, AnythingMoreThanAPlainLineSavesInFull) {
  ZPointArray list;
  list.SetLine(0, 1);
  list.SnapToGridX = true;
  // The first point shows no x or y because zero is their default; -115 is 0x8D read as a signed
  // byte, and -116 below is 0x8C.
  EXPECT_EQ(Saved(list), "Shape[SnapToGridX=1](Point[FlagsB=-115],Point[x=1,y=1,FlagsB=-115])");

  list.SnapToGridX = false;
  list.Insert(new ZShapePoint(0.5, 0.5, 0.0));
  EXPECT_EQ(Saved(list), "Shape(Point[FlagsB=-115],Point[x=0.5,y=0.5,FlagsB=-116],Point[x=1,y=1,FlagsB=-115])");

  list.SetLine(0, 1);
  // The point keeps type 1, which is no longer the default once there is curvature, so the type
  // name appears as well.
  list[0].Curvature = 0.3;
  EXPECT_EQ(Saved(list), "Shape(Point[c=0.3,Type=Mode 2,FlagsB=-115],Point[x=1,y=1,FlagsB=-115])");
}

TEST(ZPointArrayStore, TypeIsWrittenOnlyWhenItDiffersFromTheCurvaturesDefault) {
  ZPointArray list;
  list.SetLine(0, 1);
  // Forces the full form, so that the point attributes can be seen.
  list.SnapToGridY = true;
  list[0].Type = 2;
  list[0].Curvature = 0.4;
  list[1].Type = 2;
  list[1].SmoothingType = 1;
  list[1].SmoothX1 = 0.25;
  list[1].SmoothX2 = 0.5; // lock sides: saved as SmoothX1
  EXPECT_EQ(Saved(list), "Shape[SnapToGridY=1](Point[c=0.4,FlagsB=-115],"
                         "Point[x=1,y=1,Type=Mode 3,FlagsB=-115,SmoothingType=Mode 2,SmoothX1=0.25])");
  // Saving also changes the object, not just the stored text.
  EXPECT_EQ(list[1].SmoothX2, 0.25);
}

TEST(ZPointArrayStore, LineCodesLoadOverTheRanges) {
  ZPointArray list;
  list.MinX = -1;
  list.MinY = -1;
  ZXMLNode node(ZString("Shape"));
  // 6 is 2 | (1 << 2): the first point at the maximum, the last in the middle. With Y from -1 to 1
  // that makes 1 and 0.
  node.SetAttribute("ENVPRESET", Int(6));
  list.Store(ZXMLStoreContext{0, &node}, true);
  EXPECT_EQ(Coordinates(list), (std::vector<std::pair<double, double>>{{-1, 1}, {1, 0}}));
  EXPECT_EQ(list[0].Flags, 0x8D);
}

TEST(ZPointArrayStore, PointKeysAndLegacyFlags) {
  ZXMLNode node(ZString("Shape"));
  // 12 is 0x0C, and the loader adds 0x80 to flags stored under this key, giving 0x8C.
  AddPoint(node, {{"Flags", Int(12)}, {"Type", Text("saw")}});
  // The oldest form yields 0x0D without the 0x80 bit, and the unknown type name falls back to 1.
  AddPoint(node, {{"x", Number(0.25)}, {"fixed", Int(1)}, {"Type", Text("Wobble")}});
  // A number stored as text is still read, and the smoothing name matches despite its lower case.
  AddPoint(node, {{"x", Text("0.5")}, {"c", Number(0.3)}, {"SmoothingType", Text("mode 2")}, {"SmoothX1", Number(0.2)}});
  // 0x80 leaves the sides unlocked, so SmoothX2 is read on its own.
  AddPoint(node, {{"x", Number(0.75)}, {"FlagsB", Int(0x80)}, {"SmoothX1", Number(0.2)}, {"SmoothX2", Number(0.4)}, {"Type", Text("")}});
  ZPointArray list;
  list.Store(ZXMLStoreContext{0, &node}, false);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[0].Flags, 0x8C);
  EXPECT_EQ(list[0].Type, 10);
  EXPECT_EQ(list[1].Flags, 0x0D);
  EXPECT_EQ(list[1].Type, 1);
  EXPECT_EQ(list[2].X, 0.5);
  EXPECT_EQ(list[2].Flags, 0x0C);
  EXPECT_EQ(list[2].Type, 2); // curvature without a stored type
  EXPECT_EQ(list[2].SmoothingType, 1);
  EXPECT_EQ(list[2].SmoothX2, 0.2); // lock sides
  EXPECT_EQ(list[3].Type, 1);
  EXPECT_EQ(list[3].SmoothX2, 0.4);
}

TEST(ZPointArrayStore, RepeatedPointsGoUnlessTheyDifferInFixedOrPermanent) {
  ZXMLNode node(ZString("Shape"));
  AddPoint(node, {{"x", Number(0.5)}, {"FlagsB", Int(0x8C)}});
  // Differs from the first point only in the selected bit, so it is dropped; the next one is fixed
  // and stays.
  AddPoint(node, {{"x", Number(0.5)}, {"FlagsB", Int(0x9C)}});
  AddPoint(node, {{"x", Number(0.5)}, {"FlagsB", Int(0x8D)}});
  ZPointArray list;
  list.Store(ZXMLStoreContext{0, &node}, false);
  EXPECT_EQ(list.Count(), 2);
  // Envelopes that use the snapshot skip the removal, so the same element now gives all three
  // points.
  list.EnvelopeFlags |= ZPointArray::kUseSnapshot;
  list.Store(ZXMLStoreContext{0, &node}, false);
  EXPECT_EQ(list.Count(), 3);
}

TEST(ZPointArrayStore, SaveLoadSaveGivesTheSameTree) {
  ZPointArray list;
  list.EnvelopeFlags |= ZPointArray::kStoreRanges;
  list.MinY = -2;
  list.MaxX = 4;
  list.OverrideUnitsY = 3;
  list.Assignable = false;
  list.SetLine(0, 1);
  // One point per type, with flags, curvature and smoothing varied along with it, so that optional
  // attributes appear in different mixtures.
  for (int32_t type = 0; type < ZShapePointTypes::kCount; ++type) {
    ZShapePoint* p = new ZShapePoint(0.25 + type * 0.25, -1 + type * 0.1, type * 0.07 - 0.4);
    p->Type = type;
    p->CurvatureX = 0.1 * (type % 3);
    p->Flags = uint8_t(0x80 | (type & 0x0F));
    p->SmoothX1 = 0.05 * (type % 4);
    p->SmoothX2 = 0.3;
    list.Insert(p);
  }
  const std::string first = Saved(list);
  ZXMLNode node(ZString("Shape"));
  list.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, false);
  ZPointArray loaded;
  // Without this flag the loading envelope would ignore the stored ranges and keep its own.
  loaded.EnvelopeFlags |= ZPointArray::kStoreRanges;
  loaded.Store(ZXMLStoreContext{0, &node}, true);
  EXPECT_EQ(Saved(loaded), first);
  EXPECT_EQ(loaded.MinY, -2.0);
  EXPECT_EQ(loaded.MaxX, 4.0);
  EXPECT_FALSE(loaded.Assignable);
  // Saving into an element that already holds a stored envelope replaces it.
  loaded.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, false);
  EXPECT_EQ(TreeText(node), first);
}

TEST(ZPointArrayStore, MarkedDocumentsConvertFromTheStoredRanges) {
  ZXMLNode root(ZString("Preset"));
  root.SetFlags(ZXMLNode::kPresetTree);
  ZXMLNode* shape = ZXMLNode::NewPooled(ZString("Shape"));
  root.AppendChild(shape);
  shape->SetAttribute("MinX", Number(0.0));
  shape->SetAttribute("MaxX", Number(2.0));
  shape->SetAttribute("MinY", Number(5.0));
  shape->SetAttribute("MaxY", Number(5.0)); // zero width: Y stays as stored
  AddPoint(*shape, {{"x", Number(1.0)}, {"y", Number(0.25)}});
  ZPointArray list;
  list.MinX = 10;
  list.MaxX = 20;
  // Makes the envelope's Y range differ from the unit range, so an unchanged Y shows that the axis
  // was really skipped.
  list.MaxY = 2;
  list.Store(ZXMLStoreContext{0, shape}, false);
  ASSERT_EQ(list.Count(), 1);
  // (1 - 0) * (20 - 10) / (2 - 0) + 10 = 15.
  EXPECT_EQ(list[0].X, 15.0);
  EXPECT_EQ(list[0].Y, 0.25);
}

TEST(ZPointArrayStore, TooManyPointsKeepThePreviousEnvelope) {
  ZXMLNode node(ZString("Shape"));
  // The <= makes one point more than the limit allows.
  for (int32_t i = 0; i <= ZPointArray::kMaxStoredPoints; ++i) AddPoint(node, {});
  ZPointArray list;
  list.SetLine(0.25, 0.75);
  // A setting away from its default shows that the refusal comes before the settings change, not
  // just before the points do.
  list.SnapToGridX = true;
  EXPECT_THROW(list.Store(ZXMLStoreContext{0, &node}, true), ZException);
  EXPECT_EQ(Coordinates(list), (std::vector<std::pair<double, double>>{{0, 0.25}, {1, 0.75}}));
  EXPECT_TRUE(list.SnapToGridX);
}

} // namespace
