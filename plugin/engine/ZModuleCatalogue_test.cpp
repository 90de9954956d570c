// The catalogue every engine object carries, its factories and the alias tables.
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/testing/ZEngineTestModules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The names are written as a ZModuleInfo reports them once its defaults are filled in, not as the
// catalogue table spells them: the catalogue row {"DynEx", "DynamicsEx", ""} reads back with the
// long name "DynamicsEx".
struct Row {
  const char* shortName;
  const char* name;
  const char* longName;
  const char* category;
  int32_t inputs, outputs;
  // Checked only on created modules, because the factory sets the mark on the module it makes.
  bool hosted;
};

// Row i is compared with catalogue entry i, so a row added to the catalogue has to be added here
// at the same position, and the totals 28 and 19 in the tests adjusted. The negative counts of
// Crossover and Mixer are compared as plain values.
const Row kExpected[] = {
    {"Dynamics", "Dynamics", "Dynamics", "Dynamics", 2, 1, true},
    {"DynEx", "DynamicsEx", "DynamicsEx", "Dynamics", 2, 1, false},
    {"DynMB", "DynamicsMB", "DynamicsMB", "Dynamics", 2, 1, false},
    {"Chorus", "Chorus", "Chorus", "Modulation", 1, 1, true},
    {"ChorusMB", "ChorusMB", "ChorusMB", "Modulation", 2, 1, false},
    {"Flanger", "Flanger", "Flanger", "Modulation", 1, 1, true},
    {"FlangerMB", "FlangerMB", "FlangerMB", "Modulation", 2, 1, false},
    {"Phaser", "Phaser", "Phaser", "Modulation", 1, 1, true},
    {"PhaserMB", "PhaserMB", "PhaserMB", "Modulation", 2, 1, false},
    {"Rotary", "Rotary", "Rotary", "Modulation", 1, 1, true},
    {"Delay", "Delay", "Delay", "Reverb & delay", 1, 1, true},
    {"DelayMB", "DelayMB", "DelayMB", "Reverb & delay", 2, 1, false},
    {"Reverb", "Reverb", "Reverb", "Reverb & delay", 1, 1, true},
    {"ReverbEx", "ReverbEx", "ReverbEx", "Reverb & delay", 2, 1, false},
    {"LR to MS", "LR to MS", "LR to MS", "Stereo", 1, 2, true},
    {"MS to LR", "MS to LR", "MS to LR", "Stereo", 2, 1, true},
    {"LR to L&R", "LR to L&R", "LR to L&R", "Stereo", 1, 2, true},
    {"L&R to LR", "L&R to LR", "L&R to LR", "Stereo", 2, 1, true},
    {"Cross", "Crossover", "Crossover", "Building blocks", 1, -2, true},
    {"Mixer", "Mixer", "Mixer", "Building blocks", -1, 1, true},
    {"Ratio", "Ratio", "Ratio", "Building blocks", 2, 1, true},
    {"RatioMB", "RatioMB", "RatioMB", "Building blocks", 2, 1, false},
    {"Modular", "Modular", "Modular", "Modular", 2, 1, true},
    {"Modular16", "Modular16", "Modular16", "Modular", 2, 1, true},
    {"Modular32", "Modular32", "Modular32", "Modular", 2, 1, true},
    {"ModularEx", "ModularEx", "ModularEx", "Modular", 2, 1, false},
    {"Analyzer", "Analyzer", "Analyzer", "Utility", 1, 1, true},
    {"VolPan", "VolPan", "Volume & Panorama", "Utility", 1, 1, true},
};

// Needs no registered constructors: a catalogue factory looks its constructor up when it is
// called, not when the engine is made.
std::unique_ptr<ZAudioPluginModular> MakeEngine(bool nested = false) {
  return std::make_unique<ZAudioPluginModular>(ZCreationContext{nullptr, ZString("Test"), ZString()}, true, nested);
}

// Runs for both forms because the nested switch reaches only the factories; names, categories and
// channel counts must not depend on it.
TEST(ZModuleCatalogue, EveryEngineHoldsThe28EntriesInTableOrder) {
  for (bool nested : {false, true}) {
    auto engine = MakeEngine(nested);
    // An assertion rather than an expectation, so that a wrong count ends the test before the loop
    // indexes either table by it.
    ASSERT_EQ(engine->GetCatalogueCount(), 28);
    std::vector<std::string> categories;
    for (int32_t i = 0; i < 28; ++i) {
      const ZModuleInfo& info = engine->GetCatalogueEntry(i);
      const Row& row = kExpected[i];
      SCOPED_TRACE(row.name);
      EXPECT_EQ(info.shortName, ZString(row.shortName));
      EXPECT_EQ(info.name, ZString(row.name));
      EXPECT_EQ(info.longName, ZString(row.longName));
      EXPECT_EQ(info.category, ZString(row.category));
      EXPECT_EQ(info.inputCount, row.inputs);
      EXPECT_EQ(info.outputCount, row.outputs);
      EXPECT_FALSE(info.midiInput);
      // Adds a category only when it differs from the last one added, so a run of equal categories
      // counts once: the three Dynamics rows give one "Dynamics". A row placed outside its group
      // would make its category appear twice and fail the comparison below.
      if (categories.empty() || categories.back() != Utf8Of(info.category)) categories.push_back(Utf8Of(info.category));
    }
    EXPECT_EQ(categories, (std::vector<std::string>{"Dynamics", "Modulation", "Reverb & delay", "Stereo",
                                                    "Building blocks", "Modular", "Utility"}));
  }
}

// The long name falls back on the resolved name, not on the short name: with "Cross" and
// "Crossover" it becomes "Crossover". The factory can be null because nothing is created here.
TEST(ZModuleCatalogue, InfoDefaultsTakeTheShortNameThenTheName) {
  ZModuleInfo plain(ZString("Cross"), ZString(), ZString(), ZString("X"), nullptr, 1, 1, true);
  EXPECT_EQ(plain.name, ZString("Cross"));
  EXPECT_EQ(plain.longName, ZString("Cross"));
  ZModuleInfo named(ZString("Cross"), ZString("Crossover"), ZString(), ZString("X"), nullptr, 1, 1, true);
  EXPECT_EQ(named.longName, ZString("Crossover"));
  EXPECT_TRUE(named.midiInput);
}

TEST(ZModuleCatalogue, FactoriesMarkHostedModulesAsTheTableSays) {
  // Has to be alive when the factories run, since they search the registered constructors at that
  // moment. Declared before the engine, it is also destroyed after it.
  ZEngineTestModules modules;
  auto engine = MakeEngine();
  int32_t hosted = 0;
  for (int32_t i = 0; i < engine->GetCatalogueCount(); ++i) {
    const ZModuleInfo& info = engine->GetCatalogueEntry(i);
    SCOPED_TRACE(Utf8Of(info.name));
    // The factory returns an owning raw pointer; each module is freed at the end of its pass,
    // before the engine goes.
    std::unique_ptr<ZAudioPlugin> module(info.factory(engine->GetCreationContext()));
    ASSERT_NE(module, nullptr);
    const bool flag = (module->GetPluginFlags() & ZAudioPlugin::kHostedModuleFlag) != 0;
    EXPECT_EQ(flag, kExpected[i].hosted);
    hosted += flag;
  }
  // Of the 28 rows, nine are unmarked: DynamicsEx, DynamicsMB, ChorusMB, FlangerMB, PhaserMB,
  // DelayMB, ReverbEx, RatioMB and ModularEx, which leaves 19.
  EXPECT_EQ(hosted, 19);
}

TEST(ZModuleCatalogue, TheExEntriesShareTheirBaseModulesConstructor) {
  ZEngineTestModules modules;
  // Gives the constructor under "Dynamics" a recognisable creation id. The DynamicsEx row names
  // "Dynamics" as its key, so its factory must return this module; a lookup by the row's own id
  // would not find it.
  modules.Set("Dynamics", [](const ZCreationContext&) { return new ZTestModule(ZTestModule::kGain, 2.0, "ZDynamics"); });
  auto engine = MakeEngine();
  std::unique_ptr<ZAudioPlugin> ex(engine->FindModuleInfo(ZString("DynamicsEx"))->factory(engine->GetCreationContext()));
  EXPECT_EQ(ex->GetCreationId(), ZString("ZDynamics"));
}

// Chorus suits this because it has no built-in fallback. An id such as Modular would still produce
// a module with nothing registered.
TEST(ZModuleCatalogue, AnIdWithoutConstructorThrowsNamingItAndChangesNothing) {
  auto engine = MakeEngine();
  const ZModuleInfo* chorus = engine->FindModuleInfo(ZString("Chorus"));
  ASSERT_NE(chorus, nullptr);
  try {
    // The delete frees the module if the factory unexpectedly returns one, before the failure is
    // reported.
    delete chorus->factory(engine->GetCreationContext());
    FAIL() << "no constructor is registered";
  } catch (const ZException& e) {
    // Looks only for the id in the message, which leaves the rest of the wording free to change.
    EXPECT_GE(e.GetMessage().Find(ZString("Chorus")), 0) << Utf8Of(e.GetMessage());
  }
  EXPECT_EQ(engine->GetCatalogueCount(), 28);
  // Compares addresses: the failed call must leave the very same entry in place, not an equal
  // copy.
  EXPECT_EQ(engine->FindModuleInfo(ZString("Chorus")), chorus);
}

TEST(ZModuleCatalogue, AliasTablesHoldTheirPairs) {
  auto engine = MakeEngine();
  EXPECT_EQ(engine->ModuleAliases().Count(), 9);
  EXPECT_EQ(engine->BandModuleAliases().Count(), 2);
  // The key was stored as "AutoEq", so this lookup, like "limiter" below, also shows that the
  // tables ignore case.
  ZString* target = engine->ModuleAliases().Find(ZString("AUTOEQ"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(*target, ZString("Equalizer"));
  EXPECT_EQ(*engine->ModuleAliases().Find(ZString("AutoEqualizerLinearPhase")), ZString("EqualizerLP"));
  EXPECT_EQ(*engine->BandModuleAliases().Find(ZString("limiter")), ZString("Saturator"));
  EXPECT_EQ(*engine->BandModuleAliases().Find(ZString("Filter")), ZString("Equalizer"));
  // No current id of the aliases names a catalogue entry.
  EXPECT_EQ(engine->FindModuleInfoOrAlias(ZString("AutoEqLP")), nullptr);
}

} // namespace
