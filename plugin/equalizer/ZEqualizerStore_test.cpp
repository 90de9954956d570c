/*
 * Checks how the equaliser's settings travel to and from an XML tree, and which bands it starts
 * with. A small fixture owns an equaliser with its cut parameters and wraps saving and loading.
 * The tests either save and inspect the node, or build a node by hand, load it and inspect the
 * bands. The last one chains both directions through two engines and compares the two trees.
 */
#include "plugin/equalizer/ZEqualizer.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/equalizer/ZDynamicEqualizer.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The band count is set before SetupBands, which reads it to build the layout. A context with
// flags 0 loads; kSave saves.
struct Engine {
  explicit Engine(int32_t bands) {
    eq.CreateHighPassParameters(&owner, ZString());
    eq.CreateLowPassParameters(&owner, ZString());
    eq.BandCount = bands;
    eq.SetupBands(false);
  }
  void Save(ZXMLNode& node) { eq.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}); }
  void Load(ZXMLNode& node) { eq.Store(ZXMLStoreContext{0, &node}); }
  ZEqualizerBand& Band(int32_t i) { return eq.Bands()[i]; }
  // Declared before the equaliser, so it is destroyed after it and outlives the parameters created
  // with it.
  ZParameterGroup owner;
  ZBandEqualizer eq;
};

// The marker text tells a missing attribute from one that is present but empty.
ZString Text(ZXMLNode& node, const char* key) {
  ZString text("<none>");
  return node.GetAttributeString(text, ZHashedString(key), ZString("<none>"));
}

void Set(ZXMLNode& node, const char* key, const char* text) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(text)));
}

// The two attributes are the pass types, which are written even at their defaults. The cut
// frequencies and AutoListenEnabled are left out while they equal theirs.
TEST(ZEqualizerStore, DefaultsWriteOnlyTheTypesBesideGraphAndAreas) {
  Engine e(4);
  ZXMLNode node("Eq");
  e.Save(node);
  EXPECT_EQ(node.GetAttributeCount(), 2);
  EXPECT_EQ(Utf8Of(Text(node, "HighPassType")), "HP 12");
  EXPECT_EQ(Utf8Of(Text(node, "LowPassType")), "LP 12");
  ASSERT_NE(node.FindSubItem(ZString("Graph")), nullptr);
  EXPECT_EQ(node.FindSubItem(ZString("Graph"))->GetChildCount(), 4);
  EXPECT_NE(node.FindSubItem(ZString("Areas")), nullptr);
  // Saving twice into one element leaves one point per band.
  e.Save(node);
  EXPECT_EQ(node.FindSubItem(ZString("Graph"))->GetChildCount(), 4);

  // The first value lies only about 4e-9 above the default and must still be written, so the
  // comparison with the default may not be a loose one.
  for (double f : {1.30103, 1.3010299956639813}) {
    e.eq.HighPassParameter->Value().Set(f);
    ZXMLNode n("Eq");
    e.Save(n);
    EXPECT_EQ(n.HasAttribute(ZHashedString("HighPassF")), f == 1.30103) << f;
  }
}

TEST(ZEqualizerStore, PassTypesLoadByName) {
  Engine e(1);
  // The cases cover a name in another letter case, the last type, an empty text, an unknown name
  // and, as nullptr, a missing attribute.
  struct Case {
    const char* text;
    int32_t index;
  } cases[] = {{"hp 24", 3}, {"HP 120", 11}, {"", 2}, {"HP 13", 2}, {nullptr, 7}};
  for (const Case& c : cases) {
    ZXMLNode node("Eq");
    if (c.text) Set(node, "HighPassType", c.text);
    // Starting from 7 separates the two outcomes: a missing attribute leaves 7, while an empty or
    // unknown name gives 2.
    e.eq.HighPassTypeParameter->Value().Set(7);
    e.Load(node);
    EXPECT_EQ(e.eq.HighPassTypeParameter->Value().Get(), c.index) << (c.text ? c.text : "missing");
    EXPECT_EQ(*e.eq.HighPassFrequency, 1.3010299956639813);
  }
}

TEST(ZEqualizerStore, PointsLoadIntoTheBandsInOrder) {
  Engine e(5);
  ZXMLNode node("Eq");
  ZXMLNode* graph = node.GetOrAddSubItem(ZString("Graph"));
  ZXMLNode* a = ZXMLNode::NewPooled(ZString("point"));
  graph->AppendChild(a);
  // Both numbers of the first point lie outside the ranges, so they must come back as the upper
  // limits, 4.301 and 24.
  Set(*a, "X", "5.0");
  Set(*a, "Y", "40");
  ZXMLNode* b = ZXMLNode::NewPooled(ZString("point"));
  graph->AppendChild(b);
  Set(*b, "X", "2.5");
  Set(*b, "Enabled", "0");
  // This value must not survive the load: band 3 gets no point and has to return to its default
  // frequency.
  e.Band(3).Frequency = 1.7;
  e.Load(node);
  ASSERT_EQ(e.eq.Bands().Count(), 5);
  EXPECT_EQ(e.Band(0).Frequency, 4.301029995663981);
  EXPECT_EQ(e.Band(0).Gain, 24.0);
  EXPECT_TRUE(e.Band(0).Enabled);
  // The working copy must hold the limited gain, not the 40 from the tree.
  EXPECT_EQ(e.Band(0).ProcessingGain, 24.0);
  EXPECT_FALSE(e.Band(1).Enabled);
  const double f0 = std::log10(20.0), f1 = std::log10(20000.0);
  // The three bands without points are off and at their default places; band 3, for example, is at
  // 1.301 + 4 * 0.5 = 3.301.
  for (int32_t j = 2; j < 5; ++j) {
    EXPECT_FALSE(e.Band(j).Enabled) << j;
    EXPECT_NEAR(e.Band(j).Frequency, f0 + (j + 1) * (f1 - f0) / 6.0, 1e-12) << j;  // the default layout
  }
}

TEST(ZEqualizerStore, DefaultLayouts) {
  Engine three(3);
  const int32_t types3[] = {ZBiquadFilter::kLowShelf, ZBiquadFilter::kPeak, ZBiquadFilter::kHighShelf};
  // The middle value is the geometric mean of the outer two, the square root of 200 * 10000.
  const double hz3[] = {200.0, 1414.2135623730951, 10000.0};
  for (int32_t j = 0; j < 3; ++j) {
    EXPECT_EQ(three.Band(j).Type, types3[j]);
    EXPECT_NEAR(std::pow(10.0, three.Band(j).Frequency), hz3[j], 1e-6);
    EXPECT_EQ(three.Band(j).Gain, j == 1 ? 3.0 : -3.0);
    EXPECT_EQ(three.Band(j).Width, 0.9);
    EXPECT_FALSE(three.Band(j).Enabled);
  }
  Engine four(4);
  const double hz4[] = {79.62, 316.98, 1261.9, 5023.8};
  for (int32_t j = 0; j < 4; ++j) {
    EXPECT_NEAR(std::pow(10.0, four.Band(j).Frequency), hz4[j], 0.1) << j;
    EXPECT_EQ(four.Band(j).Enabled, j == 2);
  }
  EXPECT_EQ(four.Band(0).Type, ZBiquadFilter::kLowShelf);
  EXPECT_EQ(four.Band(3).Type, ZBiquadFilter::kHighShelf);
  Engine one(1);
  // The only band is both first and last; the high shelf is assigned later and stays. Its
  // frequency is the middle of the range, (1.301 + 4.301) / 2.
  EXPECT_EQ(one.Band(0).Type, ZBiquadFilter::kHighShelf);
  EXPECT_TRUE(one.Band(0).Enabled);
  EXPECT_EQ(one.Band(0).Frequency, 2.8010299956639813);
  ZParameterGroup owner;
  ZDynamicEqualizer dynamic;
  dynamic.BandCount = 4;
  dynamic.SetupBands(false);
  EXPECT_EQ(dynamic.Bands()[0].Type, 4);  // "LowShelfHO"
  EXPECT_EQ(dynamic.Bands()[3].Type, 5);  // "HighShelfHO"
  // Band 1 is neither first nor last, so it shows what ResetSettings leaves in a band of this
  // variant.
  EXPECT_EQ(dynamic.Bands()[1].Order, 5);
}

// Two saved trees are compared instead of fields, so digits lost in the first conversion to text
// do not matter as long as the second save writes the same. The fixed seed repeats the same
// generator sequence on each run.
TEST(ZEqualizerStore, ARandomisedSetOfBandsRoundTripsToTheSameText) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Engine e(8);
  for (int32_t j = 0; j < 8; ++j) {
    ZEqualizerBand& b = e.Band(j);
    // Frequencies of 1.4 .. 4.2 and gains within +-24 stay inside the limits, so loading has
    // nothing to cut off.
    b.Frequency = 1.4 + 2.8 * unit(random);
    b.Gain = -24.0 + 48.0 * unit(random);
    b.Width = unit(random);
    b.Type = int32_t(random() % 10);
    b.Order = int32_t(random() % 6);
    b.HarmonicsDepth = unit(random);
    b.HarmonicsMaxCount = int32_t(random() % 17);
    b.HarmonicsSemitones = 1.0 + 23.0 * unit(random);
    b.HarmonicsLinear = random() % 2;
    b.ActiveOnChannel[random() % 2] = random() % 2;
    b.Mute = random() % 2;
    b.Enabled = random() % 2;
    for (bool& s : b.HarmonicSwitches) s = random() % 3 != 0;
  }
  e.eq.AutoListenEnabled = true;
  e.eq.LowPassTypeParameter->Value().Set(9);
  ZXMLNode first("Eq");
  e.Save(first);
  // The second engine needs as many bands as the first; with fewer, the surplus points would be
  // dropped and the trees would differ.
  Engine f(8);
  f.Load(first);
  ZXMLNode second("Eq");
  f.Save(second);
  EXPECT_EQ(first.Compare(second), 0);
  EXPECT_TRUE(f.eq.AutoListenEnabled);
}

} // namespace
