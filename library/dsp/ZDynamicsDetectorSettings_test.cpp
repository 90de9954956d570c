/*
 * Checks what the settings record writes to an XML node and what it makes of attributes read back.
 * The tests save into a fresh node and compare attribute names, or fill a node by hand and load
 * it. Records are often given non-default values before a load, so that a default found afterwards
 * must have come from Store. Covered are defaults, a full round trip, mode names as text, and
 * values or modes out of range.
 */
#include "library/dsp/ZDynamicsDetectorSettings.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Save(ZDynamicsDetectorSettings& s, ZXMLNode& node) { s.Store({ZXMLStoreContext::kSave, &node}); }
// Flags of 0 lack kSave, which makes IsSaving false and selects the loading branch.
void Load(ZDynamicsDetectorSettings& s, ZXMLNode& node) { s.Store({0, &node}); }

// Collects names in list order, so the comparisons below also fix the order in which Store writes
// its attributes.
std::vector<std::string> Names(ZXMLNode& node) {
  std::vector<std::string> names;
  for (ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) names.push_back(Utf8Of(a->name.key));
  return names;
}

TEST(ZDynamicsDetectorSettingsTest, DefaultsSaveOnlyTrueHold) {
  ZDynamicsDetectorSettings s;
  s.SampleRate = 44100.0;
  s.Attack = 5.0;
  s.SetDefaults();
  EXPECT_EQ(s.SampleRate, 44100.0);
  // The difference is 1e-13, below the 1e-10 tolerance, so no "Attack" attribute appears.
  s.Attack = 0.0010000000001;  // within 1e-10 of the default
  ZXMLNode node("Advanced");
  Save(s, node);
  EXPECT_EQ(Names(node), std::vector<std::string>{"TrueHold"});
  // Nothing stored: the defaults, but TrueHold off.
  ZXMLNode empty("Advanced");
  ZDynamicsDetectorSettings loaded;
  // Values away from the defaults show that a load from an empty node overwrites fields and does
  // not skip them.
  loaded.Attack = 9.0, loaded.TrueRMS = false, loaded.AttackMode = 1;
  Load(loaded, empty);
  EXPECT_EQ(loaded.Attack, 0.001);
  EXPECT_TRUE(loaded.TrueRMS);
  EXPECT_FALSE(loaded.TrueHold);
  EXPECT_EQ(loaded.AttackMode, 3);
  EXPECT_EQ(loaded.ReleaseTimeMode, 0);
}

TEST(ZDynamicsDetectorSettingsTest, EverythingChangedRoundTrips) {
  ZDynamicsDetectorSettings s;
  s.Attack = 0.02, s.Release = 0.5, s.ReleaseMin = 0.05, s.AutoReleaseSpeed = 0.3, s.Threshold = 0.6;
  s.RMSLength = 0.01, s.PeakHold = 0.002, s.TrueRMS = false, s.TrueHold = false, s.LimitLevel = true;
  s.ReleaseTimeMode = 5, s.AttackMode = 7, s.ReleaseMode = 0;
  // Set so that the name list and the final check on the reloaded record can show that it is left
  // out.
  s.FloorLevel = 0.4;  // never stored
  ZXMLNode node("Advanced");
  Save(s, node);
  // TrueHold is missing here although it was changed from its initial true: false is its save
  // default.
  EXPECT_EQ(Names(node), (std::vector<std::string>{"Attack", "Release", "ReleaseMin", "AutoReleaseSpeed",
                                                    "Threshold", "RMSLength", "PeakHold", "TrueRMS", "LimitLevel",
                                                    "ReleaseTimeMode", "AttackMode", "ReleaseMode"}));
  // HasAttribute has to run first, as it selects the attribute that GetCachedAttribute returns.
  EXPECT_EQ(node.HasAttribute("ReleaseTimeMode") ? Utf8Of(node.GetCachedAttribute().ToString()) : "",
            "Opto");
  ZDynamicsDetectorSettings back;
  Load(back, node);
  EXPECT_EQ(back.Attack, 0.02);
  EXPECT_EQ(back.PeakHold, 0.002);
  EXPECT_FALSE(back.TrueRMS);
  // The fresh record starts with true; the absent attribute turns it to false.
  EXPECT_FALSE(back.TrueHold);
  EXPECT_TRUE(back.LimitLevel);
  EXPECT_EQ(back.ReleaseTimeMode, 5);
  EXPECT_EQ(back.AttackMode, 7);
  EXPECT_EQ(back.ReleaseMode, 0);
  EXPECT_EQ(back.FloorLevel, 0.0);
}

// Each case stores one mode name, so the other two modes must come back as their defaults, 0 for
// the release time and 3 for the curves.
TEST(ZDynamicsDetectorSettingsTest, LoadedTexts) {
  struct Case {
    const char* key;
    const char* text;
    int32_t releaseTime, attack, release;
  } cases[] = {
      {"ReleaseTimeMode", "AUTOMATIC FAST", 2, 3, 3},
      {"ReleaseTimeMode", "Fastest", 0, 3, 3},  // a curve name is no release-time name
      {"AttackMode", "CUSTOM (LOGARITHMIC)", 0, 7, 3},
      {"AttackMode", "Quick", 0, 3, 3},
      {"ReleaseMode", "slowest", 0, 3, 0},
      {"ReleaseMode", "", 0, 3, 3},
  };
  for (const Case& c : cases) {
    ZXMLNode node("Advanced");
    node.SetAttribute(ZHashedString(c.key), ZVariant::FromString(ZString(c.text)));
    ZDynamicsDetectorSettings s;
    // None of these starting values is a default, so a mode left unwritten by the load would fail
    // the checks.
    s.ReleaseTimeMode = 4, s.AttackMode = 1, s.ReleaseMode = 1;
    Load(s, node);
    EXPECT_EQ(s.ReleaseTimeMode, c.releaseTime) << c.text;
    EXPECT_EQ(s.AttackMode, c.attack) << c.text;
    EXPECT_EQ(s.ReleaseMode, c.release) << c.text;
  }
}

TEST(ZDynamicsDetectorSettingsTest, BadLoadedValuesAndModes) {
  ZXMLNode node("Advanced");
  // Values are given as text, so the load also goes through the variant's conversion to a number
  // or a switch. "-1" converts to a finite negative and is raised to 0, while "nan" and "inf" are
  // not finite and give the defaults 0.01 and 0.3.
  node.SetAttribute("Attack", ZVariant::FromString(ZString("-1")));
  node.SetAttribute("Release", ZVariant::FromString(ZString("nan")));
  node.SetAttribute("Threshold", ZVariant::FromString(ZString("inf")));
  node.SetAttribute("PeakHold", ZVariant::FromString(ZString("abc")));
  node.SetAttribute("TrueRMS", ZVariant::FromString(ZString("1")));
  ZDynamicsDetectorSettings s;
  Load(s, node);
  EXPECT_EQ(s.Attack, 0.0);
  EXPECT_EQ(s.Release, 0.01);
  EXPECT_EQ(s.Threshold, 0.3);
  EXPECT_EQ(s.PeakHold, 0.0);  // no number: 0
  EXPECT_TRUE(s.TrueRMS);
  // Modes outside their tables are not saved.
  s.ReleaseTimeMode = 9, s.AttackMode = -2, s.ReleaseMode = 8;
  // A new node is used because saving skips such modes without removing attributes already
  // present.
  ZXMLNode out("Advanced");
  Save(s, out);
  EXPECT_FALSE(out.HasAttribute("ReleaseTimeMode"));
  EXPECT_FALSE(out.HasAttribute("AttackMode"));
  EXPECT_FALSE(out.HasAttribute("ReleaseMode"));
}

} // namespace
