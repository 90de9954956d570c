#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZXMLStoreTree.h"
#include "plugin/core/testing/ZModulationStructureStandIn.h"
#include "plugin/core/testing/ZStateTestPlugin.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A tick of the GUI thread: the GUI queue, then the set-up queues.
void RunGUIEvents() { ZGUIEventPump::Tick(); }

std::string NameOf(ZAudioPluginBase& plugin, int32_t index) { return Utf8Of(plugin.GetParameterName(index)); }

// An effect module with one parameter of its own.
class TestModule : public ZAudioPlugin {
public:
  // One input by default, which attaching leaves alone; only modules with two or more inputs can
  // be cut down to one.
  explicit TestModule(const char* id = "Delay", int32_t inputs = 1) : ZAudioPlugin(ZString(id)) {
    gain.Init(this, ZString("Gain"), ZString(), ZString());
    SetInputCount(inputs);
  }
  ZParameterNumber gain;
};

// A plug-in that hosts modules and lists their parameters under their ids.
class TestHost : public ZAudioPlugin {
public:
  explicit TestHost(const char* id = "Host") : ZAudioPlugin(ZString(id)) {
    level.Init(this, ZString("Level"), ZString(), ZString());
  }
  // The host's own entries come first, then those of each module in the order of the modules
  // vector. That vector must be filled before PrepareParameters, and the import does nothing
  // unless the host has kHostImportsParameters.
  void CreateParameters() override {
    ZAudioPlugin::CreateParameters();
    for (ZAudioPlugin* module : modules) ImportModuleParameters(*module, module->GetCreationId(), hide);
  }
  // One of the conditions for showing the replacement log, made switchable for the tests.
  bool HasEditorWindow() const override { return editorWindow; }

  ZParameterNumber level;
  std::vector<ZAudioPlugin*> modules;
  // Passed on as hideInModule: the imported parameters then lose their host-exposed flag on the
  // parameter itself, not merely in the host's table.
  bool hide = false;
  bool editorWindow = true;
};

// Counts how often a request is delivered, not how often it is posted.
struct RequestCounter : ZEventReceiver {
  int count = 0;
  void On(const ZPluginRequest&) { ++count; }
};

TEST(ZAudioPluginModules, AttachingAdaptsTheModuleToItsHost) {
  struct Case {
    bool hostSideChain;
    int32_t moduleInputs, expectedInputs;
  };
  // Without a side chain on the host any count from two up becomes one, so 3 inputs give 1 and not
  // 2. A single input stays as it is.
  const Case cases[] = {{false, 2, 1}, {false, 3, 1}, {true, 2, 2}, {false, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hostSideChain << " " << c.moduleInputs);
    TestHost host;
    host.SetHostingFlag(ZAudioPlugin::kHostModuleSideChain, c.hostSideChain);
    TestModule module("Delay", c.moduleInputs);
    host.AttachModule(module, false);
    EXPECT_EQ(module.GetInputCount(), c.expectedInputs);
    EXPECT_EQ(module.GetChannelMode(), ZAudioPlugin::kModeSurround);
    EXPECT_EQ(module.GetParent(), &host);
    EXPECT_TRUE(module.HasState(ZAudioPlugin::kModule));
    // Attaching stores 1 in the counter, which keeps the module from recording undo.
    EXPECT_EQ(module.UndoSuppressCounter().load(), 1);
    EXPECT_TRUE(module.IsInitialized());
    // Found without a separate build, since attaching already prepares the module's parameters.
    EXPECT_GE(module.LookupParameterName(ZString("Gain")), 0);
    EXPECT_EQ(Utf8Of(module.GetModulePath()), "Host - Delay");
  }
}

// The store-lock mark and the no-phase-sync-store bit that a host passes on are read
// where the module's store needs them: its load locks the top-level plug-in, and its
// state leaves "SynchronizePhase" out.
TEST(ZAudioPluginModules, TheHostsStoreBitsReachTheModulesLockedStore) {
  for (bool passes : {false, true}) {
    SCOPED_TRACE(passes);
    ZStateTestPlugin host;
    // Two different ways of passing a bit on: this flag makes the host set the store-lock mark on
    // the module, while the no-phase-sync-store bit is copied from the host's flags.
    host.SetHostingFlag(ZAudioPlugin::kHostPassesStoreLockMark, passes);
    host.SetHostingFlag(ZAudioPlugin::kHostNoPhaseSyncStore, passes);
    host.PrepareParameters();
    // The capability makes the module write "SynchronizePhase" by itself, so a missing attribute
    // can only come from the bit the host passed on.
    ZStateTestPlugin module(ZAudioPlugin::kPhaseSyncOption);
    host.AttachModule(module, false);
    EXPECT_EQ((module.GetCapabilities() & ZAudioPlugin::kStoreLockTop) != 0, passes);

    ZXMLStoreTree state("State");
    EXPECT_TRUE(module.StoreLock(state));
    EXPECT_EQ(state.root.HasAttribute(ZString("SynchronizePhase")), !passes);

    bool hostBusy = false;
    // The hook runs in the middle of the module's load, the one moment at which it shows whether
    // the host is locked. It returns early when saving.
    module.onControllers = [&](const ZXMLStoreContext& context) {
      if (!context.IsLoading()) return;
      // The lock is tried from another thread, as a competitor would see it, and without waiting.
      // Joining before the hook returns makes hostBusy ready to read afterwards.
      std::thread([&] {
        ZLockable& lock = host.ProcessingLock();
        hostBusy = !lock.Lock(false, true, false);
        if (!hostBusy) lock.Unlock(true);
      }).join();
    };
    EXPECT_TRUE(module.StoreLock(ZXMLStoreContext{0, &state.root}));
    EXPECT_EQ(hostBusy, passes);
    // The hook refers to hostBusy, which goes out of scope before the module does, so it is
    // removed first.
    module.onControllers = nullptr;
  }
}

// One bit in one word: setting the capability and setting the hosting bit are the same.
TEST(ZAudioPluginModules, StoreCapabilitiesAndHostingBitsAreOneBitEach) {
  ZStateTestPlugin plugin(ZAudioPlugin::kStoreLockTop | ZAudioPlugin::kNoPhaseSyncStore | ZAudioPlugin::kSincOption);
  EXPECT_TRUE(plugin.GetHostingFlags() & ZAudioPlugin::kStoreLockMark);
  EXPECT_TRUE(plugin.GetHostingFlags() & ZAudioPlugin::kHostNoPhaseSyncStore);
  // Cleared through the hosting flags, the bits are gone from the capabilities too, while the
  // unrelated kSincOption stays.
  plugin.SetHostingFlag(ZAudioPlugin::kStoreLockMark | ZAudioPlugin::kHostNoPhaseSyncStore, false);
  EXPECT_EQ(plugin.GetCapabilities() & (ZAudioPlugin::kStoreLockTop | ZAudioPlugin::kNoPhaseSyncStore), 0u);
  EXPECT_TRUE(plugin.GetCapabilities() & ZAudioPlugin::kSincOption);
}

TEST(ZAudioPluginModules, ContextsMarksAndOptionBitsComeFromTheHost) {
  for (bool shares : {false, true}) {
    SCOPED_TRACE(shares);
    TestHost host;
    host.SetHostingFlag(ZAudioPlugin::kSecondMark | ZAudioPlugin::kHostNoPhaseSyncStore, true);
    host.SetHostingFlag(ZAudioPlugin::kHostPassesStoreLockMark, shares);
    TestModule module;
    // Must be set before attaching, which is when the module is given the host's context or keeps
    // its own.
    module.SetHostingFlag(ZAudioPlugin::kModuleSharesContext, shares);
    module.SetHostingFlag(ZAudioPlugin::kReplacementLog, true);  // not one of the copied bits
    host.AttachModule(module, false);
    EXPECT_EQ(&module.GetSharedContext() == &host.GetSharedContext(), shares);
    // The shared options always come from the host, even for a module that keeps a context of its
    // own.
    EXPECT_EQ(&module.GetSharedOptions(), &host.GetSharedContext());
    // Attaching replaces only the copied bits, with whatever the host has, and leaves the module's
    // other bits alone. That is why kReplacementLog survives.
    const uint32_t flags = module.GetHostingFlags();
    EXPECT_TRUE(flags & ZAudioPlugin::kSecondMark);
    EXPECT_TRUE(flags & ZAudioPlugin::kHostNoPhaseSyncStore);
    EXPECT_TRUE(flags & ZAudioPlugin::kReplacementLog);
    EXPECT_EQ((flags & ZAudioPlugin::kStoreLockMark) != 0, shares);
    // The copied mark keeps the oversampling parameters out of the module's table.
    EXPECT_LT(module.LookupParameterName(ZString("Oversampling (normal)")), 0);
    // Bypass depends on its own option and not on kSecondMark, so it is listed although the
    // oversampling parameters are not.
    EXPECT_GE(module.LookupParameterName(ZString("Bypass")), 0);
  }
}

TEST(ZAudioPluginModules, ImportedParametersAreAliasesNamedWithThePrefix) {
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide);
    TestHost host;
    host.SetHostingFlag(ZAudioPlugin::kHostImportsParameters, true);
    host.hide = hide;
    TestModule delay("Delay"), chorus("Chorus");
    // Only the modules' own tables count here.
    for (ZAudioPlugin* plugin : {static_cast<ZAudioPlugin*>(&host), static_cast<ZAudioPlugin*>(&delay),
                                 static_cast<ZAudioPlugin*>(&chorus)})
      plugin->SetMultiparameterCount(0);
    host.AttachModule(delay, false);
    host.AttachModule(chorus, false);
    // Filled after attaching, but before the host builds the table that imports from it.
    host.modules = {&delay, &chorus};
    host.PrepareParameters();

    const int32_t index = host.LookupParameterName(ZString("Delay - Gain"));
    ASSERT_GE(index, 0);
    const ZAudioPlugin::ParameterEntry& entry = *host.ParameterTable().EntryAt(index);
    // A foreign entry points at the module's own parameter object, so there is one value under two
    // names and the module remains the owner. The prefix is the module's creation id.
    EXPECT_TRUE(entry.IsForeign());
    EXPECT_EQ(entry.GetParameter(), &delay.gain);
    EXPECT_EQ(delay.gain.GetOwner(), &delay);
    EXPECT_GE(host.LookupParameterName(ZString("Chorus - Gain")), 0);
    EXPECT_GE(host.LookupParameterName(ZString("Chorus - Bypass")), 0);
    EXPECT_FALSE(host.ParameterTable().EntryAt(host.LookupParameterName(ZString("Level")))->IsForeign());
    // Hiding acts on the shared parameter, so it is hidden in the module's table as well.
    EXPECT_EQ(delay.gain.HasFlag(ZParameterBase::kHostExposed), !hide);
    // Hosts see the host's level and, unless hidden, both modules' gains.
    EXPECT_EQ(host.GetHostParameterCount(), hide ? 1 : 3);
  }
}

TEST(ZAudioPluginModules, HostsThatDoNotImportListOnlyTheirOwnParameters) {
  TestHost host;
  TestModule delay;
  host.AttachModule(delay, false);
  host.modules = {&delay};
  host.PrepareParameters();
  // The modules are in the vector here too; without the import flag the import returns before it
  // touches them.
  for (int32_t i = 0; i < host.GetParameterCount(); ++i) EXPECT_FALSE(host.ParameterTable().EntryAt(i)->IsForeign());
  EXPECT_LT(host.LookupParameterName(ZString("Delay - Gain")), 0);
}

TEST(ZAudioPluginModules, AModuleMayOfferItsMultiparametersInsteadOfItsTable) {
  TestHost host;
  host.SetHostingFlag(ZAudioPlugin::kHostImportsParameters, true);
  host.hide = true;
  TestModule delay;
  delay.SetMultiparameterCount(0);  // the stand-in is its only multiparameter list
  ZModulationStructureStandIn macro(delay, "Macro 1");
  delay.ModulationSources(ZAudioPlugin::kMultiparameterLists).Append(&macro);
  // Switches the import to a short form: the own parameter of each multiparameter list, then
  // Bypass. The module's "Gain" is therefore missing from the host.
  delay.SetHostingFlag(ZAudioPlugin::kModuleImportsMultiparameters, true);
  host.AttachModule(delay, false);
  host.modules = {&delay};
  host.PrepareParameters();
  std::vector<std::string> foreign;
  for (int32_t i = 0; i < host.GetParameterCount(); ++i) {
    if (host.ParameterTable().EntryAt(i)->IsForeign()) foreign.push_back(NameOf(host, i));
  }
  EXPECT_EQ(foreign, (std::vector<std::string>{"Delay - Macro 1", "Delay - Bypass"}));
  EXPECT_FALSE(macro.parameter.HasFlag(ZParameterBase::kHostExposed));
}

TEST(ZAudioPluginModules, AModulesRequestsReachItsHost) {
  // Delivers what earlier tests left behind, so that the pending counts below start at zero.
  RunGUIEvents();
  for (bool forwardFourth : {false, true}) {
    SCOPED_TRACE(forwardFourth);
    TestHost host;
    host.SetHostingFlag(ZAudioPlugin::kHostImportsParameters, true);
    TestModule delay;
    host.AttachModule(delay, forwardFourth);
    host.modules = {&delay};
    host.PrepareParameters();
    const int32_t count = host.GetParameterCount();

    // Clears the module at once, but only posts the host's clear. The host's table stays full
    // until the pump runs.
    delay.ClearRequest().ExecuteImmediately({nullptr, &delay, 0});
    EXPECT_EQ(delay.GetParameterCount(), 0);
    EXPECT_EQ(host.ClearRequest().PendingCount(), 1);
    // In the tree's set-up queue, which is the host's: not the GUI queue.
    EXPECT_EQ(&delay.SetupQueue(), &host.SetupQueue());
    EXPECT_EQ(host.SetupQueue().CountOf(&host.ClearRequest()), 1);
    EXPECT_EQ(ZEventQueue::GUIQueue().CountOf(&host.ClearRequest()), 0);
    RunGUIEvents();
    EXPECT_EQ(host.GetParameterCount(), 0);

    // Not while the host is being set up.
    host.SetInSetup(true);
    delay.RebuildRequest().ExecuteImmediately({nullptr, &delay, 0});
    EXPECT_EQ(host.RebuildRequest().PendingCount(), 0);
    host.SetInSetup(false);
    // The module's table is rebuilt at once and the host's in the pump, so the host finds the
    // module's entries ready to import and reaches its former count.
    delay.RebuildRequest().ExecuteImmediately({nullptr, &delay, 0});
    RunGUIEvents();
    EXPECT_EQ(host.GetParameterCount(), count);
    EXPECT_GE(host.LookupParameterName(ZString("Delay - Gain")), 0);

    RequestCounter third, fourth;
    host.ThirdRequest().Subscribe(&third, &RequestCounter::On);
    host.FourthRequest().Subscribe(&fourth, &RequestCounter::On);
    // These two are passed on without asking whether the host is in set-up or held. The fourth is
    // forwarded only when attaching asked for it.
    delay.ThirdRequest().ExecuteImmediately({nullptr, &delay, 0});
    delay.FourthRequest().ExecuteImmediately({nullptr, &delay, 0});
    RunGUIEvents();
    EXPECT_EQ(third.count, 1);
    EXPECT_EQ(fourth.count, forwardFourth ? 1 : 0);
  }
}

// While the host is held (as the product holds it while it loads its configuration), a
// module load that changes which parameters exist asks for a clear: the build at the end of
// the hold lists the modules as they then are, and a clear run after it would leave the
// host's table empty.
TEST(ZAudioPluginModules, AClearAskedWhileTheHostIsHeldLeavesItsFinalTableStanding) {
  RunGUIEvents();
  TestHost host;
  host.SetHostingFlag(ZAudioPlugin::kHostImportsParameters, true);
  TestModule delay;
  ZModulationStructureStandIn links(delay);
  delay.ModulationSources(ZAudioPlugin::kMultiparameterLists).Append(&links);
  host.AttachModule(delay, false);
  host.modules = {&delay};
  host.PrepareParameters();
  ZXMLStoreTree state("Delaysettings");
  // Saved first, so that the load below has a valid state to read.
  delay.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &state.root});
  RequestCounter asked;
  delay.ClearRequest().Subscribe(&asked, &RequestCounter::On);

  // From here on the host counts as held and drops the module's clear and rebuild requests.
  host.SetRebuildHold(true);
  links.refreshed = true;  // the loaded state flips a link switch
  delay.Store(ZXMLStoreContext{0, &state.root});
  // Makes sure the module really asked. Without this the empty pending count that follows would
  // prove nothing.
  ASSERT_EQ(asked.count, 1);
  EXPECT_EQ(host.ClearRequest().PendingCount(), 0);
  host.SetRebuildHold(false);
  // The build at the end of the hold. A clear posted during the load would run in the pump after
  // it and bring the count down to 0.
  host.InitializeParameters(true);
  const int32_t count = host.GetParameterCount();
  ASSERT_GT(count, 0);
  RunGUIEvents();
  EXPECT_EQ(host.GetParameterCount(), count);
  EXPECT_GE(host.LookupParameterName(ZString("Delay - Gain")), 0);
}

TEST(ZAudioPluginModules, CommandTargetsFollowAttachingAndTeardown) {
  for (bool keeps : {false, true}) {
    TestHost host;
    host.SetHostingFlag(ZAudioPlugin::kHostCommandTargets, keeps);
    TestModule delay("Delay"), chorus("Chorus");
    host.AttachModule(delay, false);
    host.AttachModule(chorus, false);
    // Modules are recorded as command targets on attaching, and only if the host has the flag.
    ASSERT_EQ(host.ModuleTargets().Count(), keeps ? 2 : 0);
    // Taking down the module's parameters also removes it from the host's targets; the other
    // module stays.
    delay.DestroyParameters();
    ASSERT_EQ(host.ModuleTargets().Count(), keeps ? 1 : 0);
    if (keeps) {
      EXPECT_EQ(host.ModuleTargets()[0], &chorus);
    }
  }
}

TEST(ZAudioPluginModulesThreads, ModulesOfAHostThatAsksForItRunWithReadWriteLocks) {
  ZFrameworkRunningScope running;
  for (bool readWrite : {false, true}) {
    SCOPED_TRACE(readWrite);
    TestHost host;
    // Has to be set before attaching, because that is when the module's processing and parameter
    // locks are replaced by read-write locks.
    host.SetHostingFlag(ZAudioPlugin::kHostModuleLocks, readWrite);
    TestModule delay;
    host.AttachModule(delay, false);
    EXPECT_EQ((delay.GetHostingFlags() & ZAudioPlugin::kModuleLocks) != 0, readWrite);
    for (ZLockable* lock : {&delay.ProcessingLock(), &delay.ParameterLock()}) {
      // A second reader gets in beside the first only on a read-write lock.
      ZScopedLock reading(*lock, true, false);
      bool second = false;
      std::thread other([&] {
        // Asks for shared access without waiting. On a plain lock the hold of the first thread
        // makes it fail, so the result tells the two kinds apart.
        second = lock->Lock(false, false, false);
        if (second) lock->Unlock(false);
      });
      other.join();
      EXPECT_EQ(second, readWrite);
    }
    // Set-up takes both exclusively, as before.
    delay.SetSampleRate(48000.0);
    // The shared holds ended with the loop above; otherwise this exclusive locking would meet
    // them.
    delay.Setup();
    RunGUIEvents();
  }
}

TEST(ZAudioPluginModules, OptionAndModulatorParametersAreNeverOfferedToHosts) {
  struct Case {
    uint32_t flags;
    bool bypass, oversampling;
  };
  // The last case shows that kSecondMark removes only the three oversampling parameters and leaves
  // Bypass listed.
  const Case cases[] = {
      {ZAudioPlugin::kStoreBypassOption | ZAudioPlugin::kOversamplingParameters, true, true},
      {ZAudioPlugin::kOversamplingParameters, false, true},
      {ZAudioPlugin::kStoreBypassOption, true, false},
      {ZAudioPlugin::kStoreBypassOption | ZAudioPlugin::kOversamplingParameters | ZAudioPlugin::kSecondMark, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TestModule plugin;
    plugin.SetMultiparameterCount(0);  // the stand-in is the one multiparameter list
    // Clears every bit first, so that each case runs with its own flags alone.
    plugin.SetHostingFlag(~0u, false);
    plugin.SetHostingFlag(c.flags, true);
    ZModulationStructureStandIn lfo(plugin, "LFO Rate"), macro(plugin, "Macro");
    plugin.ModulationSources(ZAudioPlugin::kModulators).Append(&lfo);
    plugin.ModulationSources(ZAudioPlugin::kMultiparameterLists).Append(&macro);
    // Exposed on purpose: the parameter can end up hidden only if listing it takes the flag away.
    // Where it is not listed the flag stays, hence the condition further down.
    plugin.HighQualityOversampling().SetFlag(ZParameterBase::kHostExposed, true);
    plugin.PrepareParameters();

    EXPECT_EQ(plugin.LookupParameterName(ZString("Bypass")) >= 0, c.bypass);
    for (const char* name : {"Oversampling (normal)", "Oversampling (offline)", "HQ oversampling"})
      EXPECT_EQ(plugin.LookupParameterName(ZString(name)) >= 0, c.oversampling) << name;
    if (c.oversampling) {
      EXPECT_FALSE(plugin.HighQualityOversampling().HasFlag(ZParameterBase::kHostExposed));
    }
    // Entries added up to and including the modulators are hidden. Multiparameter lists are added
    // after that step and keep the flag they came with.
    EXPECT_FALSE(lfo.parameter.HasFlag(ZParameterBase::kHostExposed));
    EXPECT_TRUE(macro.parameter.HasFlag(ZParameterBase::kHostExposed));
    // Hosts see the module's gain and the multiparameter.
    EXPECT_EQ(plugin.GetHostParameterCount(), 2);
    // Hidden from hosts does not mean absent: the name is still found in the table.
    EXPECT_GE(plugin.LookupParameterName(ZString("LFO Rate")), 0);
  }
}

TEST(ZAudioPluginModules, EachKindOfControllerListsAtMost32) {
  TestModule plugin;
  std::vector<std::unique_ptr<ZModulationStructureStandIn>> controllers;
  for (int32_t kind : {int32_t(ZAudioPlugin::kMIDIControllers), int32_t(ZAudioPlugin::kNoteControllers)}) {
    // 33 of each kind, numbered 0 to 32, so number 31 is the last one listed and 32 the first left
    // out. The limit applies to each kind separately; the surplus of one takes no room from the
    // other.
    for (int i = 0; i < 33; ++i) {
      const std::string name = (kind == ZAudioPlugin::kMIDIControllers ? "CC " : "Note ") + std::to_string(i);
      // Held through pointers because the source lists store addresses, which must stay valid
      // while this vector grows.
      controllers.push_back(std::make_unique<ZModulationStructureStandIn>(plugin, name.c_str()));
      plugin.ModulationSources(kind).Append(controllers.back().get());
    }
  }
  plugin.PrepareParameters();
  EXPECT_GE(plugin.LookupParameterName(ZString("CC 31")), 0);
  EXPECT_LT(plugin.LookupParameterName(ZString("CC 32")), 0);
  EXPECT_GE(plugin.LookupParameterName(ZString("Note 31")), 0);
  EXPECT_LT(plugin.LookupParameterName(ZString("Note 32")), 0);
}

TEST(ZAudioPluginModules, ArpeggiatorParametersAreOrderedFirstOnlyInTheEngine) {
  struct Case {
    const char16_t* id;
    int32_t order;
  };
  // The comparison ignores case and accents but needs the whole id, so a longer id starting with
  // the same letters does not count.
  const Case cases[] = {{u"Vexa", 91100}, {u"vEXA", 91100}, {u"V\u00e9xa", 91100}, {u"Vexa2", 0}, {u"Sorvelin", 0}};
  for (const Case& c : cases) {
    ZAudioPlugin plugin{ZString(c.id)};
    // Stands in for the arpeggiator, through the same listing.
    ZModulationStructureStandIn arpeggiator(plugin, "Rate");
    // Starts at 7, so both outcomes need a write: 91100 in the engine and 0 elsewhere.
    arpeggiator.parameter.SetOrderNumber(7);
    plugin.SetArpeggiatorSource(&arpeggiator);
    plugin.PrepareParameters();
    EXPECT_EQ(arpeggiator.parameter.GetOrderNumber(), c.order) << Utf8Of(ZString(c.id));
    // The prefix is the same for every id; only the order number depends on it.
    EXPECT_GE(plugin.LookupParameterName(ZString("Arpeggiator - Rate")), 0);
  }
}

TEST(ZAudioPluginModules, OnlyMultiparametersStayVisibleWhenThePluginAsksForIt) {
  for (bool hide : {false, true}) {
    TestModule plugin;
    plugin.SetMultiparameterCount(0);  // the stand-in is the one multiparameter list
    plugin.SetCapability(ZAudioPlugin::kMultiparametersToHost, hide);
    ZModulationStructureStandIn macro(plugin, "Macro");
    // Starts hidden, so it can become visible only through the step that hides the whole table and
    // then exposes the multiparameter lists again.
    macro.parameter.SetFlag(ZParameterBase::kHostExposed, false);
    plugin.ModulationSources(ZAudioPlugin::kMultiparameterLists).Append(&macro);
    plugin.PrepareParameters();
    EXPECT_EQ(plugin.gain.HasFlag(ZParameterBase::kHostExposed), !hide);
    EXPECT_EQ(macro.parameter.HasFlag(ZParameterBase::kHostExposed), hide);
    ASSERT_EQ(plugin.GetHostParameterCount(), 1);
    // Exposed parameters are listed first, so the single one that hosts see must be entry 0.
    EXPECT_EQ(plugin.ParameterTable().ParameterAt(0), hide ? static_cast<ZParameterBase*>(&macro.parameter)
                                                           : static_cast<ZParameterBase*>(&plugin.gain));
  }
}

TEST(ZAudioPluginModules, AStructureChangeRebuildsTheTable) {
  TestHost host;
  host.PrepareParameters();
  ZModulationStructureStandIn lfo(host, "LFO Depth");
  host.ModulationSources(ZAudioPlugin::kModulators).Append(&lfo);
  // Adding a source does not touch a table that is already built; the entry appears only with the
  // rebuild.
  EXPECT_LT(host.LookupParameterName(ZString("LFO Depth")), 0);
  host.ParameterStructureChanged();
  EXPECT_GE(host.LookupParameterName(ZString("LFO Depth")), 0);
  // The rebuild raises this counter while it runs and must lower it again, or automation would
  // stay suspended.
  EXPECT_EQ(host.AutomationSuspendCounter().load(), 0);
}

TEST(ZAudioPluginModulesThreads, BlocksNeverSeeAHalfBuiltTable) {
  ZFrameworkRunningScope running;
  TestHost host;
  // The module gets locks of its own here, so the test also covers that its rebuild takes the
  // top-level plug-in's locks and not just its own.
  host.SetHostingFlag(ZAudioPlugin::kHostImportsParameters | ZAudioPlugin::kHostModuleLocks, true);
  TestModule delay;
  host.AttachModule(delay, false);
  // Lingers between the clear and the rebuild, where a block must not get in.
  struct SlowModulator : ZModulationStructureStandIn {
    using ZModulationStructureStandIn::ZModulationStructureStandIn;
    // The rebuild calls this after clearing the table and before filling it again. Yielding here
    // stretches that gap, so a block that could get in would very likely do so. It reports no
    // change.
    bool RefreshParameters() override {
      for (int i = 0; i < 2000; ++i) std::this_thread::yield();
      return false;
    }
  };
  SlowModulator hostLFO(host), moduleLFO(delay);
  host.ModulationSources(ZAudioPlugin::kModulators).Append(&hostLFO);
  delay.ModulationSources(ZAudioPlugin::kModulators).Append(&moduleLFO);
  host.modules = {&delay};
  host.PrepareParameters();
  // Both tables must show exactly these counts whenever a block holds the lock.
  const int32_t hostCount = host.GetParameterCount(), moduleCount = delay.GetParameterCount();

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0}, torn{0};
  std::thread audio([&] {
    while (!stop.load()) {
      // As a block does: try the top-level processing lock, pass through when busy.
      ZLockable& lock = host.ProcessingLock();
      if (!lock.Lock(false, true, false)) continue;
      // Read while holding the lock exclusively. A differing count in either table means that a
      // rebuild was caught halfway.
      if (host.GetParameterCount() != hostCount || delay.GetParameterCount() != moduleCount) ++torn;
      ++blocks;
      lock.Unlock(true);
    }
  });
  // Even rounds rebuild the host and odd ones the module.
  for (int i = 0; i < 40; ++i) {
    // A module's rebuild locks the top-level plug-in too.
    (i % 2 ? static_cast<ZAudioPlugin&>(delay) : static_cast<ZAudioPlugin&>(host)).RebuildParameterTable(false);
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(host.GetParameterCount(), hostCount);
  // The module's rebuilds have posted clears and rebuilds for the host. Once they have run, the
  // host's table must be complete again, not left empty by a clear.
  RunGUIEvents();
  EXPECT_EQ(host.GetParameterCount(), hostCount);
}

// A sink that records each report and whether the plug-in's table and processing locks
// were free when it came.
class LockProbe final : public ZReportSink {
public:
  // Installing returns the former sink, which the destructor puts back. Probes and recorders must
  // therefore end in the reverse order of their creation.
  explicit LockProbe(ZAudioPlugin& plugin) : plugin_(plugin), previous_(ZReportSink::Install(this)) {}
  ~LockProbe() override { ZReportSink::Install(previous_); }
  void Report(std::u16string_view text) override {
    bool free = false;
    // A second thread tries the locks, so one held by the reporting thread itself counts as held.
    // Neither attempt waits; otherwise a held lock would block the report instead of being
    // recorded.
    std::thread other([&] {
      free = plugin_.TableLock().Lock(false, true, false);
      if (!free) return;
      ZLockable& processing = plugin_.ProcessingLock();
      free = processing.Lock(false, true, false);
      if (free) processing.Unlock(true);
      // Reached only when the table lock was taken, and released whether or not the processing
      // lock was free.
      plugin_.TableLock().Unlock(true);
    });
    other.join();
    if (!free) ++heldReports;
    reports.push_back(Utf8Of(ZString(std::u16string(text).c_str())));
  }
  std::vector<std::string> reports;
  int heldReports = 0;

private:
  ZAudioPlugin& plugin_;
  ZReportSink* previous_;
};

// A host whose multiparameter list targets a parameter by an old name and one that no
// longer exists.
struct LogFixture {
  LogFixture() {
    // With this flag, the open editor and the host's editor window switched on by default, nothing
    // but an empty log keeps a forced rebuild from showing it.
    host.SetHostingFlag(ZAudioPlugin::kReplacementLog, true);
    host.GetSharedContext().editorOpen.store(true);
    damping.Init(&host, ZString("Feedback Tone Damping"), ZString(), ZString());
    // An old name that the lookup still resolves, to "Feedback Tone Damping". The second target
    // matches nothing, so the first build already removes it.
    macro.targets.Add(ZString("damping"));
    macro.targets.Add(ZString("Zzz Qqq"));
    host.ModulationSources(ZAudioPlugin::kMultiparameterLists).Append(&macro);
    // Takes the reports of the first build and ends with the constructor, so that a test's own
    // recorder sees only later ones.
    ZReportRecorder quiet;
    host.PrepareParameters();
  }
  TestHost host;
  ZParameterNumber damping;
  // Declared after the host because it is constructed with it.
  ZModulationStructureStandIn macro{host};
};

TEST(ZAudioPluginModulesThreads, TheRebuildShowsItsLogOnceTheLocksAreReleased) {
  LogFixture fixture;
  TestHost& host = fixture.host;
  fixture.macro.targets.Add(ZString("Zzz Qqq"));  // dropped again by the rebuild
  LockProbe probe(host);
  // The argument true empties the log before the rebuild and shows it afterwards.
  host.RebuildParameterTable(true);

  // Stored names stay as they were: the old one is translated again by every rebuild.
  const std::string old = "Parameter doesn't exist! Module 'Host', parameter 'damping'";
  const std::string gone = "Parameter doesn't exist! Module 'Host', parameter 'Zzz Qqq'";
  // Both unmatched spellings warn twice each, in target order. The log comes last, as one report:
  // the warnings are held back until the locks are released, and the log is shown after that.
  const std::vector<std::string> expected = {old, old, gone, gone,
                                             "Parameter replacement log\n"
                                             "damping   >>>>   Feedback Tone Damping\n"
                                             "Zzz Qqq   >>>>   (removed)\n"};
  EXPECT_EQ(probe.reports, expected);
  EXPECT_EQ(probe.heldReports, 0);
  // Showing the log takes its text away, so the same replacements are not shown again.
  EXPECT_EQ(Utf8Of(host.GetSharedContext().parameterTranslationLog), "");
  EXPECT_EQ(host.AutomationSuspendCounter().load(), 0);
  ASSERT_EQ(fixture.macro.targets.Count(), 1);
  // With the lost link dropped, the remaining one must point at the entry's place in the rebuilt
  // table.
  EXPECT_EQ(fixture.macro.targets.Get(0).index, host.LookupParameterName(ZString("Feedback Tone Damping")));
}

TEST(ZAudioPluginModules, TheReplacementLogShowsOnlyWhenItMay) {
  struct Case {
    const char* name;
    bool force, unasked, editorWindow, editorOpen, capability, shown;
  };
  // Each refused case lacks a single condition. Asking by force and the general permission are
  // alternatives, so only "not asked" has neither.
  const Case cases[] = {
      {"forced", true, false, true, true, true, true},
      {"allowed unasked", false, true, true, true, true, true},
      {"not asked", false, false, true, true, true, false},
      {"no editor window", true, false, false, true, true, false},
      {"editor closed", true, false, true, false, true, false},
      {"no capability", true, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    host.editorWindow = c.editorWindow;
    host.GetSharedContext().editorOpen.store(c.editorOpen);
    host.SetHostingFlag(ZAudioPlugin::kReplacementLog, c.capability);
    ZAudioPlugin::ReplacementLogUnasked().store(c.unasked);
    host.GetSharedContext().parameterTranslationLog = ZString("a   >>>>   b\n");
    ZReportRecorder recorder;
    // Appended to the text already in the log before the conditions are checked, so both lines
    // appear in one report.
    const ZString more("c   >>>>   d\n");
    host.ShowParameterReplacementLog(c.force, &more);
    // This flag is shared by the whole process. It is reset before the assertion, which could
    // leave the test early and pass the setting on to others.
    ZAudioPlugin::ReplacementLogUnasked().store(false);
    ASSERT_EQ(recorder.Count(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(Utf8Of(ZString(recorder.Reports()[0].c_str())),
                "Parameter replacement log\na   >>>>   b\nc   >>>>   d\n");
    }
    // Emptied whether shown or not.
    EXPECT_EQ(Utf8Of(host.GetSharedContext().parameterTranslationLog), "");
  }
}

TEST(ZAudioPluginModules, ARebuildWithNothingTranslatedShowsNothing) {
  TestHost host;
  host.SetHostingFlag(ZAudioPlugin::kReplacementLog, true);
  host.GetSharedContext().editorOpen.store(true);
  host.PrepareParameters();
  // Left from an earlier load, as it were: the rebuild empties the log before its lookups, so this
  // line must not be shown.
  host.GetSharedContext().parameterTranslationLog = ZString("stale   >>>>   line\n");
  ZReportRecorder recorder;
  host.RebuildParameterTable(true);
  // The window, the open editor and the flag are all there; only the empty log prevents the
  // report.
  EXPECT_EQ(recorder.Count(), 0u);

  // Without showLog the log is neither emptied first nor shown.
  LogFixture fixture;
  ZReportRecorder later;
  fixture.host.RebuildParameterTable(false);
  // Only the old name's two warnings.
  for (const std::u16string& report : later.Reports())
    EXPECT_EQ(Utf8Of(ZString(report.c_str())), "Parameter doesn't exist! Module 'Host', parameter 'damping'");
  EXPECT_EQ(later.Count(), 2u);
  // Exactly one line: what this rebuild translated stays in the log, since nobody showed it, and
  // nothing of the first build is left.
  EXPECT_EQ(Utf8Of(fixture.host.GetSharedContext().parameterTranslationLog),
            "damping   >>>>   Feedback Tone Damping\n");
}

} // namespace
