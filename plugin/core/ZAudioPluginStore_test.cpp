/*
 * Checks how an audio plug-in's state is written to and read from an XML tree. A test readies a
 * plug-in, passes a tree to Store, StoreLock or StoreParameterGroup in a saving or loading
 * context, then inspects the attributes or the plug-in's settings. Trees for loading are either
 * filled by hand through SetInt and SetText or saved by another instance. The later tests go
 * through the binary chunk as well, so that whole states can be compared byte for byte.
 */
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/ZParameterLock.h"
#include "plugin/core/testing/ZStateTestPlugin.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The context only points at the node, so the node must outlive every use of it. Saving is marked
// by kSave; flags of 0 mean loading.
ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

// name -> (variant type, text) of every attribute.
std::map<std::string, std::pair<int32_t, std::string>> Attributes(const ZXMLNode& node) {
  std::map<std::string, std::pair<int32_t, std::string>> out;
  // Copying the linked list into a map sorts it by key, so tests on the result say nothing about
  // the order of attributes in the tree.
  for (const ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next)
    out[Utf8Of(a->name.key)] = {a->value.GetType(), Utf8Of(a->value.ToString())};
  return out;
}

// The attribute is a typed 32-bit integer, not text, so loads in these tests read numbers without
// parsing them.
void SetInt(ZXMLNode& node, const char* key, int32_t value) {
  ZVariant v;
  v.SetInt32(value);
  node.SetAttribute(key, v);
}

void SetText(ZXMLNode& node, const char* key, const char* text) {
  node.SetAttribute(key, ZVariant::FromString(ZString(text)));
}

TEST(ZAudioPluginStore, APluginWithoutModulationStructuresSavesKeyVersionParametersAndOptions) {
  ZStateTestPlugin plugin;
  plugin.Ready();
  // Moving only a off its default makes the pair #A present and #B absent show the rule: a default
  // is implied by a missing attribute.
  plugin.a.SetValueNormalized(0.75);
  ZXMLNode state(ZString("Statesettings"));
  plugin.Store(Saving(state));

  const auto attributes = Attributes(state);
  // The map's at throws on a missing key, so presence is asserted before the pair is read.
  ASSERT_TRUE(attributes.count("#"));
  EXPECT_EQ(attributes.at("#"), std::make_pair(int32_t(ZVariant::kInt8), std::string("1")));
  EXPECT_EQ(attributes.at("Version"), std::make_pair(int32_t(ZVariant::kInt32), std::string("66304")));
  EXPECT_TRUE(attributes.count("#A"));
  EXPECT_FALSE(attributes.count("#B")) << "parameters at their default are not written";
  EXPECT_EQ(state.GetChildCount(), 0);
}

// A fresh plug-in does not start at the values a load assumes for missing options. It has
// high-quality upsampling off and a block limit of 32, while a load without those keys gives on
// and 256. Both must therefore be written even for an untouched plug-in, or a reload would change
// them. Options such as bypass, limiter and MPE add nothing here, because their initial state
// already equals the load default.
TEST(ZAudioPluginStore, ADefaultStereoPluginWritesOnlyTheOptionsThatDifferFromTheLoadDefaults) {
  struct Case {
    uint32_t capabilities;
    std::set<std::string> options;
  };
  const std::set<std::string> base = {"HQUpsampling", "MaxLFOBlockSize"};
  const Case cases[] = {
      {0, base},
      {ZAudioPlugin::kParallelizationOption, {"HQUpsampling", "MaxLFOBlockSize", "Parallelization"}},
      {ZAudioPlugin::kPhaseSyncOption, {"HQUpsampling", "MaxLFOBlockSize", "SynchronizePhase"}},
      {ZAudioPlugin::kPhaseSyncOption | ZAudioPlugin::kNoPhaseSyncStore, base},
      {ZAudioPlugin::kBypassOption | ZAudioPlugin::kLimiterOption | ZAudioPlugin::kMPEOption, base},
  };
  for (const Case& c : cases) {
    ZStateTestPlugin plugin(c.capabilities);
    plugin.Ready();
    ZXMLNode state(ZString("Statesettings"));
    plugin.Store(Saving(state));
    std::set<std::string> options;
    // The key mark and the version are not options; all that remains must match the expected set
    // exactly, so an extra key fails as well as a missing one.
    for (const auto& [key, value] : Attributes(state))
      if (key != "#" && key != "Version") options.insert(key);
    EXPECT_EQ(options, c.options) << c.capabilities;
    const auto attributes = Attributes(state);
    EXPECT_EQ(attributes.at("HQUpsampling").second, "0");
    EXPECT_EQ(attributes.at("MaxLFOBlockSize").second, "32");
  }
}

// Two top-level groups of the own list: "Delay" (Time, Mix) and "Reverb" (Size).
class GroupedPlugin : public ZAudioPlugin {
public:
  GroupedPlugin() : ZAudioPlugin(ZString("Grouped")) {}
  // The order of the Init calls is the order of the list, and groups are read from that order:
  // Time and Mix follow the Delay panel, and Reverb, being top level, ends its group.
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    delay.Init(this, ZString("Delay"), ZString(), ZString(), false);
    delay.SetTopLevel(true);
    time.Init(this, ZString("Time"), ZString("T"), ZString());
    mix.Init(this, ZString("Mix"), ZString("M"), ZString());
    reverb.Init(this, ZString("Reverb"), ZString(), ZString(), false);
    reverb.SetTopLevel(true);
    size.Init(this, ZString("Size"), ZString("S"), ZString());
  }
  ZParameterPanel delay, reverb;
  ZParameterNumber time, mix, size;
};

// A group is a run in the parameter list that begins at the given item and stops before the next
// top-level panel. Saving from the Delay panel therefore writes Time and Mix but not Size. Loading
// applies the same bounds to the parameters, whatever keys the tree holds.
TEST(ZAudioPluginStore, AParameterGroupStoresItsItemsUpToTheNextTopLevelPanel) {
  GroupedPlugin plugin;
  plugin.PrepareParameters();
  for (ZParameterNumber* p : {&plugin.time, &plugin.mix, &plugin.size}) p->SetValueNormalized(0.25);
  ZXMLNode group(ZString("Group"));
  EXPECT_TRUE(plugin.StoreParameterGroup(&plugin.delay, Saving(group)));
  const auto attributes = Attributes(group);
  EXPECT_TRUE(attributes.count("#"));
  EXPECT_TRUE(attributes.count("#T"));
  EXPECT_TRUE(attributes.count("#M"));
  EXPECT_FALSE(attributes.count("#S"));

  // Loading a group from its second item on leaves the first and the next group alone.
  for (ZParameterNumber* p : {&plugin.time, &plugin.mix, &plugin.size}) p->SetValueNormalized(0.75);
  // Planting a value for Size makes the check meaningful: its key is now in the tree, yet Size
  // must stay at 0.75 because it lies beyond the Reverb panel.
  SetInt(group, "#S", 0);
  // Starting at Mix takes its stored 0.25, while Time keeps 0.75 although #T is in the tree as
  // well.
  EXPECT_TRUE(plugin.StoreParameterGroup(&plugin.mix, Loading(group)));
  EXPECT_NEAR(plugin.mix.GetAutomationValue(), 0.25, 1e-9);
  EXPECT_NEAR(plugin.time.GetAutomationValue(), 0.75, 1e-9);
  EXPECT_NEAR(plugin.size.GetAutomationValue(), 0.75, 1e-9);

  // A parameter that was never initialised into this plug-in has no place in the list, so there is
  // no group to store and the call reports false, as it does for null.
  ZParameterNumber stranger;
  EXPECT_FALSE(plugin.StoreParameterGroup(&stranger, Saving(group)));
  EXPECT_FALSE(plugin.StoreParameterGroup(nullptr, Saving(group)));
  // The panels and numbers are members of the derived class and are destroyed before the base
  // class part, so the parameters are taken down explicitly while they still exist.
  plugin.DestroyParameters();
}

TEST(ZAudioPluginStore, TheNoStructuresMarkLeavesOutTheVersion) {
  ZStateTestPlugin plugin(ZAudioPlugin::kNoStructures);
  plugin.Ready();
  ZXMLNode state(ZString("s"));
  plugin.Store(Saving(state));
  const auto attributes = Attributes(state);
  EXPECT_TRUE(attributes.count("#"));
  EXPECT_FALSE(attributes.count("Version"));
  EXPECT_TRUE(attributes.count("MaxLFOBlockSize"));
}

// Names match in either case, and a name that is unknown or empty gives mode 0. A known mode also
// has to fit the channels per bus: Surround becomes 11 with 8 channels but falls back to 0 with 2.
TEST(ZAudioPluginStore, ChannelModeNamesLoadWithoutRegardToCase) {
  struct Case {
    const char* text;
    int32_t maxPerBus;
    int32_t expected;
  };
  const Case cases[] = {{"stereo", 2, 4},       {"STEREO", 2, 4},   {"Stereo", 2, 4},
                        {"Mono + Stereo", 2, 5}, {"bogus", 2, 0},    {"", 2, 0},
                        {"Surround", 2, 0},      {"Surround", 8, 11}, {"ambisonics", 8, 12}};
  for (const Case& c : cases) {
    ZStateTestPlugin plugin(0, c.maxPerBus);
    plugin.Ready();
    // Mode 3 is not an expected result of any case, so a 0 afterwards proves that the load reset
    // the mode instead of leaving it alone.
    plugin.SetChannelMode(3);
    ZXMLNode state(ZString("s"));
    SetText(state, "ChannelMode", c.text);
    plugin.Store(Loading(state));
    EXPECT_EQ(plugin.GetChannelMode(), c.expected) << c.text << " with " << c.maxPerBus;
  }
}

// The mode itself is refused with two channels per bus, but the channel switches are still read.
// The text holds one character per channel, so "01" gives two entries with the first one off.
TEST(ZAudioPluginStore, ASurroundModeOnAStereoPluginStillReadsItsSurroundSettings) {
  ZStateTestPlugin plugin(0, 2);
  plugin.Ready();
  ZXMLNode state(ZString("s"));
  SetText(state, "ChannelMode", "Surround");
  SetText(state, "SurroundChannelsEnable", "01");
  plugin.Store(Loading(state));
  EXPECT_EQ(plugin.GetChannelMode(), 0);
  ASSERT_EQ(plugin.Surround().enables.Count(), 2);
  EXPECT_EQ(plugin.Surround().enables[0], 0);
}

// The tree has no ChannelMode attribute, only the integer switch, and 8 channels per bus leave
// room for the surround mode.
TEST(ZAudioPluginStore, TheOlderSurroundSwitchSelectsTheSurroundMode) {
  ZStateTestPlugin plugin(0, 8);
  plugin.Ready();
  ZXMLNode state(ZString("s"));
  SetInt(state, "EnableSurroundProcessing", 1);
  plugin.Store(Loading(state));
  EXPECT_EQ(plugin.GetChannelMode(), ZAudioPlugin::kModeSurround);
}

// The tree stores a factor, while the parameter holds an option index. Factors 1, 2, 7 and 8 give
// indexes 0, 1, 6 and 7, and the next option is 16 at index 8, so 9 and 12 are rounded up to it.
// Beyond the largest factor, 1024 at index 14, there is nothing to round up to and the index
// returns to 0, as it does for zero and negative factors.
TEST(ZAudioPluginStore, StoredOversamplingFactorsSelectTheNextLargerOption) {
  const std::pair<int32_t, int32_t> cases[] = {{-5, 0}, {0, 0}, {1, 0},     {2, 1},     {7, 6},  {8, 7},
                                               {9, 8},  {12, 8}, {16, 8},   {17, 9},    {1024, 14}, {1025, 0},
                                               {2000, 0}};
  for (const auto& [factor, index] : cases) {
    ZStateTestPlugin plugin;
    plugin.Ready();
    ZXMLNode state(ZString("s"));
    SetInt(state, "Upsampling", factor);
    SetInt(state, "UpsamplingOffline", factor);
    plugin.Store(Loading(state));
    EXPECT_EQ(plugin.OversamplingNormal().Value().Get(), index) << factor;
    EXPECT_EQ(plugin.OversamplingOffline().Value().Get(), index) << factor;
  }
}

TEST(ZAudioPluginStore, MissingOptionsLoadTheirLoadDefaults) {
  ZStateTestPlugin plugin(ZAudioPlugin::kParallelizationOption);
  plugin.Ready();
  // Both this index and the sleep switch are moved away from their load defaults first, so the
  // checks below can tell a reset from a value that was not touched.
  plugin.OversamplingNormal().Value().Set(3);
  plugin.optionSleepOnSilence = false;
  ZXMLNode state(ZString("s"));
  plugin.Store(Loading(state));
  EXPECT_EQ(plugin.GetSharedContext().maxLFOBlockSize, 256);
  EXPECT_FALSE(plugin.optionParallelization);
  EXPECT_TRUE(plugin.HighQualityOversampling().IsOn());
  EXPECT_TRUE(plugin.optionSleepOnSilence);
  EXPECT_EQ(plugin.OversamplingNormal().Value().Get(), 0);
  EXPECT_EQ(plugin.GetOversamplingFactor(), 1);
  // The empty tree has no Version attribute, which leaves the loaded version at 0.
  EXPECT_EQ(plugin.GetSharedContext().loadedStateVersion, 0);
}

// Values outside the range are moved to the nearest bound rather than rejected: block limits stay
// within 1 to 65536 and controller sources within 0 to 150. So -5 becomes 1, 999 becomes 150, and
// 64 and 7 pass unchanged.
TEST(ZAudioPluginStore, LoadedBlockLimitsAndControllerSourcesAreKeptInRange) {
  struct Case {
    const char* key;
    int32_t stored;
    int32_t expected;
  };
  const Case cases[] = {{"MaxLFOBlockSize", -5, 1},         {"MaxLFOBlockSize", 0x7fffffff, 65536},
                        {"MaxLFOBlockSize", 64, 64},        {"MaxLFOBlockSizeOffline", 0, 1},
                        {"MC1", 999, 150},                  {"MC2", -3, 0},
                        {"MC16", 7, 7}};
  for (const Case& c : cases) {
    ZStateTestPlugin plugin;
    plugin.Ready();
    ZXMLNode state(ZString("s"));
    SetInt(state, c.key, c.stored);
    plugin.Store(Loading(state));
    // The copy makes the comparisons below compare text instead of pointers. Controller keys count
    // from 1 and the getter from 0, so MC16 yields 16 and asks for index 15.
    const std::string key = c.key;
    int32_t got;
    if (key == "MaxLFOBlockSize") got = plugin.GetSharedContext().maxLFOBlockSize;
    else if (key == "MaxLFOBlockSizeOffline") got = plugin.GetSharedContext().maxLFOBlockSizeOffline;
    else got = plugin.GetMIDIControllerSource(std::stoi(key.substr(2)) - 1);
    EXPECT_EQ(got, c.expected) << c.key << " = " << c.stored;
  }
}

// Index 0 is written as MC1 and flag index 2 as MCmpe3, since the keys count from 1. Assignments
// left alone, such as MC4 and MCmpe1, get no attribute.
TEST(ZAudioPluginStore, ControllerAssignmentsAreWrittenOnlyWhenChanged) {
  ZStateTestPlugin plugin(ZAudioPlugin::kMPEOption);
  plugin.Ready();
  plugin.SetMIDIControllerSource(0, 7);
  plugin.SetMPEFlag(2, true);
  ZXMLNode state(ZString("s"));
  plugin.Store(Saving(state));
  const auto attributes = Attributes(state);
  EXPECT_EQ(attributes.at("MC1").second, "7");
  EXPECT_FALSE(attributes.count("MC4"));
  EXPECT_EQ(attributes.at("MCmpe3").second, "1");
  EXPECT_FALSE(attributes.count("MCmpe1"));
}

// Without the # attribute the loader looks for the long key of a parameter instead of its short
// form #A. The stored 12 arrives as the plain value, not as a normalized one.
TEST(ZAudioPluginStore, AnOlderTreeWithoutTheKeyMarkIsReadWithLongParameterKeys) {
  ZStateTestPlugin plugin;
  plugin.Ready();
  ZXMLNode older(ZString("s"));
  SetInt(older, "parameterA", 12);
  plugin.Store(Loading(older));
  EXPECT_DOUBLE_EQ(plugin.a.Value().Get(), 12.0);
}

// A tree marked as a preset must not replace settings that belong to the instance: the channel
// mode, the oversampling, the block limit and the lock list. Sample-accurate events are not among
// them and follow the tree.
TEST(ZAudioPluginStore, APresetTreeKeepsGlobalOptionsBlockLimitAndTheLockList) {
  ZStateTestPlugin plugin(ZAudioPlugin::kParameterLockList | ZAudioPlugin::kParameterLockStore, 8);
  plugin.Ready();
  ASSERT_NE(plugin.GetParameterLock(), nullptr);
  plugin.GetParameterLock()->AddTarget(ZString("A"));
  plugin.GetParameterLock()->SetEnabled(true);
  plugin.SetChannelMode(4);
  plugin.OversamplingNormal().Value().Set(2);
  plugin.GetSharedContext().maxLFOBlockSize = 32;
  plugin.optionSampleAccurateEvents = true;

  ZXMLNode preset(ZString("s"));
  preset.SetFlags(ZXMLNode::kPresetTree);
  // Each stored value differs from what the plug-in holds, so a setting that slipped through would
  // show. The factor 8, for example, would select index 7 instead of the 2 that must remain.
  SetText(preset, "ChannelMode", "Left");
  SetInt(preset, "Upsampling", 8);
  SetInt(preset, "MaxLFOBlockSize", 64);
  SetInt(preset, "SampleAccurateEvents", 0);
  preset.GetOrAddSubItem(ZString("ParamLock"));  // an empty lock list
  plugin.Store(Loading(preset));

  EXPECT_EQ(plugin.GetChannelMode(), 4);
  EXPECT_EQ(plugin.OversamplingNormal().Value().Get(), 2);
  EXPECT_EQ(plugin.GetSharedContext().maxLFOBlockSize, 32);
  EXPECT_FALSE(plugin.optionSampleAccurateEvents);
  EXPECT_EQ(plugin.GetParameterLock()->GetEntryCount(), 1);
  EXPECT_TRUE(plugin.GetParameterLock()->IsEnabled());
}

// A preset load keeps the list: its enabled entries hold their parameters.
TEST(ZAudioPluginStore, AnEnabledLockKeepsALockedParameterAcrossALoadWithinItsRange) {
  ZStateTestPlugin plugin(ZAudioPlugin::kParameterLockList | ZAudioPlugin::kParameterLockStore);
  plugin.Ready();
  ZParameterLock& lock = *plugin.GetParameterLock();
  // The range limits what the lock may hold on to. The parameter stands at 0.9 before the load,
  // the preset offers 0.1, and the result is 0.6: the held value brought into the range, not the
  // preset's value.
  lock.AddTarget(ZString("A")).Value.Value().SetRange(0.0, 0.6);
  lock.SetEnabled(true);
  plugin.a.SetValueNormalized(0.9);
  plugin.b.SetValueNormalized(0.9);

  ZXMLNode preset(ZString("s"));
  {
    ZStateTestPlugin source;
    source.Ready();
    source.a.SetValueNormalized(0.1);
    source.b.SetValueNormalized(0.2);
    // The source has no lock list, so the preset brings only its parameters and options; both
    // values differ from those of the target.
    source.StoreLock(Saving(preset));
  }
  preset.SetFlags(ZXMLNode::kPresetTree);
  EXPECT_TRUE(plugin.StoreLock(Loading(preset)));
  EXPECT_NEAR(plugin.a.GetAutomationValue(), 0.6, 1e-9);
  EXPECT_NEAR(plugin.b.GetAutomationValue(), 0.2, 1e-9);
  // The nesting opened for the load must be closed again, or later loads would run as if they were
  // still inside this one.
  EXPECT_EQ(lock.GetNestingCount(), 0);

  // Switched off, the lock lets the load through.
  lock.SetEnabled(false);
  EXPECT_TRUE(plugin.StoreLock(Loading(preset)));
  EXPECT_NEAR(plugin.a.GetAutomationValue(), 0.1, 1e-9);
}

// Save, load into a fresh plug-in, save again: the same chunk.
TEST(ZAudioPluginStore, AStateSurvivesARoundTripByteForByte) {
  constexpr uint32_t kBits = ZAudioPlugin::kParameterLockList | ZAudioPlugin::kParameterLockStore |
                             ZAudioPlugin::kBypassOption | ZAudioPlugin::kLimiterOption |
                             ZAudioPlugin::kPhaseSyncOption | ZAudioPlugin::kMPEOption | ZAudioPlugin::kSincOption;
  // The bytes are copied out because the stream ends with the lambda. EXPECT is used here because
  // a gtest ASSERT cannot return from a function that yields a value.
  auto chunk = [](ZStateTestPlugin& plugin) {
    ZXMLNode state(ZString("Statesettings"));
    EXPECT_TRUE(plugin.StoreLock(Saving(state)));
    ZMemoryStream stream;
    state.WriteZBX(stream, false);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength());
  };
  ZStateTestPlugin first(kBits, 8);
  first.Ready();
  // Values left at their defaults are not written and would prove nothing, so the settings here
  // are moved away from them before the save.
  first.a.SetValueNormalized(0.3);
  first.b.SetValueNormalized(0.8);
  first.SetChannelMode(ZAudioPlugin::kModeSurround);
  first.Surround().enables[5] = 0;
  first.SetBypass(true);
  first.optionLimiter = true;
  first.OversamplingOffline().Value().Set(8);
  first.GetSharedContext().maxLFOBlockSize = 128;
  first.GetSharedContext().synchronizePhase = true;
  first.GetSharedContext().sinc = true;
  first.SetMIDIControllerSource(3, 64);
  first.SetMPEFlag(0, true);
  first.GetParameterLock()->AddTarget(ZString("B"));
  first.GetParameterLock()->SetEnabled(true);
  const std::vector<uint8_t> saved = chunk(first);

  ZStateTestPlugin second(kBits, 8);
  second.Ready();
  ZXMLNode read;
  ZMemoryStream in;
  in.Write(saved.data(), int32_t(saved.size()));
  // Writing leaves the position at the end, so the stream is rewound before the tree is read from
  // it.
  in.Seek(0, 0);
  read.ReadZBX(in);
  ASSERT_TRUE(second.StoreLock(Loading(read)));
  EXPECT_EQ(second.GetChannelMode(), ZAudioPlugin::kModeSurround);
  EXPECT_TRUE(second.Bypass().IsOn());
  // A setting that was lost or altered by the load changes the second chunk, so this one
  // comparison also covers settings that have no check of their own.
  EXPECT_EQ(chunk(second), saved);
}


// A plain plug-in with the bypass, limiter and parallelization options: the core publishes
// its four multiparameters ("Param 1" ...) to the host. Its arpeggiator store can be made to
// fail a load.
class PlainPlugin : public ZAudioPlugin {
public:
  PlainPlugin() : ZAudioPlugin(ZString("Plain")) {
    SetCapability(kBypassOption | kLimiterOption | kParallelizationOption, true);
    SetMultiparameterCount(4);
  }
  ~PlainPlugin() override { DestroyParameters(); }
  // Sample rate and setup come after the parameters exist. Tests call this once, before the first
  // save or load.
  void Ready() {
    PrepareParameters();
    SetSampleRate(48000.0);
    Setup();
  }
  // Throws only while loading, so a test can still save the state after a failed load and compare
  // it.
  void StoreArp(const ZXMLStoreContext& context) override {
    if (failLoads && context.IsLoading()) throw ZException("the load fails");
  }
  std::vector<uint8_t> Chunk() {
    ZXMLNode state(ZString("Statesettings"));
    EXPECT_TRUE(StoreLock(Saving(state)));
    ZMemoryStream out;
    state.WriteZBX(out, false);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
  }
  // The chunk is parsed into a temporary tree first, so a damaged document is turned away before
  // it reaches the plug-in. False therefore means either that the parsing threw or that StoreLock
  // refused the tree.
  bool Load(const std::vector<uint8_t>& chunk) {
    ZMemoryStream in;
    in.Attach(chunk.data(), int32_t(chunk.size()));
    ZXMLNode state;
    try {
      state.Load(in);
    } catch (const ZException&) {
      return false;
    }
    return StoreLock(Loading(state));
  }
  double Param(int32_t i) { return GetMultiParameter(i)->Value.Value().Get(); }
  bool failLoads = false;
};

// Values a host set on the published multiparameters are state: they come back in a fresh
// instance, and a load that fails puts them back.
TEST(ZAudioPluginStore, HostValuesOfPublishedMultiparametersSurviveALoad) {
  PlainPlugin first;
  first.Ready();
  ASSERT_EQ(first.GetHostParameterCount(), 4);
  EXPECT_EQ(Utf8Of(first.GetParameterDisplayName(0, false)), "Param 1");
  first.GetMultiParameter(0)->Value.SetValueNormalized(0.8);
  first.GetMultiParameter(2)->Value.SetValueNormalized(0.125);
  const std::vector<uint8_t> saved = first.Chunk();

  PlainPlugin fresh;
  fresh.Ready();
  ASSERT_TRUE(fresh.Load(saved));
  EXPECT_DOUBLE_EQ(fresh.Param(0), 0.8);
  // Multiparameter 1 was never set and comes back at its default of 0.5.
  EXPECT_DOUBLE_EQ(fresh.Param(1), 0.5);
  EXPECT_DOUBLE_EQ(fresh.Param(2), 0.125);
  EXPECT_EQ(fresh.Chunk(), saved);

  // A load that fails leaves the values the host set.
  PlainPlugin other;
  other.Ready();
  // The chunk of an untouched instance is valid but holds other values: had the load taken effect,
  // multiparameters 0 and 2 would stand at 0.5.
  const std::vector<uint8_t> defaults = other.Chunk();
  first.failLoads = true;
  EXPECT_FALSE(first.Load(defaults));
  EXPECT_DOUBLE_EQ(first.Param(0), 0.8);
  EXPECT_DOUBLE_EQ(first.Param(2), 0.125);
  // Comparing chunks extends the check from the two values to everything that is saved.
  EXPECT_EQ(first.Chunk(), saved);
}

// The default tree of a plain plug-in holds the options that differ from their load
// defaults and nothing else: no controller switch without controllers.
TEST(ZAudioPluginStore, APlainPluginsDefaultStateHoldsOnlyTheKeysThatMeanSomething) {
  PlainPlugin plugin;
  plugin.Ready();
  ZXMLNode state(ZString("Statesettings"));
  ASSERT_TRUE(plugin.StoreLock(Saving(state)));
  std::set<std::string> keys;
  for (const auto& [key, value] : Attributes(state)) keys.insert(key);
  // The set is compared as a whole, so a new attribute written by default fails here until it is
  // listed.
  EXPECT_EQ(keys, (std::set<std::string>{"#", "Version", "HQUpsampling", "MaxLFOBlockSize", "Parallelization"}));
  EXPECT_EQ(state.GetChildCount(), 0);
}

// A state's real header followed by random bytes is a damaged document: none of 400 loads,
// and each leaves the state exactly as it was.
TEST(ZAudioPluginStore, ARealHeaderFollowedByRandomBytesNeverLoads) {
  PlainPlugin plugin;
  plugin.Ready();
  // A value off its default makes the saved chunk differ from that of a plug-in that was reset, so
  // a failed load that fell back to defaults would be noticed.
  plugin.GetMultiParameter(1)->Value.SetValueNormalized(0.3);
  const std::vector<uint8_t> saved = plugin.Chunk();
  // The magic, the root element and its first attribute ("#" = 1).
  constexpr size_t kHeader = 24;
  ASSERT_GT(saved.size(), kHeader);
  // Ties the constant to the real layout: if the header changes its length, byte 19 no longer
  // matches and the test stops here instead of damaging the wrong part.
  ASSERT_EQ(saved[kHeader - 5], 'A');
  ZReportRecorder quiet;
  for (uint32_t seed = 0; seed < 400; ++seed) {
    // The generator's sequence is fixed by the standard, so the seed in a failure message is
    // enough to reproduce the same bytes.
    std::mt19937 random(seed);
    // Keeps the first 24 bytes and fills up to 32 bytes more than the saved chunk, so the document
    // is not refused merely for being short.
    std::vector<uint8_t> damaged(saved.begin(), saved.begin() + kHeader);
    while (damaged.size() < saved.size() + 32) damaged.push_back(uint8_t(random()));
    ASSERT_FALSE(plugin.Load(damaged)) << "seed " << seed;
    ASSERT_EQ(plugin.Chunk(), saved) << "seed " << seed;
  }
}

} // namespace
