/*
 * Checks which attributes ZBandDynamics writes to an XML node and what it reads back when settings
 * are missing, unknown or switched off. Save and Load call Store with the same width and differ in
 * the context flag, so a node filled by one can be read by the other. The nodes live in memory and
 * are filled by a save or key by key with Set. The last test goes through ZEqualizerBand to see
 * its dynamics travel with the band.
 */
#include "plugin/equalizer/ZBandDynamics.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/equalizer/ZEqualizerBand.h"

#include <gtest/gtest.h>

namespace {

constexpr double kWidth = ZEqualizerBand::kDefaultWidth;

void Set(ZXMLNode& node, const char* key, const char* text) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(text)));
}

// Both directions must use one width, since the detector widths are left out when they equal it.
void Save(ZBandDynamics& d, ZXMLNode& node) { d.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node}, kWidth); }
void Load(ZBandDynamics& d, ZXMLNode& node) { d.Store(ZXMLStoreContext{0, &node}, kWidth); }

TEST(ZBandDynamics, ResetValuesSaveOnlyTheShape) {
  ZBandDynamics d;
  d.SetDefaults(kWidth);
  ZXMLNode node("point");
  Save(d, node);
  // The reset shape is entry 1 of its table, and StoreName leaves out only entry 0, so this one
  // attribute remains.
  ASSERT_EQ(node.GetAttributeCount(), 1);
  ZString text;
  EXPECT_EQ(Utf8Of(node.GetAttributeString(text, ZHashedString("Dynamics.Shape"), ZString())), "Squared");
  EXPECT_EQ(node.GetChildCount(), 0);

  ZBandDynamics loaded;
  // Moved off their defaults, so the checks below pass only if the load puts them back.
  loaded.Enabled = false;
  loaded.RMSLength = 0.5;
  ZXMLNode empty("point");
  Load(loaded, empty);
  EXPECT_TRUE(loaded.Enabled);
  EXPECT_EQ(loaded.ShapeValue, ZBandDynamics::kLinear);  // the load default differs from the reset
  EXPECT_EQ(loaded.LinkChannels, 1.0);
  EXPECT_EQ(loaded.RMSLength, 0.002);
  EXPECT_EQ(loaded.PeakHold, 0.002);
  EXPECT_EQ(loaded.HighPassQ, kWidth);
  EXPECT_EQ(loaded.LowPass, 4.301029995663981);
}

TEST(ZBandDynamics, KeysAndNames) {
  ZBandDynamics d;
  d.Enabled = false;
  // Within the tolerance around the default 0, so no Depth attribute is expected.
  d.Depth = 5e-11;
  ZXMLNode node("point");
  Save(d, node);
  ASSERT_TRUE(node.HasAttribute(ZHashedString("Dynamics.Enabled")));
  EXPECT_EQ(node.GetCachedAttribute().GetInt32(), 0);
  EXPECT_FALSE(node.HasAttribute(ZHashedString("Dynamics.Depth")));
  struct Case {
    const char* mode;
    int32_t value;
  } cases[] = {{"entire SPECTRUM", 2}, {"Filtered", 1}, {"Compressor", 0}, {"", 0}};
  // Each case loads into a fresh record: other letter case still finds entry 2, and an unknown
  // name gives 0.
  for (const Case& c : cases) {
    ZXMLNode p("point");
    Set(p, "Dynamics.Mode", c.mode);
    ZBandDynamics l;
    Load(l, p);
    EXPECT_EQ(l.ModeValue, c.value) << c.mode;
  }
}

TEST(ZBandDynamics, TheCurveAndTheGridTravelOnlyWithTheirFlags) {
  ZBandDynamics d;
  // Both differ from their defaults, so only the flag being off can keep them out of the node.
  d.GainShapeShift = 0.3;
  d.GainShapeScale = 2.0;
  ZXMLNode off("point");
  Save(d, off);
  EXPECT_FALSE(off.HasAttribute(ZHashedString("Dynamics.GainShapeShift")));
  EXPECT_EQ(off.FindSubItem(ZString("DynamicGainShape")), nullptr);
  ZXMLNode other("point");
  Set(other, "Dynamics.GainShapeShift", "0.9");
  Load(d, other);
  EXPECT_EQ(d.GainShapeShift, 0.3);  // untouched while the flag is off

  // On, without a curve child: the straight line.
  ZXMLNode on("point");
  Set(on, "Dynamics.GainShapeEnabled", "1");
  // Emptied so that the two points found below can come only from the load's fallback.
  d.GainShape->Clear();
  Load(d, on);
  ASSERT_EQ(d.GainShape->Count(), 2);
  EXPECT_EQ(d.GainShape->GetValue(0.0), 0.0);
  EXPECT_EQ(d.GainShape->GetValue(1.0), 1.0);
  // It was 2.0; with the flag on, a missing key now brings back the default.
  EXPECT_EQ(d.GainShapeScale, 1.0);

  ZBandDynamics grid;
  grid.LinkGridEnabled = true;
  grid.LinkGrid[1][0] = 0.5f;
  ZXMLNode g("point");
  Save(grid, g);
  EXPECT_TRUE(g.HasAttribute(ZHashedString("LinkGrid10")));
  EXPECT_EQ(g.GetCachedAttribute().GetFloat(), 0.5f);
  EXPECT_FALSE(g.HasAttribute(ZHashedString("LinkGrid01")));
  ZXMLNode bare("point");
  Set(bare, "Dynamics.LinkGridEnabled", "1");
  // The record still holds 0.5 from above, so the load has to reset that cell.
  Load(grid, bare);
  for (const auto& row : grid.LinkGrid)
    for (float cell : row) EXPECT_EQ(cell, 1.0f);
}

TEST(ZBandDynamics, TheDynamicBandStoresItsDynamicsAndDepthCopy) {
  ZEqualizerBand band;
  band.Dynamics.Depth = -6.0;
  ZXMLNode point("point");
  band.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &point}, true);
  EXPECT_TRUE(point.HasAttribute(ZHashedString("Dynamics.Depth")));
  ZEqualizerBand plain;
  ZXMLNode plainPoint("point");
  // With false the dynamics stay out altogether; otherwise the shape's name would appear even at
  // reset values.
  plain.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &plainPoint}, false);
  EXPECT_FALSE(plainPoint.HasAttribute(ZHashedString("Dynamics.Shape")));
  ZEqualizerBand back;
  back.Store(ZXMLStoreContext{0, &point}, true);
  EXPECT_EQ(back.Dynamics.Depth, -6.0);
  // The depth used for processing follows the loaded setting without a further call.
  EXPECT_EQ(back.ProcessingDepth, -6.0);
}

} // namespace
