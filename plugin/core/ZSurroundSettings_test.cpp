/*
 * Checks the settings by storing them into small XML trees and reading the result as attributes or
 * through a second object. Saving and Loading build contexts on a node the test owns, so one test
 * can save, inspect and load the same tree. Loading tests first set the arrays to values other
 * than the defaults, which shows whether a channel was reset, read or left alone. Resize comes
 * before each load, because loading fills only the channels that exist.
 */
#include "plugin/core/ZSurroundSettings.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

std::string Attribute(ZXMLNode& node, const char* name) {
  ZString out;
  // The fallback text tells a missing attribute apart from an empty one.
  node.GetAttributeString(out, ZHashedString(name), ZString("<none>"));
  return Utf8Of(out);
}

void SetText(ZXMLNode& node, const char* name, const char* text) {
  node.SetAttribute(ZHashedString(name), ZVariant::FromString(ZString(text)));
}

std::vector<int> Enables(const ZSurroundSettings& s) { return std::vector<int>(s.enables.begin(), s.enables.end()); }
std::vector<double> Gains(const ZSurroundSettings& s) { return std::vector<double>(s.gains.begin(), s.gains.end()); }

TEST(ZSurroundSettings, DefaultsWriteNothing) {
  ZSurroundSettings s;
  s.Resize(8);
  ZXMLNode node(ZString("Options"));
  s.Store(Saving(node));
  EXPECT_EQ(node.GetAttributeCount(), 0);
  EXPECT_EQ(node.GetChildCount(), 0);
}

TEST(ZSurroundSettings, SavesOffChannelsGainsAndOrder) {
  ZSurroundSettings s;
  s.Resize(8);
  s.enables[3] = 0;
  s.gains[2] = 0.5;
  s.ambisonicOrder = 7;
  s.customChannels = 12;
  ZXMLNode node(ZString("Options"));
  s.Store(Saving(node));
  EXPECT_EQ(Attribute(node, "SurroundChannelsEnable"), "11101111");
  EXPECT_EQ(Attribute(node, "AmbisonicsOrder"), "7");
  EXPECT_EQ(Attribute(node, "AmbisonicsCustomChannels"), "12");
  ASSERT_TRUE(node.HasSubItem(ZString("SurroundVolume")));
  ZXMLNode& volume = *node.GetCachedSubItem();
  // Only channel 2 differs from 1.0, so the other seven gains leave no attribute.
  EXPECT_EQ(volume.GetAttributeCount(), 1);
  EXPECT_EQ(volume.GetRequiredAttribute(ZHashedString("Channel2")).GetDouble(), 0.5);

  ZSurroundSettings back;
  back.Resize(8);
  // Neither the default nor the saved gain, so a channel that loading fails to reset would still
  // show 0.3.
  for (double& gain : back.gains) gain = 0.3;
  back.Store(Loading(node));
  EXPECT_EQ(Enables(back), (std::vector<int>{1, 1, 1, 0, 1, 1, 1, 1}));
  EXPECT_EQ(Gains(back), (std::vector<double>{1, 1, 0.5, 1, 1, 1, 1, 1}));
  EXPECT_EQ(back.GetAmbisonicChannelCount(), 12);
}

TEST(ZSurroundSettings, LoadingEnablesChangesOnlyTheChannelsTheTextCovers) {
  struct Case {
    const char* text;  // null: no attribute
    std::vector<int> enables;
  };
  const Case cases[] = {
      {"01", {0, 1, 0, 0, 0, 0, 0, 0}},
      {"1x0", {1, 1, 0, 0, 0, 0, 0, 0}},          // anything but "0" is on
      {"1111111111110", {1, 1, 1, 1, 1, 1, 1, 1}}, // read only as far as the channels go
      {nullptr, {1, 1, 1, 1, 1, 1, 1, 1}},         // missing: all on
  };
  for (const Case& c : cases) {
    ZSurroundSettings s;
    s.Resize(8);
    // Starting from off separates the two ways a channel can end: uncovered by a short text it
    // stays 0, while a missing attribute turns it to 1.
    for (uint8_t& on : s.enables) on = 0;
    ZXMLNode node(ZString("Options"));
    if (c.text) SetText(node, "SurroundChannelsEnable", c.text);
    s.Store(Loading(node));
    EXPECT_EQ(Enables(s), c.enables) << (c.text ? c.text : "(none)");
  }
}

TEST(ZSurroundSettings, OlderStatesKeepGainsInChildElements) {
  ZXMLNode node(ZString("Options"));
  ZXMLNode* volume = node.GetOrAddSubItem(ZString("SurroundVolume"));
  // The decimal comma is deliberate: the text must read as 0.25. Channel3 uses the attribute form
  // in the same element, so both forms have to load side by side, and channels 0 and 2, which have
  // neither, fall back to 1.0.
  SetText(*volume->GetOrAddSubItem(ZString("Channel1")), "value", "0,25");
  SetText(*volume, "Channel3", "0.75");
  ZSurroundSettings s;
  s.Resize(4);
  s.Store(Loading(node));
  EXPECT_EQ(Gains(s), (std::vector<double>{1, 0.25, 1, 0.75}));

  ZXMLNode damaged(ZString("Options"));
  // The child exists but has no "value", so the load must throw instead of taking the fallback.
  damaged.GetOrAddSubItem(ZString("SurroundVolume"))->GetOrAddSubItem(ZString("Channel0"));
  EXPECT_EQ(ZThrownMessage([&] { s.Store(Loading(damaged)); }), "Could not find required attribute (value).");
}

TEST(ZSurroundSettings, AmbisonicChannelCounts) {
  struct Case {
    int32_t order, custom, channels;
  };
  // Order 6 gives 8 * 8 = 64, the largest computed count. A custom count of 0 is raised to 1, and
  // orders 9 and -1 are taken as 7 and 0.
  const Case cases[] = {{0, 10, 4}, {1, 10, 9}, {6, 10, 64}, {7, 12, 12}, {7, 0, 1}, {9, 12, 12}, {-1, 10, 4}};
  for (const Case& c : cases) {
    ZSurroundSettings s;
    s.ambisonicOrder = c.order;
    s.customChannels = c.custom;
    EXPECT_EQ(s.GetAmbisonicChannelCount(), c.channels) << c.order;
  }
}

TEST(ZSurroundSettings, PresetsCarryTheSettings) {
  ZSurroundSettings s;
  s.Resize(2);
  s.enables[1] = 0;
  ZXMLNode preset(ZString("preset"));
  EXPECT_TRUE(s.SavePreset(preset, 0, nullptr, true, ZString()));
  ZSurroundSettings back;
  // Resize turns both channels on, so the 0 expected below can only come from the preset.
  back.Resize(2);
  EXPECT_TRUE(back.LoadPreset(preset, nullptr));
  EXPECT_EQ(Enables(back), (std::vector<int>{1, 0}));
}

} // namespace
