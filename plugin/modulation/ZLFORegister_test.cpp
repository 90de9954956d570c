// The modulator's entries in the plug-in's table (groups, order numbers, the link
// parameters), the envelope set's entries, and the release of unused links.
#include "plugin/modulation/ZLFO.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/parameters/ZModulationBlockParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Plugin : public ZAudioPlugin {
public:
  // The bus count is set before a modulator can register, because registration depends on it. The
  // default of 1 brings in the follower, pitch and side-chain entries, and a test passes 0 to
  // leave them out.
  explicit Plugin(int32_t inputs = 1) : ZAudioPlugin(ZString("LFORegister")) { SetInputCount(inputs); }
  // A test's modulator is declared after its plug-in and so is destroyed before it. Whatever the
  // table still refers to is dropped here, ahead of the base class's destructor.
  ~Plugin() override { ClearParameters(); }
};

int32_t IndexOf(Plugin& plugin, const char* name) { return plugin.ParameterTable().FindName(ZString(name)); }

// Looks the entry up by its full name. A missing name is reported as a failure and gives -1, so
// the caller's loop goes on and ParameterAt is not called with a negative index.
int32_t OrderOf(Plugin& plugin, const char* name) {
  const int32_t i = IndexOf(plugin, name);
  EXPECT_GE(i, 0) << name;
  return i >= 0 ? plugin.ParameterTable().ParameterAt(i)->GetOrderNumber() : -1;
}

TEST(ZLFORegister, GroupsAndFullNamesCountFromOne) {
  Plugin plugin;
  for (int32_t index : {0, 1, 9}) {
    ZLFO lfo(&plugin);
    lfo.Index = index;
    // The count before registering is the position of the modulator's first entry. With the links
    // off that entry is Enabled, so index 9 must give "Modulators - Mod 10 - Enabled" there.
    const int32_t first = plugin.ParameterTable().Count();
    lfo.RegisterParameters();
    EXPECT_EQ(Utf8Of(plugin.ParameterTable().GetName(first)),
              "Modulators - Mod " + std::to_string(index + 1) + " - Enabled");
    // The modulator ends with this pass while the plug-in lives on, so its entries have to leave
    // the table before the next one registers.
    plugin.ClearParameters();
  }
  ZLFO second(&plugin);
  second.Index = 1;
  second.RegisterParameters();
  EXPECT_GE(IndexOf(plugin, "Modulators - Mod 2 - Follower - Attack"), 0);
  EXPECT_GE(IndexOf(plugin, "Modulators - Mod 2 - Pitch - FFT size"), 0);
  EXPECT_GE(IndexOf(plugin, "Modulators - Mod 2 - Randomizer - Smoothness"), 0);
}

TEST(ZLFORegister, OrderNumbersFollowTheBase) {
  // The two columns are the numbers expected with a base of 0 and with kLateOrderBase. Each row is
  // the larger of the entry's own number and the base: 5 becomes 90000, while 100300 stays.
  struct Case {
    const char* name;
    int32_t base0;
    int32_t base90000;
  };
  const Case cases[] = {
      {"Modulators - Mod 1 - Enabled", 0, 90000},
      {"Modulators - Mod 1 - Frequency", 0, 90000},
      {"Modulators - Mod 1 - Follower - Attack", 5, 90000},
      {"Modulators - Mod 1 - Follower - Delay", 100300, 100300},
      {"Modulators - Mod 1 - Envelope - Trigger", 140000, 140000},
      {"Modulators - Mod 1 - Pitch - FFT size", 150000, 150000},
      {"Modulators - Mod 1 - Pitch - PitchDetectionMode", 160500, 160500},
      {"Modulators - Mod 1 - MIDI reset parameter", 120000, 120000},
      {"Modulators - Mod 1 - Side-chain", 120000, 120000},
      {"Modulators - Mod 1 - Randomizer - Speed", 10, 90000},
  };
  for (int32_t base : {0, ZLFO::kLateOrderBase}) {
    Plugin plugin;
    ZLFO lfo(&plugin);
    lfo.ParameterOrderBase = base;
    // A number far above the others, set beforehand to show that registering replaces it. Were it
    // merged by taking the larger, 500000 would survive; the result has to be 100200 for both
    // bases.
    lfo.TempoSync.Count.SetOrderNumber(500000);
    lfo.RegisterParameters();
    for (const Case& c : cases) EXPECT_EQ(OrderOf(plugin, c.name), base ? c.base90000 : c.base0) << c.name;
    EXPECT_EQ(lfo.TempoSync.Count.GetOrderNumber(), std::max(base, 100200)) << "as given, not the larger";
    // The casts give the braced list a single element type, since the three parameters are of
    // different classes.
    for (const ZParameterBase* p : {static_cast<const ZParameterBase*>(&lfo.Enabled),
                                    static_cast<const ZParameterBase*>(&lfo.Frequency),
                                    static_cast<const ZParameterBase*>(&lfo.Envelope.ADSRParameters.Attack)})
      EXPECT_FALSE(p->HasFlag(ZParameterBase::kStored)) << "the modulator's element keeps them";
  }
}

// Entries that analyse audio depend on an input bus, in the same way as the store skips the
// follower and pitch elements without one.
TEST(ZLFORegister, WithoutAnInputBusNoAnalysisEntries) {
  Plugin plugin(0);
  ZLFO lfo(&plugin);
  lfo.RegisterParameters();
  for (const char* name : {"Modulators - Mod 1 - Side-chain", "Modulators - Mod 1 - Follower - Attack",
                           "Modulators - Mod 1 - Envelope - Threshold on", "Modulators - Mod 1 - Pitch - FFT size",
                           "Modulators - Mod 1 - Pitch modulation"})
    EXPECT_LT(IndexOf(plugin, name), 0) << name;
  // The interval size belongs to the envelope whatever triggers it, so it stays without a bus.
  // Finding it also shows that registration ran, which the checks for absent names alone would
  // not.
  EXPECT_GE(IndexOf(plugin, "Modulators - Mod 1 - Envelope - Interval size"), 0);
}

TEST(ZLFORegister, TheLinksFollowEnabled) {
  Plugin plugin;
  ZLFO lfo(&plugin);
  lfo.ParameterRangesEnabled = true;
  // The links exist only after a rebuild with the ranges switched on, and registration enters the
  // links it finds, so the rebuild comes first.
  ASSERT_TRUE(lfo.RebuildLinks());
  lfo.RegisterParameters();
  ZPluginParameterTable& table = plugin.ParameterTable();
  ASSERT_EQ(table.ParameterAt(0), &lfo.Enabled);
  for (int32_t i = 0; i < ZParameterList::kExposedLinks; ++i) {
    for (int32_t part = 0; part < ZParameterLink::kParts; ++part) {
      ZParameterBase* link = lfo.GetExposedParameter(i, part);
      // Links lie one after another behind Enabled, each with its parts together: part p of link i
      // is at 1 + i * kParts + p.
      EXPECT_EQ(table.ParameterAt(1 + i * ZParameterLink::kParts + part), link) << i << " " << part;
      // Within the first link the maximum has order number 3 and the other parts 0. Every part of
      // the later links has 71.
      const int32_t order = i > 0 ? 71 : part == ZParameterLink::kMaxValue ? 3 : 0;
      EXPECT_EQ(link->GetOrderNumber(), order) << i << " " << part;
    }
  }
  // Frequency comes straight after the last link part, so nothing else has slipped in between.
  EXPECT_EQ(table.ParameterAt(1 + ZParameterList::kExposedCount), &lfo.Frequency);
}

TEST(ZLFORegister, TheEnvelopeSetEntersItsStagesAndPlaceholdersInOrder) {
  // Fourteen stages and seven placeholders make 21. Without the tremolo flag ten stages remain,
  // and the placeholder flag then adds a single entry, not seven.
  struct Case {
    uint8_t flags;
    int32_t count;
  };
  for (const Case& c : {Case{ZADSRParameters::kTremoloExposed, 14},
                        Case{ZADSRParameters::kTremoloExposed | ZADSRParameters::kPlaceholders, 21},
                        Case{ZADSRParameters::kPlaceholders, 11}, Case{0, 10}}) {
    Plugin plugin;
    ZADSR adsr;
    ZADSRParameters set;
    // The set only points to the generator, which is declared before it and therefore outlives it.
    set.Envelope = &adsr;
    set.Flags = c.flags;
    set.GroupText = ZString("Envelope");
    set.Register(plugin);
    ZPluginParameterTable& table = plugin.ParameterTable();
    ASSERT_EQ(table.Count(), c.count) << int(c.flags);
    EXPECT_EQ(table.ParameterAt(0), &set.Delay);
    EXPECT_EQ(table.ParameterAt(4), &set.Release);
    // The full order is compared for this flag alone. With placeholders as well the positions
    // shift: Sustain moves from 6 to 7 behind the first placeholder.
    if (c.flags == ZADSRParameters::kTremoloExposed) {
      const ZParameterBase* order[] = {&set.Delay,     &set.Attack,      &set.Hold,       &set.Decay,
                                       &set.Release,   &set.TremoloFadeIn, &set.Sustain,  &set.Smoothing,
                                       &set.HoldLevel, &set.Tremolo,     &set.AttackShape, &set.DecayShape,
                                       &set.ReleaseShape, &set.TremoloRate};
      for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(table.ParameterAt(i), order[i]) << i;
    }
    if (c.flags == ZADSRParameters::kPlaceholders) {
      EXPECT_EQ(table.ParameterAt(10), &set.Placeholders[0]);
    }
    // Only the case with both flags has 21 entries. Its placeholders are spread among the stages,
    // the first at 6 and the seventh at the end.
    if (c.count == 21) {
      EXPECT_EQ(table.ParameterAt(6), &set.Placeholders[0]);
      EXPECT_EQ(table.ParameterAt(20), &set.Placeholders[6]);
    }
  }
}

TEST(ZLFORegister, AStageWithAModulationBlockIsFollowedByItsParameters) {
  Plugin plugin;
  ZADSR adsr;
  ZADSRParameters set;
  set.Envelope = &adsr;
  set.Flags = ZADSRParameters::kTremoloExposed | ZADSRParameters::kPlaceholders;
  set.GroupText = ZString("Envelope");
  const std::vector<ZModulatableParameter*> modulated = {&set.Attack, &set.Sustain, &set.TremoloRate};
  // No source list is needed here: enabling modulation with null is enough to give the parameter
  // its block.
  for (ZModulatableParameter* p : modulated) p->EnableModulation(nullptr);
  set.Placeholders[3].EnableModulation(nullptr);  // a placeholder enters alone all the same
  set.Register(plugin);

  // The order without any blocks, with placeholders at 6, 11, 12, 16, 17, 19 and 20. The loop
  // below inserts a block behind each modulated stage.
  const std::vector<ZModulatableParameter*> stages = {
      &set.Delay,        &set.Attack,         &set.Hold,           &set.Decay,          &set.Release,
      &set.TremoloFadeIn, &set.Placeholders[0], &set.Sustain,       &set.Smoothing,      &set.HoldLevel,
      &set.Tremolo,      &set.Placeholders[1], &set.Placeholders[2], &set.AttackShape,   &set.DecayShape,
      &set.ReleaseShape, &set.Placeholders[3], &set.Placeholders[4], &set.TremoloRate,   &set.Placeholders[5],
      &set.Placeholders[6]};
  std::vector<const ZParameterBase*> expected;
  for (ZModulatableParameter* p : stages) {
    expected.push_back(p);
    // Placeholder 3 is left out of the modulated list on purpose, so no block is expected after it
    // although its modulation is enabled.
    if (std::find(modulated.begin(), modulated.end(), p) == modulated.end()) continue;
    for (int32_t i = 0; i < ZModulationBlockParameters::kCount; ++i)
      expected.push_back(&p->GetModulationParameters()->Parameter(i));
  }
  ZPluginParameterTable& table = plugin.ParameterTable();
  ASSERT_EQ(table.Count(), 21 + 3 * ZModulationBlockParameters::kCount);
  for (int32_t i = 0; i < table.Count(); ++i) EXPECT_EQ(table.ParameterAt(i), expected[size_t(i)]) << i;
  // Fixed positions check the order inside a block, which the expected list takes from
  // Parameter(i) itself. Attack is at 1, its block fills 2 to 19 and Hold follows at 20, so a
  // block has 18 entries.
  EXPECT_EQ(table.ParameterAt(2), &set.Attack.GetModulationParameters()->Depth);
  EXPECT_EQ(table.ParameterAt(3), &set.Attack.GetModulationParameters()->AnalogDrift);
  EXPECT_EQ(table.ParameterAt(19), &set.Attack.GetModulationParameters()->Amounts[15]);
  EXPECT_EQ(table.ParameterAt(20), &set.Hold);
}

TEST(ZLFORegister, TheBlockSetUpNamesTheEnvelopeStagesWithTheModulatorsDefaults) {
  Plugin plugin;
  ZLFO lfo(&plugin);
  lfo.SetupParameterBlocks();
  lfo.RegisterParameters();
  ZADSRParameters& set = lfo.Envelope.ADSRParameters;
  ZADSR& adsr = lfo.Envelope.ADSR;
  EXPECT_EQ(set.Flags, ZADSRParameters::kTremoloExposed);
  EXPECT_EQ(set.Envelope, &lfo.Envelope.ADSR);

  const char* names[ZADSRParameters::kStageCount] = {
      "Delay",   "Attack",    "Hold",         "Decay",       "Release",       "Tremolo fade-in", "Sustain",
      "Smoothing", "Hold level", "Tremolo",   "Attack shape", "Decay shape", "Release shape",   "Tremolo rate"};
  ZPluginParameterTable& table = plugin.ParameterTable();
  // Only the first stage is found by name; the others must follow it without a gap.
  const int32_t first = IndexOf(plugin, "Modulators - Mod 1 - Envelope - Delay");
  ASSERT_GE(first, 0);
  for (int32_t i = 0; i < ZADSRParameters::kStageCount; ++i) {
    ZEnvelopeBinding& stage = set.Stage(i);
    EXPECT_EQ(table.ParameterAt(first + i), &stage.Parameter()) << names[i];
    EXPECT_EQ(Utf8Of(table.GetName(first + i)), std::string("Modulators - Mod 1 - Envelope - ") + names[i]);
    // The parameter works directly on the generator's array, so a write through it is at once the
    // generator's value.
    EXPECT_EQ(stage.BoundValue().GetStorage().Pointer(), &adsr.Stored[i]) << names[i];
    // The set-up leaves each stored value equal to its default, so a new modulator starts at its
    // defaults.
    EXPECT_EQ(stage.BoundValue().GetDefault(), adsr.Stored[i]) << names[i];
    EXPECT_EQ(stage.Parameter().GetModulation(), nullptr) << "the modulator's stages are not modulated";
    EXPECT_FALSE(stage.Parameter().HasFlag(ZParameterBase::kStored)) << "the modulator stores the envelope";
  }
  // The modulator's own envelope defaults, not the generator's.
  EXPECT_EQ(set.Attack.Value().GetDefault(), 0.02);
  EXPECT_EQ(set.Release.Value().GetDefault(), 0.2);
  EXPECT_EQ(set.Sustain.Value().GetDefault(), 1.0);
  EXPECT_EQ(IndexOf(plugin, "Modulators - Mod 1 - Envelope - Reserved 6"), -1);
}

// A source that targets one parameter and records what it was asked about.
struct Recorder : ZModulationStructure {
  void ResolveTargets() override {}
  // The question is recorded before it is answered, so the parameter that ends a search is counted
  // too.
  bool HasTarget(const ZParameterBase* p) override {
    asked.push_back(p);
    return p == target;
  }
  const ZParameterBase* target = nullptr;
  std::vector<const ZParameterBase*> asked;
};

TEST(ZLFORegister, UnusedLinksAreReleasedAndTheNextRebuildDropsThem) {
  Plugin plugin;
  Recorder recorder;
  // The list keeps the address of a local that is destroyed before the plug-in, so the test takes
  // it out again at its end.
  plugin.ModulationSources(ZAudioPlugin::kMultiparameterLists).Append(&recorder);
  ZLFO lfo(&plugin);
  lfo.Generator.Assignable = false; // the shape block asks nothing then

  // Ranges off: nothing asked.
  lfo.ReleaseUnusedLinks();
  EXPECT_TRUE(recorder.asked.empty());

  lfo.ParameterRangesEnabled = true;
  ASSERT_TRUE(lfo.RebuildLinks());
  // The parts are asked in table order, so the four before this one are asked first and the search
  // stops at it.
  recorder.target = lfo.GetExposedParameter(1, ZParameterLink::kMaxValue);  // the fifth
  lfo.ReleaseUnusedLinks();
  EXPECT_TRUE(lfo.ParameterRangesEnabled.load());
  EXPECT_EQ(recorder.asked.size(), 5u) << "no link after the first controlled one";

  recorder.target = nullptr;
  recorder.asked.clear();
  // With no target the search runs through every part of every link, and only then is the switch
  // turned off.
  lfo.ReleaseUnusedLinks();
  EXPECT_FALSE(lfo.ParameterRangesEnabled.load());
  EXPECT_EQ(recorder.asked.size(), size_t(ZParameterList::kExposedCount));
  EXPECT_TRUE(lfo.HasExposedParameters()) << "the table stays until the rebuild";
  EXPECT_TRUE(lfo.RebuildLinks());
  EXPECT_FALSE(lfo.HasExposedParameters());
  plugin.ModulationSources(ZAudioPlugin::kMultiparameterLists).RemoveAt(0);
}

TEST(ZLFORegister, TheShapeBlockKeepsItsGeneratorSetWhileASourceUsesIt) {
  Plugin plugin;
  Recorder recorder;
  plugin.ModulationSources(ZAudioPlugin::kMultiparameterLists).Append(&recorder);
  ZLFO lfo(&plugin);
  ASSERT_TRUE(lfo.Generator.Assignable);
  ASSERT_NE(lfo.Shape.Automation, nullptr);
  const std::vector<ZShapeSelector::GeneratorEntry> entries = lfo.Shape.GetGeneratorEntries();
  ASSERT_EQ(entries.size(), 8u);

  // "Offset", the last candidate, is controlled: everything before it was asked.
  recorder.target = &lfo.Shape.Automation->PostValues[1];
  lfo.ReleaseUnusedLinks();
  EXPECT_TRUE(lfo.Generator.Assignable);
  EXPECT_EQ(recorder.asked.size(), entries.size());

  recorder.target = nullptr;
  lfo.ReleaseUnusedLinks();
  EXPECT_FALSE(lfo.Generator.Assignable);
  EXPECT_NE(lfo.Shape.Automation, nullptr) << "the set stays until the rebuild";
  // The same rebuild that drops the links also drops the generator set once it is no longer
  // assignable.
  EXPECT_TRUE(lfo.RebuildLinks());
  EXPECT_EQ(lfo.Shape.Automation, nullptr);

  // Forgets the questions of both earlier passes, so that a single new one would show.
  recorder.asked.clear();
  lfo.ReleaseUnusedLinks();
  EXPECT_TRUE(recorder.asked.empty()) << "not assignable: nothing to ask";
  plugin.ModulationSources(ZAudioPlugin::kMultiparameterLists).RemoveAt(0);
}

TEST(ZLFORegister, TheTableRebuildReleasesLinksNoSourceUses) {
  Plugin plugin;
  plugin.SetModulatorCount(1);
  plugin.PrepareParameters();
  ZLFO& lfo = *plugin.GetLFO(0);
  const char* link = "Modulators - Mod 1 - Parameter 1 Value";
  EXPECT_LT(IndexOf(plugin, link), 0);
  lfo.ParameterRangesEnabled = true;
  // This rebuild creates the links and keeps them although no source uses them yet. The next one
  // finds them still unused, switches the ranges off and removes their entries.
  plugin.RebuildParameterTable(false);
  EXPECT_GE(IndexOf(plugin, link), 0);
  plugin.RebuildParameterTable(false);
  EXPECT_FALSE(lfo.ParameterRangesEnabled.load());
  EXPECT_LT(IndexOf(plugin, link), 0);
}

} // namespace
