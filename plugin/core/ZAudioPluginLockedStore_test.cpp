/*
 * Checks how the plug-in saves and loads its state through StoreLock, and what is left behind when
 * a load fails, races with the editor or meets a compact tree. Most tests follow one path: a
 * source plug-in saves into a ZXMLNode, the plug-in under test loads that node, and its values,
 * counters, locks and undo history are read back. The onControllers and onArp hooks let a test
 * look or throw in the middle of a store. Effects that are posted, such as the missing-resource
 * report, show only after RunGUIEvents has run the GUI queue on the test's own thread.
 */
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/ZUndoHistory.h"
#include "plugin/core/testing/ZStateTestPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
// Flags of 0, without kSave, make the context a loading one; hooks tell the two apart with
// IsLoading().
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

void RunGUIEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

// True when another thread could take all three of the plug-in's store locks now.
bool LocksAreFree(ZAudioPlugin& plugin) {
  // The attempt comes from a second thread, so locks held by the caller count as taken. It must
  // not wait: inside a hook the caller may hold these locks while it sits in join(), and a waiting
  // attempt would never end.
  bool free = true;
  std::thread other([&] {
    for (ZLockable* lock : {static_cast<ZLockable*>(&plugin.TableLock()), &plugin.ProcessingLock(), &plugin.ParameterLock()}) {
      if (!lock->Lock(false, true, false)) {
        free = false;
        // A lock that was not obtained must not be unlocked, so the loop moves on to the next one.
        continue;
      }
      lock->Unlock(true);
    }
  });
  other.join();
  return free;
}

// A state in which A is at `a`.
void StateWithA(double a, ZXMLNode& state) {
  // A separate plug-in writes the state, so the one under test meets it only through the node.
  ZStateTestPlugin source;
  source.Ready();
  source.a.SetValueNormalized(a);
  source.StoreLock(Saving(state));
}

TEST(ZAudioPluginLockedStoreThreads, AFailedLoadReleasesEverythingAndKeepsThePreviousState) {
  struct Case {
    const char* what;
    bool inControllers;  // else the arpeggiator's guarded section
    bool systemFailure;
    // Null means that no report is expected.
    const char16_t* report;
  };
  const Case cases[] = {
      {"ZException in the controllers' section", true, false, nullptr},
      {"other failure in the controllers' section", true, true, u"SYSTEM EXCEPTION! ZAudioPlugin::StoreControllers"},
      {"ZException in a guarded section", false, false, nullptr},
      {"other failure in a guarded section", false, true, u"SYSTEM EXCEPTION! ZAudioPlugin::StoreArp"},
  };
  for (const Case& c : cases) {
    ZReportRecorder reports;
    ZStateTestPlugin plugin;
    plugin.Ready();
    // 0.25 here against 0.75 in the state: the value read after the failed load tells whether the
    // previous state came back.
    plugin.a.SetValueNormalized(0.25);
    ZXMLNode state(ZString("s"));
    StateWithA(0.75, state);

    int throws = 1;  // the load fails; putting the previous state back does not
    auto fail = [&] {
      // Starts at 1, so the first call sees 1, counts down to 0 and throws; the second sees 0 and
      // returns, which lets the restoring load pass.
      if (throws-- <= 0) return;
      if (c.systemFailure) throw std::runtime_error("broken");
      throw ZException(ZString("broken"));
    };
    bool lockedInside = false;
    // Overwritten on each loading call, so the result is that of the last one; a single lock out
    // of three being taken is enough to make it true.
    auto check = [&] { lockedInside = !LocksAreFree(plugin); };
    auto hook = [&](const ZXMLStoreContext& context) {
      // Saves run the same hooks. A save that got past this line would use up the single throw
      // before the load reached it.
      if (!context.IsLoading()) return;
      check();
      fail();
    };
    if (c.inControllers) plugin.onControllers = hook;
    else plugin.onArp = hook;
    // Taken after Ready and the value change, so that only notices caused by the load can raise
    // the count.
    const int changedBefore = plugin.parametersChanged;

    EXPECT_FALSE(plugin.StoreLock(Loading(state))) << c.what;
    EXPECT_TRUE(lockedInside) << c.what;
    EXPECT_TRUE(LocksAreFree(plugin)) << c.what;
    // Suspensions, undo suppression and nesting are counted, so an exit by exception has to undo
    // each step; a leftover 1 would outlast the call.
    EXPECT_EQ(plugin.AutomationSuspendCounter().load(), 0) << c.what;
    EXPECT_EQ(plugin.UndoSuppressCounter().load(), 0) << c.what;
    EXPECT_EQ(plugin.GetStoreNesting(), 0) << c.what;
    EXPECT_FALSE(plugin.IsLoading()) << c.what;
    EXPECT_FALSE(plugin.IsStoring()) << c.what;
    EXPECT_NEAR(plugin.a.GetAutomationValue(), 0.25, 1e-9) << c.what;
    EXPECT_GT(plugin.parametersChanged, changedBefore) << c.what << ": set up after the load";
    // A ZException fails the load silently, while any other exception type is reported with the
    // name of the section it came from.
    if (c.report) {
      ASSERT_EQ(reports.Count(), 1u) << c.what;
      EXPECT_EQ(reports.Reports()[0], c.report);
    } else {
      EXPECT_EQ(reports.Count(), 0u) << c.what;
    }
  }
}

TEST(ZAudioPluginLockedStoreThreads, SavingTakesNoLock) {
  ZStateTestPlugin plugin;
  plugin.Ready();
  // Starts false, so the test also fails if the hook is never reached.
  bool free = false;
  plugin.onControllers = [&](const ZXMLStoreContext&) { free = LocksAreFree(plugin); };
  ZXMLNode state(ZString("s"));
  EXPECT_TRUE(plugin.StoreLock(Saving(state)));
  EXPECT_TRUE(free);
  EXPECT_FALSE(plugin.IsStoring());
}

// A host thread loading states (settings steps and clearing the history) while the
// editor records parameter steps: one lock order, and the history is never used by both
// at once. (The parameter values themselves are the editor's and the load's alike.)
TEST(ZAudioPluginLockedStoreThreads, LoadsRunWhileTheEditorRecordsUndoSteps) {
  ZFrameworkRunningScope running;
  ZStateTestPlugin plugin;
  plugin.Ready();
  ZXMLNode state(ZString("s"));
  StateWithA(0.75, state);
  const int32_t index = plugin.GetParameterIndexOf(&plugin.b);
  std::atomic<bool> stop{false};
  std::thread loader([&] {
    // Odd rounds pass false, the form of the call that adds a kSettings step to the history in
    // LoadingASettingsStateEmptiesTheUndoHistory.
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(plugin.StoreLock(Loading(state), i % 2 == 0, true));
    stop = true;
  });
  int32_t undoable = 0;
  // Goes on until the loader is done, and for at least 30 rounds even if the loader finishes
  // first.
  for (int i = 0; !stop.load() || i < 30; ++i) {
    plugin.UndoStore(index, (i % 10) / 10.0);
    // The loader may empty the history between these two calls, so a single round proves nothing;
    // only the sum over all rounds has to be above 0.
    undoable += plugin.CanUndo() ? 1 : 0;
    RunGUIEvents();
  }
  loader.join();
  // Runs what the last loads posted after the final round of the loop, before the counters are
  // read.
  RunGUIEvents();
  EXPECT_GT(undoable, 0);
  EXPECT_LE(plugin.GetUndoHistory().Count(), 32);
  EXPECT_EQ(plugin.AutomationSuspendCounter().load(), 0);
}

TEST(ZAudioPluginLockedStore, LoadingASettingsStateEmptiesTheUndoHistory) {
  ZFakeClock clock(1000);
  ZStateTestHost host;
  ZStateTestPlugin plugin;
  host.LinkPlugin(&plugin);
  plugin.Ready();
  plugin.a.SetValueNormalized(0.1);
  // Setting the value alone is not the recorded edit; this notification is what the test uses to
  // get the one step counted below.
  plugin.ParameterValueChanged(plugin.GetParameterIndexOf(&plugin.a), 0.1);
  ASSERT_EQ(plugin.GetUndoHistory().Count(), 1);
  ZXMLNode state(ZString("s"));
  StateWithA(0.75, state);

  // Kept history: the state before the load becomes a step.
  EXPECT_TRUE(plugin.StoreLock(Loading(state), false, true));
  // One step from the edit and one from the load make 2.
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 2);
  EXPECT_EQ(plugin.GetUndoHistory().Last()->kind, ZUndoStep::kSettings);
  EXPECT_TRUE(plugin.StoreLock(Loading(state)));
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 0);
  EXPECT_NEAR(plugin.a.GetAutomationValue(), 0.75, 1e-9);
  plugin.SetHostInterface(nullptr);
}

TEST(ZAudioPluginLockedStore, ACompactTreeHoldsOptionsAndTheMultiparameterValuesOnly) {
  ZStateTestPlugin plugin(ZAudioPlugin::kCompactStore);
  plugin.compactValues = {0.1, 0.2, 0.3, 0.4};
  plugin.Ready();
  // Moved to a distinct value, yet no "#A" attribute may appear: a compact tree carries the
  // multiparameter block instead.
  plugin.a.SetValueNormalized(0.9);
  ZXMLNode state(ZString("s"));
  ASSERT_TRUE(plugin.StoreLock(Saving(state)));
  EXPECT_EQ(state.GetChildCount(), 1);
  ASSERT_NE(state.FindSubItem(ZString("MP")), nullptr);
  EXPECT_EQ(state.GetAttributes().Find("#A"), nullptr);
  EXPECT_NE(state.GetAttributes().Find("#"), nullptr);
  EXPECT_NE(state.GetAttributes().Find("MaxLFOBlockSize"), nullptr);

  // Stored values outside the range come back limited to it.
  const double stored[4] = {0.5, 1.5, -2.0, 0.25};
  state.FindSubItem(ZString("MP"))->SetValueBuffer(stored, sizeof stored, true);
  ZStateTestPlugin other(ZAudioPlugin::kCompactStore);
  // The count has to match the four stored values, since a block that is too short is rejected.
  other.compactValues = {0.0, 0.0, 0.0, 0.0};
  other.Ready();
  ASSERT_TRUE(other.StoreLock(Loading(state)));
  // 1.5 is cut to 1.0 and -2.0 is raised to 0.0, while 0.5 and 0.25 are in range and stay.
  EXPECT_EQ(other.compactValues, (std::vector<double>{0.5, 1.0, 0.0, 0.25}));
}

TEST(ZAudioPluginLockedStore, AShortCompactBlockIsRejectedBeforeAnyValueIsApplied) {
  ZStateTestPlugin three(ZAudioPlugin::kCompactStore);
  // Three doubles are 24 bytes, where the loading plug-in with its four values needs 32.
  three.compactValues = {0.7, 0.7, 0.7};
  three.Ready();
  ZXMLNode state(ZString("s"));
  ASSERT_TRUE(three.StoreLock(Saving(state)));

  ZStateTestPlugin four(ZAudioPlugin::kCompactStore);
  four.compactValues = {0.1, 0.2, 0.3, 0.4};
  four.Ready();
  try {
    // StoreCompact is called directly because StoreLock turns the exception into a false result
    // and would hide the message.
    four.StoreCompact(Loading(state));
    FAIL() << "a short block loaded";
  } catch (const ZException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), "Value doesn't have correct format.");
  }
  // Not even the three values that are present may be applied, or the plug-in would end up with a
  // mix of two states.
  EXPECT_EQ(four.compactApplied, 0);
  EXPECT_FALSE(four.StoreLock(Loading(state)));
  EXPECT_EQ(four.compactValues, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
}

TEST(ZAudioPluginLockedStore, ACompactPluginLoadsANormalTree) {
  ZXMLNode state(ZString("s"));
  // The tree comes from a plug-in without kCompactStore, so loading has to follow the tree's form
  // and not the plug-in's own flag.
  StateWithA(0.75, state);
  ZStateTestPlugin plugin(ZAudioPlugin::kCompactStore);
  plugin.compactValues = {0.5};
  plugin.Ready();
  ASSERT_TRUE(plugin.StoreLock(Loading(state)));
  EXPECT_NEAR(plugin.a.GetAutomationValue(), 0.75, 1e-9);
}

TEST(ZAudioPluginLockedStore, StoringAsStateLiftsThePresetMarkForTheCall) {
  ZStateTestPlugin plugin(0, 8);
  plugin.Ready();
  ZXMLNode state(ZString("s"));
  state.SetAttribute("ChannelMode", ZVariant::FromString(ZString("Mono")));
  state.SetFlags(ZXMLNode::kPresetTree);
  ASSERT_TRUE(plugin.StoreLockAsState(Loading(state)));
  EXPECT_EQ(plugin.GetChannelMode(), 3);
  // The mark is lifted only while the call runs; the caller's node gets its flags back.
  EXPECT_EQ(state.GetFlags(), ZXMLNode::kPresetTree);

  // Set back to 0, so that a second load which did apply "Mono" would show as 3.
  plugin.SetChannelMode(0);
  state.SetFlags(ZXMLNode::kPresetTree | ZXMLNode::kTreeMark2);
  ASSERT_TRUE(plugin.StoreLockAsState(Loading(state)));
  EXPECT_EQ(plugin.GetChannelMode(), 0) << "a randomizer tree stays a preset";
}

TEST(ZAudioPluginLockedStore, MissingResourcesAreReportedOnceAfterTheOutermostLoad) {
  ZReportRecorder reports;
  ZStateTestPlugin plugin;
  plugin.Ready();
  ZXMLNode state(ZString("s"));
  StateWithA(0.5, state);
  plugin.onArp = [&](const ZXMLStoreContext& context) {
    if (!context.IsLoading()) return;
    plugin.AddMissingResource(ZString("Room.wav"));
    plugin.AddMissingResource(ZString("Hall.wav"));
  };
  ASSERT_TRUE(plugin.StoreLock(Loading(state)));
  EXPECT_EQ(reports.Count(), 0u) << "posted, not shown inside the store";
  RunGUIEvents();
  ASSERT_EQ(reports.Count(), 1u);
  const std::u16string text = reports.Reports()[0];
  EXPECT_EQ(text.rfind(u"Could not find following resources. Please make sure", 0), 0u);
  // The tail is two line breaks, 8 characters, one break and 8 more, 19 in all, with the names in
  // the order they were added.
  EXPECT_EQ(text.substr(text.size() - 19), u"\n\nRoom.wav\nHall.wav");

  // The recorder keeps the first report, so a count that stays at 1 shows that the names were not
  // reported again by the second load.
  plugin.onArp = nullptr;
  ASSERT_TRUE(plugin.StoreLock(Loading(state)));
  RunGUIEvents();
  EXPECT_EQ(reports.Count(), 1u);
}

// Logs two teardown steps together with the table size each one sees, which turns the order of the
// steps into text that can be compared.
class TeardownPlugin : public ZStateTestPlugin {
public:
  void ResetArpeggiator() override {
    if (log) log->push_back("arpeggiator, table " + std::to_string(GetParameterCount()));
  }
  void DestroyEditorContents() override {
    if (log)
      log->push_back("editor, table " + std::to_string(GetParameterCount()) + ", own list " +
                     std::to_string(ZParameterGroup::GetParameterCount()));
  }
  // Null keeps the overrides silent, so only what happens while the test has set it is recorded.
  std::vector<std::string>* log = nullptr;
};

TEST(ZAudioPluginTeardown, DestroyParametersGoesArpeggiatorTableThenEditor) {
  std::vector<std::string> log;
  TeardownPlugin plugin;
  plugin.Ready();
  // Read before the teardown, because the table is empty afterwards.
  const int32_t entries = plugin.GetParameterCount();
  ASSERT_GT(entries, 0);
  plugin.log = &log;
  plugin.DestroyParameters();
  plugin.log = nullptr;
  const std::vector<std::string> expected = {"arpeggiator, table " + std::to_string(entries),
                                             "editor, table 0, own list 0"};
  EXPECT_EQ(log, expected);
  // Without a table the plug-in can still save its options.
  ZXMLNode state(ZString("s"));
  EXPECT_TRUE(plugin.StoreLock(Saving(state)));
  EXPECT_NE(state.GetAttributes().Find("Version"), nullptr);
}

TEST(ZAudioPluginTeardown, TheEditorComesAndGoesAndUndoStillWorks) {
  ZFakeClock clock(1000);
  ZStateTestHost host;
  ZStateTestPlugin plugin;
  host.LinkPlugin(&plugin);
  plugin.Ready();
  for (int i = 0; i < 3; ++i) {
    plugin.CreateEditor();
    // The rounds leave 0.1, 0.2 and 0.3, each as a step of its own, so one Undo goes back to 0.2
    // although every editor that was open is gone.
    plugin.a.SetValueNormalized(0.1 * (i + 1));
    plugin.ParameterValueChanged(plugin.GetParameterIndexOf(&plugin.a), 0.1 * (i + 1));
    clock.Advance(3000);
    plugin.DestroyPluginWindow();
  }
  plugin.Undo();
  EXPECT_NEAR(plugin.a.GetAutomationValue(), 0.2, 1e-9);
  plugin.Redo();
  EXPECT_NEAR(plugin.a.GetAutomationValue(), 0.3, 1e-9);
  plugin.SetHostInterface(nullptr);
}

} // namespace
