/*
 * Checks how the multiband module registers its parameters, lists them for a host, resets its
 * bands and spreads an edit across them. The tests call PrepareParameters before looking anything
 * up, since it registers the parameters and fills the table; options, parent and multiparameter
 * counts are therefore set before it. Parameters are reached in two ways, by registered id through
 * the group and by display name through the host table. Rows exist for six bands whatever the
 * active count, which starts at three unless the bands are fixed.
 */
#include "plugin/multiband/ZAudioPluginMB.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZXMLStoreTree.h"
#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The parameter this plug-in registered under `id`, or null.
ZParameterBase* Registered(ZAudioPluginMB& mb, const char* id) {
  // The qualified calls go to the parameter group's own list and bypass the module's versions of
  // the same methods, which serve the host table.
  for (int32_t i = 0; i < mb.ZParameterGroup::GetParameterCount(); ++i) {
    ZParameterBase* p = mb.ZParameterGroup::GetParameter(i);
    if (Utf8Of(p->GetId()) == id) return p;
  }
  return nullptr;
}

std::string Name(ZParameterBase* p, bool shortName = false) { return Utf8Of(p->GetDisplayName(shortName)); }

// Both ends are included, so ("Band limit ", 1, 5) gives five names.
std::vector<std::string> Numbered(const char* text, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(text + std::to_string(i));
  return out;
}

TEST(ZAudioPluginMB, DefaultOptionsGiveDryWetAndBothGains) {
  ZTestMultiband mb;
  mb.PrepareParameters();
  ASSERT_NE(Registered(mb, "DryWet"), nullptr);
  EXPECT_EQ(Name(Registered(mb, "DryWet")), "Dry/Wet");
  EXPECT_EQ(mb.dryWet.Value().Get(), 1.0);
  EXPECT_EQ(Name(Registered(mb, "InputGain")), "Input gain");
  EXPECT_EQ(Name(Registered(mb, "InputGain"), true), "Input");
  EXPECT_EQ(Name(Registered(mb, "OutputGain")), "Output gain");
  EXPECT_EQ(Name(Registered(mb, "OutputGain"), true), "Output");
  // The second dry/wet control and the temporary gain need their own options, so by default they
  // are neither registered nor listed in the table.
  EXPECT_EQ(Registered(mb, "DryWet2"), nullptr);
  EXPECT_EQ(Registered(mb, "TempGain"), nullptr);
  EXPECT_EQ(mb.IndexOf("Dry"), -1);
  EXPECT_EQ(mb.IndexOf("Temporary gain"), -1);
}

// With a separate dry control, DryWet is renamed "Wet" and DryWet2 becomes "Dry". Dry starts at
// 1.0 in a module without a parent and at 0.0 in this nested one, where the default value moves
// too, so a reset also returns to 0.0.
TEST(ZAudioPluginMB, SeparateDryControlDefaultsByNesting) {
  const uint16_t options = ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kSeparateDry;
  ZTestMultiband top(options);
  top.PrepareParameters();
  EXPECT_EQ(Name(&top.dryWet), "Wet");
  ASSERT_NE(Registered(top, "DryWet2"), nullptr);
  EXPECT_EQ(Name(&top.dryWet2), "Dry");
  EXPECT_EQ(top.dryWet2.Value().Get(), 1.0);

  ZTestBandPlugin host;
  ZTestMultiband nested(options | ZAudioPluginMB::kOption12);
  // The parent has to be known before PrepareParameters, which picks the dry default.
  nested.SetParent(&host);
  nested.PrepareParameters();
  EXPECT_EQ(nested.dryWet2.Value().Get(), 0.0);
  EXPECT_EQ(nested.dryWet2.Value().GetDefault(), 0.0);
  // The option was passed to the constructor, yet it no longer reads as set once the nested module
  // is prepared.
  EXPECT_FALSE(nested.HasOption(ZAudioPluginMB::kOption12));
  // Detached while the host still exists, so the module is not destroyed with a parent set.
  nested.SetParent(nullptr);
}

TEST(ZAudioPluginMB, CrossoverSelectorsAreNotStoredGenerically) {
  ZTestMultiband mb;
  mb.PrepareParameters();
  ASSERT_EQ(mb.crossoverType.Value().GetOptionCount(), 14);
  // Positions 0.0 and 1.0 pick the first and the last of the 14 options.
  EXPECT_EQ(Utf8Of(mb.crossoverType.Value().NormalizedToText(0.0)), "Analog");
  EXPECT_EQ(Utf8Of(mb.crossoverType.Value().NormalizedToText(1.0)), "Reserved 4");
  EXPECT_EQ(Utf8Of(mb.crossoverType.GetText()), "Analog");
  EXPECT_EQ(Utf8Of(mb.crossoverAnalogMode.GetText()), "24dB/oct");
  EXPECT_EQ(mb.crossoverAnalogMode.Value().GetOptionCount(), 8);

  // Moved off their defaults first, because a setting at its default may be left out of the saved
  // state and the key checks would then prove little.
  mb.crossoverType.Value().Set(5);
  mb.crossoverAnalogMode.Value().Set(1);
  mb.crossoverLevelSlope.Value().Set(0.7);
  ZXMLStoreTree state(ZString("state"));
  ASSERT_TRUE(mb.StoreLock(state));
  std::vector<std::string> keys;
  for (const ZXMLAttribute* a = state.root.GetAttributes().First(); a; a = a->next) keys.push_back(Utf8Of(a->name.GetKey()));
  // The multiband settings store the crossover parameters under their own ids.
  EXPECT_NE(std::find(keys.begin(), keys.end(), "CrossoverLevelSlope"), keys.end());
  EXPECT_EQ(std::find(keys.begin(), keys.end(), "#CrossoverLevelSlope"), keys.end());
  for (const std::string& key : keys) {
    EXPECT_EQ(key.find('~'), std::string::npos) << key;
    EXPECT_EQ(key.find("Crossover type"), std::string::npos) << key;
  }
}

// Ids count from 0 and display names from 1, so "Gain0" is shown as "Band gain 1". Six bands need
// five splits, hence no limit row for the last band.
TEST(ZAudioPluginMB, SixBandsGetTheirRows) {
  ZTestMultiband mb;
  mb.PrepareParameters();
  ASSERT_EQ(mb.GetSplitCount(), 5);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i), m = std::to_string(i + 1);
    EXPECT_EQ(Utf8Of(mb.BandGain(i).GetId()), "Gain" + n);
    EXPECT_EQ(Name(&mb.BandGain(i)), "Band gain " + m);
    EXPECT_EQ(Utf8Of(mb.BandPan(i).GetId()), "Pan" + n);
    EXPECT_EQ(Name(&mb.BandPan(i)), "Band panorama " + m);
    EXPECT_EQ(Utf8Of(mb.BandMute(i).GetId()), "Mute" + n);
    EXPECT_EQ(Utf8Of(mb.BandBypass(i).GetId()), "Bypass" + n);
    EXPECT_EQ(Name(&mb.BandBypass(i)), "Band bypass " + m);
    EXPECT_EQ(mb.GetBandPlugin(i)->GetParent(), &mb) << "adopted";
    if (i < 5) {
      EXPECT_EQ(Utf8Of(mb.BandLimit(i).GetId()), "Limit" + n);
      EXPECT_EQ(Name(&mb.BandLimit(i)), "Band limit " + m);
      // Splits are held as log10 of the frequency in Hz, so the range is about 1.301 to 4.301.
      EXPECT_DOUBLE_EQ(mb.BandLimit(i).Value().GetMin(), std::log10(20.0));
      EXPECT_DOUBLE_EQ(mb.BandLimit(i).Value().GetMax(), std::log10(20000.0));
    }
  }
  EXPECT_EQ(mb.GetBandCount(), 3);
  EXPECT_GT(mb.BandDefaults().GetAttributeCount(), 0) << "captured from band 1";
}

TEST(ZAudioPluginMB, ResetBandsSetsTheDefaultSplits) {
  ZTestMultiband mb;
  mb.PrepareParameters();
  for (int i = 0; i < 6; ++i) {
    mb.BandGain(i).Value().Set(6.0);
    mb.BandPan(i).Value().Set(0.5);
    mb.BandMute(i).SetOn(true);
  }
  mb.ResetBands(6, false);
  const double hz[] = {100, 300, 1000, 3000, 8000};
  // The 100 Hz split, for example, is stored as 2.0.
  for (int j = 0; j < 5; ++j) EXPECT_DOUBLE_EQ(mb.BandLimit(j).Value().Get(), std::log10(hz[j])) << j;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(mb.BandGain(i).Value().Get(), 0.0);
    EXPECT_EQ(mb.BandPan(i).Value().Get(), 0.0);
    EXPECT_FALSE(mb.BandMute(i).IsOn());
  }
  EXPECT_EQ(mb.GetBandCount(), 6);

  // The value 2.5 differs from the 2.0 left by the previous reset, so a split rewritten by the
  // one-band reset would be noticed.
  mb.BandLimit(0).Value().Set(2.5);
  mb.BandGain(0).Value().Set(6.0);
  mb.BandGain(1).Value().Set(6.0);
  mb.ResetBands(1, false);
  EXPECT_EQ(mb.BandLimit(0).Value().Get(), 2.5) << "no split for one band";
  EXPECT_EQ(mb.BandGain(0).Value().Get(), 0.0);
  EXPECT_EQ(mb.BandGain(1).Value().Get(), 6.0) << "band 2 untouched";
  EXPECT_EQ(mb.GetBandCount(), 1);

  // Band settings come back from the defaults taken at set-up.
  mb.bands[2]->gain.Value().Set(9.0);
  // With true as the second argument the reset also restores the settings of the band modules,
  // here the gain from 9.0 to 0.0.
  mb.ResetBands(3, true);
  EXPECT_EQ(mb.bands[2]->gain.Value().Get(), 0.0);
}

TEST(ZAudioPluginMB, FixedBandsSpreadTheSplitsAndHideTheBands) {
  ZTestMultiband mb(ZAudioPluginMB::kDefaultOptions | ZAudioPluginMB::kFixedBands);
  mb.PrepareParameters();
  EXPECT_EQ(mb.GetBandCount(), 6);
  // The splits are evenly spaced on the log scale: 20 Hz to 20 kHz spans three decades, so six
  // bands get half a decade each. The first is 10^(1.301 + 0.5), about 63.2 Hz. The tolerance of
  // 0.06 covers the rounding of these figures to one decimal.
  const double hz[] = {63.2, 200, 632.5, 2000, 6324.6};
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(std::pow(10.0, mb.BandLimit(j).Value().Get()), hz[j], 0.06) << j;
  for (const std::string& name : mb.TableNames()) {
    // rfind with position 0 can match only at the start, so this rejects names beginning with
    // "Band".
    EXPECT_NE(name.rfind("Band", 0), 0u) << name;
  }
}

TEST(ZAudioPluginMB, HostTableOrder) {
  ZTestMultiband mb;
  // The multiband's own parameters and its bands'.
  mb.SetMultiparameterCount(0);
  // Cleared on the module and on its bands before the table is built, so that no multiparameters
  // mix with the expected entries.
  for (ZTestBandPlugin* band : mb.bands) band->SetMultiparameterCount(0);
  mb.PrepareParameters();
  // The table uses the short names, "Input" rather than "Input gain". The list comes to 47
  // entries: 12 general ones, 23 band rows and two for each of the six band modules.
  std::vector<std::string> expected = {"Dry/Wet", "Input", "Output", "Crossover type", "Crossover analog mode",
                                       "Level slope", "Level", "Tone", "Smoothing", "Transient release",
                                       "Transient resolution", "Spectral resolution"};
  for (auto part : {Numbered("Band gain ", 1, 6), Numbered("Band limit ", 1, 5), Numbered("Band panorama ", 1, 6),
                    Numbered("Band mute ", 1, 6)})
    expected.insert(expected.end(), part.begin(), part.end());
  for (int b = 1; b <= 6; ++b)
    for (const char* p : {" Gain", " Time"}) expected.push_back("Band " + std::to_string(b) + p);
  // Host-exposed entries come first, in listing order; band bypasses are not exposed.
  const std::vector<std::string> names = mb.TableNames();
  // Guards the iterator arithmetic below, which would run past the end of a shorter table.
  ASSERT_GE(names.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + long(expected.size())), expected);
  EXPECT_EQ(mb.GetHostParameterCount(), int32_t(expected.size()));
  // A bypass missing from the table would give -1 and fail here too, so this checks that it is
  // listed, but after the exposed entries.
  for (int b = 1; b <= 6; ++b) EXPECT_GE(mb.IndexOf(("Band bypass " + std::to_string(b)).c_str()), int32_t(expected.size()));

  // A plug-in hosted in another lists the band panoramas last.
  ZTestBandPlugin host;
  ZTestMultiband nested;
  nested.SetParent(&host);
  nested.PrepareParameters();
  const std::vector<std::string> late = nested.TableNames();
  const auto pan = std::find(late.begin(), late.end(), "Band panorama 1");
  const auto band = std::find(late.begin(), late.end(), "Band 6 Time");
  ASSERT_NE(pan, late.end());
  EXPECT_GT(pan - late.begin(), band - late.begin());
  nested.SetParent(nullptr);
}

// Only names of the form "Band <number>" depend on the band count. "Band gain 5" and "Band limit
// 4" stay active with three bands because no number follows the "Band " prefix directly.
TEST(ZAudioPluginMB, ActiveParametersFollowTheBandCount) {
  ZTestMultiband mb;
  mb.PrepareParameters();
  ASSERT_EQ(mb.GetBandCount(), 3);
  struct Case {
    const char* name;
    bool active;
  };
  const Case cases[] = {{"Band 1 Gain", true}, {"Band 3 Time", true}, {"Band 4 Gain", false}, {"Band 6 Time", false},
                        {"Dry/Wet", true},     {"Band gain 5", true}, {"Band limit 4", true}};
  for (const Case& c : cases) EXPECT_EQ(mb.IsParameterActive(mb.IndexOf(c.name)), c.active) << c.name;
  // Other names, through a renamed entry.
  const int32_t i = mb.IndexOf("Band 1 Gain");
  // The number is compared with the count of 3 and nothing else: -2 is not above it, so that name
  // is active. "Bandwidth" lacks the space after the prefix, letter case is ignored, and "BAND 3"
  // needs no text after the number.
  const Case renamed[] = {{"Band 7 X", false}, {"Band -2 X", true}, {"Bandwidth", true}, {"BAND 3", true},
                          {"band 4 x", false}};
  for (const Case& c : renamed) {
    mb.ParameterTable().Rename(i, ZString(c.name));
    // Called after each rename so that the activity check follows the new name.
    mb.UpdateBandNumbers();
    EXPECT_EQ(mb.IsParameterActive(i), c.active) << c.name;
  }
}

TEST(ZAudioPluginMB, AltLinksTheEditAcrossActiveBands) {
  ZTestMultiband mb;
  mb.PrepareParameters();
  ASSERT_EQ(mb.GetBandCount(), 3);
  // Plays the part of a host edit: the value is set first, then the module is told about it by
  // table index. Bands count from 0 here and from 1 in the name.
  auto edit = [&](int band, double position) {
    ZTestBandPlugin& plugin = *mb.bands[size_t(band)];
    plugin.gain.SetValueNormalized(position);
    mb.ParameterValueChanged(mb.IndexOf(("Band " + std::to_string(band + 1) + " Gain").c_str()), position);
  };
  // Reads all six bands, so an edit that reached an inactive band would show.
  auto positions = [&] {
    std::vector<double> out;
    for (auto* band : mb.bands) out.push_back(band->gain.GetAutomationValue());
    return out;
  };

  edit(1, 0.75);  // no editor, no Alt: only band 2
  EXPECT_EQ(positions(), (std::vector<double>{0.5, 0.75, 0.5, 0.5, 0.5, 0.5}));

  // With the editor active and the key state set, the edit on band 2 also reaches bands 1 and 3.
  // Bands 4 to 6 are inactive and keep 0.5.
  mb.editorActive = true;
  mb.keyState = 0x20;
  edit(1, 0.25);
  EXPECT_EQ(positions(), (std::vector<double>{0.25, 0.25, 0.25, 0.5, 0.5, 0.5}));
  // The guard must be back at 0 after a linked edit, or later edits would no longer be linked.
  EXPECT_EQ(mb.EditGuard().load(), 0);

  // An edit arriving while a linked edit runs changes only its own parameter.
  mb.EditGuard().store(1);
  edit(0, 1.0);
  EXPECT_EQ(positions(), (std::vector<double>{1.0, 0.25, 0.25, 0.5, 0.5, 0.5}));
  // Cleared by hand, so that the next case depends on the band count and not on a guard still set.
  mb.EditGuard().store(0);

  // One active band links nothing.
  mb.SetBandCount(1);
  edit(0, 0.0);
  EXPECT_EQ(positions(), (std::vector<double>{0.0, 0.25, 0.25, 0.5, 0.5, 0.5}));
}

TEST(ZAudioPluginMB, ConstructionAndDestructionWithoutSetUp) {
  // Never prepared: nothing to clear but the bands.
  { ZTestMultiband mb; }
  // Prepared and torn down: ASan checks that every part is freed.
  {
    ZTestMultiband mb;
    mb.PrepareParameters();
    mb.SetSampleRate(48000.0);
    mb.Setup();
    // Runs the crossover set-up again after Setup, so the teardown also covers a module whose
    // crossover was initialized more than once.
    mb.ReInitializeCrossover(true, false);
  }
}

} // namespace
