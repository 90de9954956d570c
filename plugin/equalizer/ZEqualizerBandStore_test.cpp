/*
 * Checks the XML form of single bands and of a band list on nodes held in memory. A node is filled
 * with text attributes through Set or by a band that saves itself, and is then loaded, usually
 * through Loaded, which starts from a fresh band on every call. The cases pin which defaults stay
 * unwritten, how width and stored Q correspond, how type numbers and the default order depend on
 * the dynamics flag, and what a list does with foreign children and positions out of range. A
 * store context with flags 0 loads, one with kSave saves.
 */
#include "plugin/equalizer/ZEqualizerBand.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/equalizer/ZEqualizerBandList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The value goes in as text, so a load has to turn it into a number or a switch itself.
void Set(ZXMLNode& node, const char* key, const char* text) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(text)));
}

ZEqualizerBand Loaded(ZXMLNode& node, bool dynamics = false) {
  ZEqualizerBand band;
  band.Frequency = 2.0;  // what a creator set before loading
  band.Store(ZXMLStoreContext{0, &node}, dynamics);
  return band;
}

TEST(ZEqualizerBandStore, ADefaultBandIsABarePoint) {
  ZEqualizerBand band;
  // "X" is left out only at 0, and a new band starts elsewhere, so without this line the node
  // would carry an attribute.
  band.Frequency = 0.0;
  ZXMLNode point("point");
  band.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &point});
  EXPECT_EQ(point.GetAttributeCount(), 0);
  EXPECT_EQ(point.GetChildCount(), 0);
  const ZEqualizerBand back = Loaded(point);
  // Loaded had set 2.0; the absent "X" replaces it with 0 instead of keeping it.
  EXPECT_EQ(back.Frequency, 0.0);
  EXPECT_EQ(back.Gain, 0.0);
  EXPECT_TRUE(back.Enabled);
  EXPECT_EQ(back.Width, ZEqualizerBand::kDefaultWidth);
  EXPECT_EQ(back.Type, 0);
  EXPECT_EQ(back.Order, 0);
  EXPECT_EQ(back.HarmonicsMaxCount, 16);
  EXPECT_EQ(back.HarmonicsSemitones, 12.0);
  EXPECT_TRUE(back.ActiveOnChannel[0] && back.ActiveOnChannel[1]);
  // Shows that loading also refreshes the processing copies.
  EXPECT_EQ(back.ProcessingFrequency, 0.0);
  EXPECT_EQ(Loaded(point, true).Order, 5);
}

TEST(ZEqualizerBandStore, WidthIsStoredAsQ) {
  // Q 0.05 and 20 are the ends of the scale, width 1 and 0. Values beyond them are limited, so -3
  // gives 1 and 25 gives 0.
  struct Case {
    const char* q;
    double width;
  } cases[] = {{"0.05", 1.0}, {"20", 0.0}, {"0.01", 1.0}, {"0", 1.0}, {"-3", 1.0}, {"25", 0.0},
               {"0.7071067811865476", ZEqualizerBand::kDefaultWidth}};
  for (const Case& c : cases) {
    ZXMLNode point("point");
    Set(point, "q", c.q);
    EXPECT_NEAR(Loaded(point).Width, c.width, 1e-12) << c.q;
    EXPECT_EQ(Loaded(point).ProcessingWidth, Loaded(point).Width);
  }
  // Within 1e-5 of Q = 1/sqrt(2) nothing is written; a wider band writes its Q.
  for (double width : {ZEqualizerBand::kDefaultWidth, 0.874617, 0.5}) {
    // 0.874617 is the default width rounded to six places; its r is off by less than 1e-6 and
    // counts as default. Width 0.5 has a Q near 3.22 and must be written.
    ZEqualizerBand band;
    band.Width = width;
    ZXMLNode point("point");
    band.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &point});
    const bool written = point.HasAttribute(ZHashedString("q"));
    EXPECT_EQ(written, width == 0.5) << width;
    if (written) {
      EXPECT_NEAR(point.GetCachedAttribute().GetDouble(), ZEqualizerBand::QOfWidth(0.5), 1e-12);
    }
  }
}

TEST(ZEqualizerBandStore, TypeNamesAndOrderPerVariant) {
  // Each name is looked up in the table of its variant. Case is ignored, but the whole name must
  // match: "Low", the number "2" and the empty text all give 0.
  struct Case {
    const char* type;
    int32_t plain, dynamic;
  } cases[] = {{"lowshelf", 2, 6}, {"LOWSHELF", 2, 6}, {"LowShelfHO", 0, 4}, {"2", 0, 0},
               {"Low", 0, 0},      {"", 0, 0},         {"notch", 9, 11},    {"AllPass", 0, 14}};
  for (const Case& c : cases) {
    ZXMLNode point("point");
    Set(point, "type", c.type);
    EXPECT_EQ(Loaded(point).Type, c.plain) << c.type;
    EXPECT_EQ(Loaded(point, true).Type, c.dynamic) << c.type;
  }
  // Order 5 is written by the plain variant only; names go out as the table has them.
  ZEqualizerBand band;
  band.Order = 5;
  band.Type = 3;
  ZXMLNode plain("point"), dynamic("point");
  band.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &plain});
  band.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &dynamic}, true);
  ZString text;
  EXPECT_EQ(Utf8Of(plain.GetAttributeString(text, ZHashedString("type"), ZString())), "HighShelf");
  // The same number 3 stands for another type in the dynamic table.
  EXPECT_EQ(Utf8Of(dynamic.GetAttributeString(text, ZHashedString("type"), ZString())), "BandShelfOrderHO");
  EXPECT_TRUE(plain.HasAttribute(ZHashedString("Order")));
  EXPECT_FALSE(dynamic.HasAttribute(ZHashedString("Order")));
}

TEST(ZEqualizerBandStore, HarmonicSwitches) {
  ZEqualizerBand band;
  band.HarmonicSwitches[3] = band.HarmonicSwitches[7] = false;
  ZXMLNode point("point");
  band.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &point});
  ZXMLNode* harmonics = point.FindSubItem(ZString("Harmonics"));
  ASSERT_NE(harmonics, nullptr);
  // The other fourteen switches are on, which is the default, and leave no attribute.
  EXPECT_EQ(harmonics->GetAttributeCount(), 2);
  for (const char* key : {"Item3", "Item7"}) {
    ASSERT_TRUE(harmonics->HasAttribute(ZHashedString(key)));
    EXPECT_EQ(harmonics->GetCachedAttribute().GetInt32(), 0);
  }
  const ZEqualizerBand back = Loaded(point);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(back.HarmonicSwitches[i], i != 3 && i != 7) << i;

  // Texts: empty or beginning with "0" is off. A child "ItemN" wins over the attribute.
  struct Case {
    const char* text;
    bool on;
  } texts[] = {{"", false}, {"0", false}, {"00", false}, {"1", true}, {"yes", true}, {"-1", true}};
  // The first character alone decides, so "-1" is on because it begins with a minus sign.
  for (const Case& c : texts) {
    ZXMLNode p("point");
    Set(*p.GetOrAddSubItem(ZString("Harmonics")), "Item2", c.text);
    EXPECT_EQ(Loaded(p).HarmonicSwitches[2], c.on) << c.text;
  }
  ZXMLNode p("point");
  ZXMLNode* h = p.GetOrAddSubItem(ZString("Harmonics"));
  // The attribute says on and the child says off, so the result shows which of them is used.
  Set(*h, "Item5", "1");
  Set(*h->GetOrAddSubItem(ZString("Item5")), "value", "0");
  EXPECT_FALSE(Loaded(p).HarmonicSwitches[5]);
  // Without "Harmonics" a load keeps the switches.
  ZEqualizerBand kept;
  kept.HarmonicSwitches[9] = false;
  ZXMLNode bare("point");
  // Stored directly, because Loaded would start from a new band and lose the switch set above.
  kept.Store(ZXMLStoreContext{0, &bare});
  EXPECT_FALSE(kept.HarmonicSwitches[9]);
  // A switch child without "value" throws; what was read before stays.
  ZXMLNode broken("point");
  // "Y" is read before the harmonics, so its value has arrived by the time the load throws.
  Set(broken, "Y", "7");
  broken.GetOrAddSubItem(ZString("Harmonics"))->GetOrAddSubItem(ZString("Item1"));
  ZEqualizerBand target;
  try {
    target.Store(ZXMLStoreContext{0, &broken});
    // Reached only when nothing was thrown.
    ADD_FAILURE();
  } catch (const ZException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), "Could not find required attribute (value).");
  }
  EXPECT_EQ(target.Gain, 7.0);
}

TEST(ZEqualizerBandStore, ListLoadReplacesAndLimits) {
  ZXMLNode graph("Graph");
  // 5 is 100 kHz on the log10 scale, above the upper end of 20 kHz.
  Set(*graph.GetOrAddSubItem(ZString("point")), "X", "5");
  graph.AppendChild(ZXMLNode::NewPooled(ZString("other")));
  ZXMLNode* second = ZXMLNode::NewPooled(ZString("POINT"));
  graph.AppendChild(second);
  Set(*second, "Y", "-40");
  ZEqualizerBandList list;
  // Four bands beforehand: a load that appended instead of replacing would end with six.
  list.Resize(4);
  list.Store(ZXMLStoreContext{0, &graph});
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].Frequency, ZEqualizerBandList::kMaxX);
  EXPECT_EQ(list[1].Frequency, ZEqualizerBandList::kMinX);  // X 0 limited
  EXPECT_EQ(list[1].Gain, -24.0);
  ZXMLNode saved("Graph");
  list.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  // One child per band; the "other" element was not taken into the list.
  EXPECT_EQ(saved.GetChildCount(), 2);
}

} // namespace
