/*
 * Checks how the equaliser saves and loads its settings, resets a channel state, and passes sample
 * rates and display updates on to views and controls. StoreSettings writes an XML node when given
 * kSave and reads one when given 0, so a round trip is one engine writing a node that a second
 * engine loads. The display test uses views and controls that count their calls, and sets the
 * engine's flags by hand instead of running a filter update.
 */
#include "plugin/equalizer/ZDynamicEqualizer.h"

#include "library/gui/controls/ZControl.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <gtest/gtest.h>

namespace {

// The group is declared first, so it is destroyed last and outlives the equaliser whose parameters
// were created with a pointer to it.
struct Engine {
  ZParameterGroup owner;
  ZDynamicEqualizer eq;
  Engine() {
    eq.CreateHighPassParameters(&owner, ZString());
    eq.CreateLowPassParameters(&owner, ZString());
  }
};

ZString Attribute(ZXMLNode& node, const char* key) {
  return node.HasAttribute(ZHashedString(key)) ? node.GetCachedAttribute().ToString() : ZString("<none>");
}

TEST(ZDynamicEqualizerTest, SettingsAtTheirDefaultsWriteTheTypesOnly) {
  Engine e;
  ZXMLNode node("Rotary");
  e.eq.StoreSettings(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  EXPECT_TRUE(node.HasSubItem(ZString("Graph")));
  EXPECT_TRUE(node.HasSubItem(ZString("Areas")));
  EXPECT_EQ(Attribute(node, "AutoListenEnabled"), ZString("<none>"));
  EXPECT_EQ(Attribute(node, "HighPassF"), ZString("<none>"));
  EXPECT_EQ(Attribute(node, "LowPassF"), ZString("<none>"));
  EXPECT_EQ(Attribute(node, "HighPassType"), ZString("HP 12"));
  EXPECT_EQ(Attribute(node, "LowPassType"), ZString("LP 12"));
}

TEST(ZDynamicEqualizerTest, SettingsRoundTripAndLoadRules) {
  Engine e;
  // The values must differ from their defaults: a listen switch or frequency at its default writes
  // no attribute, and the loading engine would match without reading anything.
  e.eq.AutoListenEnabled = true;
  e.eq.HighPassParameter->Value().Set(2.0);
  e.eq.HighPassTypeParameter->Value().Set(5);
  e.eq.LowPassTypeParameter->Value().Set(0);
  ZXMLNode node("Rotary");
  e.eq.StoreSettings(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  EXPECT_EQ(Attribute(node, "HighPassType"), ZString("HP 48"));
  EXPECT_EQ(Attribute(node, "LowPassType"), ZString("Off"));
  Engine loaded;
  loaded.eq.StoreSettings(ZXMLStoreContext{0, &node});
  EXPECT_TRUE(loaded.eq.AutoListenEnabled);
  EXPECT_EQ(loaded.eq.HighPassParameter->Value().Get(), 2.0);
  EXPECT_EQ(loaded.eq.HighPassTypeParameter->Value().Get(), 5);
  EXPECT_EQ(loaded.eq.LowPassTypeParameter->Value().Get(), 0);
  EXPECT_EQ(loaded.eq.Changed, 1);
  // Unknown or empty names give index 2; a missing type keeps the type; a missing
  // frequency loads the default.
  struct Case {
    const char* text;
    int32_t index;
  } cases[] = {{"hp 24", 3}, {"", 2}, {"HP 13", 2}, {nullptr, 5}};
  for (const Case& c : cases) {
    ZXMLNode doc("Rotary");
    if (c.text) doc.SetAttribute(ZHashedString("HighPassType"), ZVariant::FromString(ZString(c.text)));
    // Index 5 is restored before each load, so a kept type (5) cannot be mistaken for the fallback
    // (2) or for the result of the case before.
    loaded.eq.HighPassTypeParameter->Value().Set(5);
    loaded.eq.StoreSettings(ZXMLStoreContext{0, &doc});
    EXPECT_EQ(loaded.eq.HighPassTypeParameter->Value().Get(), c.index) << (c.text ? c.text : "missing");
    // No case writes a frequency or a listen switch, so the first pass already has to replace the
    // 2.0 and true loaded above with the defaults.
    EXPECT_EQ(loaded.eq.HighPassParameter->Value().Get(), ZDynamicEqualizer::kHighPassDefault);
    EXPECT_FALSE(loaded.eq.AutoListenEnabled);
  }
}

TEST(ZDynamicEqualizerTest, WithoutStagesTheSettingsHoldOnlyTheListenSwitch) {
  ZDynamicEqualizer bare;
  ZXMLNode node("Rotary");
  bare.StoreSettings(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  EXPECT_EQ(node.GetAttributeCount(), 0);
  bare.SetSampleRate(44100.0, 2);
  EXPECT_EQ(bare.ChannelCount, 2);
  ZDynamicEqualizerChannelState state;
  // Section 9 is the last of the ten, so a reset that stops short would leave the 1.0 behind.
  state.lowPass[9].y2 = 1.0;
  bare.ResetChannelState(state);
  EXPECT_EQ(state.lowPass[9].y2, 0.0);
}

// The meter views hear a new rate (with the pair they belong to) and refresh, with their
// control, on every display update; the display control repaints only after a filter
// update changed the display.
TEST(ZDynamicEqualizerTest, MeterViewsHearTheRateAndRefreshWithTheDisplay) {
  struct View : ZDynamicEqualizer::MeterView {
    void SetSampleRate(double r, ZDynamicEqualizer::MeterView* const* views) override {
      rate = r;
      pair = views;
      ++rates;
    }
    void Refresh() override { ++refreshes; }
    double rate = 0.0;
    ZDynamicEqualizer::MeterView* const* pair = nullptr;
    int32_t rates = 0, refreshes = 0;
  };
  struct Control : ZControl {
    Control() : ZControl(nullptr, ZString("meters")) {}
    void Invalidate() override { ++invalidations; }
    int32_t invalidations = 0;
  };
  Engine e;
  View first;
  e.eq.MeterViews[0] = &first;
  e.eq.SetSampleRate(48000.0, 2);
  EXPECT_EQ(first.rate, 48000.0);
  // The view receives the engine's own array, so a second view attached later appears behind the
  // same pointer.
  EXPECT_EQ(first.pair, e.eq.MeterViews);
  e.eq.SetSampleRate(48000.0, 1);  // the same rate: not handed again
  EXPECT_EQ(first.rates, 1);
  View second;
  e.eq.MeterViews[1] = &second;
  e.eq.SetSampleRate(96000.0, 2);
  EXPECT_EQ(first.rates, 2);
  EXPECT_EQ(second.rate, 96000.0);

  Control meters, display;
  e.eq.DisplayControl = &display;
  e.eq.RedrawPending = true;
  // The pending flag is used up here even though the views are left alone for want of a
  // MeterViewControl.
  e.eq.NotifyDisplay();  // no meter view control yet
  EXPECT_EQ(first.refreshes, 0);
  EXPECT_FALSE(e.eq.RedrawPending);
  e.eq.MeterViewControl = &meters;
  e.eq.NotifyDisplay();
  EXPECT_EQ(first.refreshes, 1);
  EXPECT_EQ(second.refreshes, 1);
  EXPECT_EQ(meters.invalidations, 1);
  // DisplayChanged is still false, so refreshing the meters must not repaint the display.
  EXPECT_EQ(display.invalidations, 0);
  e.eq.DisplayChanged = true;
  e.eq.NotifyDisplay();
  EXPECT_EQ(display.invalidations, 1);
  EXPECT_FALSE(e.eq.DisplayChanged);
}

} // namespace
