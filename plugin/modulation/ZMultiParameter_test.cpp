/*
 * Checks how multiparameters drive their targets, both at once when the value is set and over time
 * in blocks. Macros supplies a plug-in with plain targets, Follow adds a link that passes the
 * value through unchanged, and HostSet sets a value as a host does, which also updates the
 * targets. Glides and transitions need CheckTimedWork to find them before ProcessMultiParameters
 * moves them, so the block tests call it or set its flag. Further tests cover recalls, the rest
 * marks that let a caller skip a recall, snapshots, option bits and two threads working at once.
 */
#include "plugin/modulation/ZMultiParameter.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPlaybackInfo.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// A plug-in with `count` multiparameters and 8 plain 0..1 targets "T0" ... "T7".
class Macros : public ZAudioPlugin {
public:
  // The count has to be known before PrepareParameters runs, so it is set on construction.
  explicit Macros(int32_t count = 4) : ZAudioPlugin(ZString("Macros")) { SetMultiparameterCount(count); }
  // Runs while `targets` still exists, since members are destroyed only after this body.
  ~Macros() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    for (int32_t i = 0; i < 8; ++i) {
      ZString name("T");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
  }
  // The sample rate is given before Setup. The numbers in the block tests rest on 48 kHz: 480
  // samples are 10 ms, 4800 are 0.1 s.
  void Ready() {
    PrepareParameters();
    SetSampleRate(48000.0);
    Setup();
  }
  ZMultiParameter& M(int32_t i) { return *GetMultiParameter(i); }
  // Reads what a host would see of the target, which is how the tests observe an update.
  double T(int32_t i) const { return targets[size_t(i)].GetAutomationValue(); }
  std::vector<ZParameterNumber> targets = std::vector<ZParameterNumber>(8);
};

// A link from Value 0 to MaxValue 1 (the target follows the controller value).
ZTargetParameter& Follow(ZMultiParameter& m, const char* target) {
  ZTargetParameter& link = m.AddLink(ZString(target));
  link.Value.SetNormalizedQuiet(0.0);
  link.MaxValue.SetNormalizedQuiet(1.0);
  return link;
}

// As a host sets a parameter: the value, then the processing number (which updates).
void HostSet(ZMultiParameter& m, double v) {
  m.Value.SetNormalizedQuiet(v);
  m.Value.SetNormalized(v);
}

std::string Attribute(const ZXMLNode& node, const char* key) {
  ZString text;
  // A missing attribute gets a text of its own, so that a test can tell it from an empty one.
  if (!node.GetAttributes().Find(key)) return "<none>";
  node.GetAttributeString(text, key, ZString());
  return Utf8Of(text);
}

// A multiparameter counts as used through an enabled link, a name, Meter mode or the spacer
// editor; the four multiparameters here try one of these each.
TEST(ZMultiParameter, AFreshMultiparameterIsUnusedUntilLinkedOrNamed) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  EXPECT_EQ(m.GetLinkCount(), 0);
  EXPECT_EQ(m.BankCount, 4);
  EXPECT_DOUBLE_EQ(m.Value.Value().Get(), 0.5);
  EXPECT_EQ(m.StepCount.Value().Get(), 1);
  EXPECT_EQ(Utf8Of(m.StepCount.GetText()), "Off");
  EXPECT_EQ(m.Mode.load(), ZMultiParameter::kNormal);
  EXPECT_EQ(Utf8Of(ZString(m.Value.GetId())), "Param 1");
  EXPECT_EQ(Utf8Of(ZString(plugin.M(2).Value.GetId())), "Param 3");
  EXPECT_FALSE(m.IsUsed());

  ZTargetParameter& link = m.AddLink(ZString("T0"));
  link.ParameterEnabled = false;
  EXPECT_FALSE(m.IsUsed()) << "a disabled link does not count";
  link.ParameterEnabled = true;
  EXPECT_TRUE(m.IsUsed());

  ZMultiParameter& named = plugin.M(1);
  named.Name = ZString("Drive");
  EXPECT_TRUE(named.IsUsed());
  ZMultiParameter& meter = plugin.M(2);
  meter.Mode = ZMultiParameter::kMeter;
  EXPECT_TRUE(meter.IsUsed());
  ZMultiParameter& spacer = plugin.M(3);
  spacer.EditorMode = ZMultiParameter::kSpacerEditorMode;
  EXPECT_TRUE(spacer.IsUsed());

  // Adding the same dependant again is refused with false and leaves the list with one entry.
  EXPECT_TRUE(plugin.M(3).AddDependant(1));
  EXPECT_FALSE(plugin.M(3).AddDependant(1));
  EXPECT_EQ(plugin.M(3).GetDependants(), (std::vector<int32_t>{1}));

  // Moves the bank count and a name off their defaults, so that Reset has something to restore:
  // four banks with empty names.
  m.SetBankCount(3);
  m.BankNames[1] = ZString("Mid");
  m.Reset();
  EXPECT_EQ(m.GetLinkCount(), 0);
  EXPECT_EQ(m.BankCount, 4);
  ASSERT_EQ(m.BankNames.size(), 4u);
  for (const ZString& name : m.BankNames) EXPECT_TRUE(name.IsEmpty());
}

// The item count is the number of steps the host is offered, with 0 meaning a continuous control.
// A cyclic selector of four banks has five, because the end position, where it is back at the
// first bank, is a step too.
TEST(ZMultiParameter, HostStepsAndNames) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  const struct {
    const char* what;
    int32_t mode, steps, editorMode, banks;
    bool cyclic;
    int32_t expected;
  } cases[] = {
      {"Switch whatever Step count", ZMultiParameter::kSwitch, 7, 0, 4, false, 2},
      {"Trigger", ZMultiParameter::kTrigger, 1, 0, 4, false, 2},
      {"Step count 2 is continuous", ZMultiParameter::kNormal, 2, 0, 4, false, 0},
      {"Step count 3", ZMultiParameter::kNormal, 3, 0, 4, false, 3},
      {"a cyclic bank selector", ZMultiParameter::kBanks, 1, 14, 4, true, 5},
      {"a bank selector", ZMultiParameter::kBanks, 1, 14, 4, false, 4},
      {"banks shown as a knob", ZMultiParameter::kBanks, 1, 0, 4, false, 0},
  };
  // One multiparameter serves the whole table; each row writes all five settings, so nothing is
  // left over from the row before.
  for (const auto& c : cases) {
    m.Mode = c.mode;
    m.StepCount.Value().Set(c.steps);
    m.EditorMode = c.editorMode;
    m.SetBankCount(c.banks);
    m.CyclicMode = c.cyclic;
    EXPECT_EQ(m.Value.GetItemCount(), c.expected) << c.what;
  }

  // A leading asterisk hides the name from the short form but not from the long one, which puts
  // the group in front. Other names carry the group in brackets behind them.
  m.Name = ZString("*Hidden");
  m.Group = ZString("Filters");
  EXPECT_TRUE(m.Value.HasDynamicName());
  EXPECT_EQ(Utf8Of(m.Value.GetDynamicName(false)), "");
  EXPECT_EQ(Utf8Of(m.Value.GetDynamicName(true)), "Filters -> *Hidden");
  m.Name = ZString("Drive");
  EXPECT_EQ(Utf8Of(m.Value.GetDynamicName(false)), "Drive (Filters)");
}

// The applied value is the nearest of n steps, round(v * (n - 1)) / (n - 1). With five steps 0.3 *
// 4 = 1.2 gives step 1 (0.25), and 0.375 * 4 = 1.5 gives step 2 (0.5).
TEST(ZMultiParameter, UpdatesQuantiseToStepCount) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  m.StepCount.Value().Set(5);
  const struct {
    double value, expected;
  } cases[] = {{0.3, 0.25}, {0.375, 0.5}, {0.6, 0.5}, {1.0, 1.0}};
  for (const auto& c : cases) {
    HostSet(m, c.value);
    EXPECT_NEAR(plugin.T(0), c.expected, 1e-12) << c.value;
  }
  // The host sees a Step count of 2 as continuous, but the update still has two positions: 0.4
  // rounds to 0.
  m.StepCount.Value().Set(2);
  HostSet(m, 0.4);
  EXPECT_NEAR(plugin.T(0), 0.0, 1e-12) << "two steps still quantise the update";
}

// With a Speed set, a new value only becomes the goal of the glide. No block runs here, so
// SmoothedValue stays at 0.5 and an ordinary update applies that; forcing skips the glide and
// takes the goal.
TEST(ZMultiParameter, AGlidingUpdateAppliesTheSmoothedValueUnlessForced) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  m.Speed.Value().Set(0.2);
  m.UpdateTargets(false, true);
  EXPECT_NEAR(plugin.T(0), 0.5, 1e-12);
  HostSet(m, 0.9);
  EXPECT_NEAR(plugin.T(0), 0.5, 1e-12) << "an unforced update applies SmoothedValue";
  EXPECT_TRUE(m.UpdateTargets(false, true));
  EXPECT_NEAR(plugin.T(0), 0.9, 1e-12) << "a forced one the new value";
}

// A randomizing trigger draws new values when its position rises past the middle since the last
// update: 0.2 to 0.7 and 0.3 to 0.6 fire, while 0.7 to 0.9 stays above and 0.9 to 0.3 falls.
// TriggerMemory holds the position compared with.
TEST(ZMultiParameter, ATriggerRandomizerFiresOnlyOnRisingCrossings) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  Follow(m, "T1");
  m.Mode = ZMultiParameter::kTrigger;
  m.Randomizer = true;
  const struct {
    double position;
    bool fires;
  } steps[] = {{0.2, false}, {0.7, true}, {0.9, false}, {0.3, false}, {0.6, true}};
  for (const auto& s : steps) {
    const double before0 = plugin.T(0), before1 = plugin.T(1);
    m.TransitionPosition = s.position;
    m.UpdateTargets(false, false);
    // One moved target is enough to show a draw.
    const bool changed = plugin.T(0) != before0 || plugin.T(1) != before1;
    EXPECT_EQ(changed, s.fires) << s.position;
  }
  EXPECT_NE(plugin.T(0), plugin.T(1)) << "each link draws its own value";

  m.TransitionPosition = 0.1;
  m.UpdateTargets(false, false);
  // The counter is not part of this plug-in, so it must be lowered again below; leaving the test
  // in between would suppress randomizing in whatever runs later.
  ZAudioPluginBase::ProcessUndoSuppressCounter()++;
  const double before = plugin.T(0);
  m.TransitionPosition = 0.8;
  m.UpdateTargets(false, false);
  ZAudioPluginBase::ProcessUndoSuppressCounter()--;
  EXPECT_EQ(plugin.T(0), before) << "nothing is randomised while an undo step is applied";
  EXPECT_DOUBLE_EQ(m.TriggerMemory.load(), 0.8) << "but the memory follows";
}

// Counts the change events of a Value, to show that a refused update is also silent.
struct ValueEvents : ZEventReceiver {
  void On(const ZParameterEvent&) { ++count; }
  int count = 0;
};

// A refused update returns false, sends no event and leaves the targets alone, even when forced.
TEST(ZMultiParameter, MeterModeAndADisabledMultiparameterDoNothing) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  // Moves the target away from the 0.5 an update would write, so that a write could not go
  // unnoticed.
  plugin.targets[0].SetNormalizedQuiet(0.1);
  ValueEvents events;
  m.Value.ImmediateChangeEvent().Subscribe(&events, &ValueEvents::On);
  m.Mode = ZMultiParameter::kMeter;
  EXPECT_FALSE(m.UpdateTargets(true, true));
  m.Mode = ZMultiParameter::kNormal;
  m.Enabled.SetOn(false);
  EXPECT_FALSE(m.UpdateTargets(true, true));
  EXPECT_EQ(events.count, 0);
  EXPECT_NEAR(plugin.T(0), 0.1, 1e-12);
  // With the enable function itself turned off, the Enabled parameter that is still off no longer
  // counts.
  m.GUIFuncDisabled = true;
  EXPECT_TRUE(m.UpdateTargets(false, true)) << "without an enable function it is always active";
  EXPECT_NEAR(plugin.T(0), 0.5, 1e-12);
}

// Each of the two reads the other in its link's expression and lists it as a dependant, so an
// update of one leads to the other and back. The way back has to stop, or the updates would go
// round without end.
TEST(ZMultiParameter, MultiparametersReadingEachOtherUpdateOnceAndStop) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& a = plugin.M(0);
  ZMultiParameter& b = plugin.M(1);
  for (auto [m, target, text] : {std::tuple{&a, "T0", "mp2"}, std::tuple{&b, "T1", "mp1"}}) {
    ZTargetParameter& link = Follow(*m, target);
    link.ParameterExpressionEnabled = true;
    link.ParameterExpression = ZString(text);
    // The expression text takes effect only once compiled, so this follows the assignment.
    link.CompileExpression(false);
  }
  a.AddDependant(1);
  b.AddDependant(0);
  HostSet(b, 0.2);
  // a first maps its own link from b (0.2), then its dependant b is updated and reads a's new 0.7.
  HostSet(a, 0.7);
  EXPECT_NEAR(plugin.T(1), 0.7, 1e-12) << "b follows a through its dependant update";
  EXPECT_NEAR(plugin.T(0), 0.2, 1e-12);
}

// An mpN reference reads the multiparameter's value as it is, not quantised to the host's
// steps (which its automation value is).
TEST(ZMultiParameter, AnMpReferenceReadsTheUnquantisedValue) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& source = plugin.M(0);
  source.StepCount.Value().Set(5);
  // Between two of the five steps: 0.3 * 4 = 1.2 rounds to step 1, so the host reads 0.25 while
  // the value itself stays 0.3.
  source.Value.Write(0.3);
  ASSERT_DOUBLE_EQ(source.Value.GetAutomationValue(), 0.25) << "the host sees its steps";
  ZTargetParameter& link = Follow(plugin.M(1), "T1");
  link.ParameterExpressionEnabled = true;
  link.ParameterExpression = ZString("mp1");
  link.CompileExpression(false);
  plugin.M(1).UpdateTargets(false, true);
  EXPECT_NEAR(plugin.T(1), 0.3, 1e-12);
}

// The position among the four banks is 3v, or 4v modulo 4 when cyclic, so v = 1 is bank 3 or bank
// 0. At v = 0.5 it is 1.5, which interpolates to (0.2 + 0.3) / 2 = 0.25; without interpolation the
// half rounds to the even bank 2, giving 0.3.
TEST(ZMultiParameter, BanksPickStoredValues) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  m.Mode = ZMultiParameter::kBanks;
  ZTargetParameter& link = m.AddLink(ZString("T0"));
  const double banks[] = {0.1, 0.2, 0.3, 0.4};
  for (int k = 0; k < 4; ++k) link.BankValues[k] = banks[k];
  HostSet(m, 1.0);
  EXPECT_NEAR(plugin.T(0), 0.4, 1e-12) << "value 1 applies bank 3";
  m.CyclicMode = true;
  m.UpdateTargets(false, true);
  EXPECT_NEAR(plugin.T(0), 0.1, 1e-12) << "cyclic: value 1 wraps to bank 0";
  m.CyclicMode = false;
  HostSet(m, 0.5);
  EXPECT_NEAR(plugin.T(0), 0.25, 1e-12) << "between banks 1 and 2";
  link.Interpolate = false;
  m.UpdateTargets(false, true);
  EXPECT_NEAR(plugin.T(0), 0.3, 1e-12) << "the nearest bank (1.5 to even)";
}

// With four banks the weights are those of the corners of a square: (1 - x)(1 - y), x(1 - y), (1 -
// x)y and xy, which add up to 1. For five banks only the sum is checked.
TEST(ZMultiParameter, AnXYPadMapsThroughItsXMultiparameter) {
  double w[4];
  ZMultiParameter::ComputeXYBankWeights(4, 0.25, 0.6, 3.0, w);
  EXPECT_NEAR(w[0], 0.75 * 0.4, 1e-12);
  EXPECT_NEAR(w[1], 0.25 * 0.4, 1e-12);
  EXPECT_NEAR(w[2], 0.75 * 0.6, 1e-12);
  EXPECT_NEAR(w[3], 0.25 * 0.6, 1e-12);
  double five[5];
  ZMultiParameter::ComputeXYBankWeights(5, 0.3, 0.7, 2.0, five);
  double sum = 0;
  for (double x : five) sum += x;
  EXPECT_NEAR(sum, 1.0, 1e-12);

  Macros plugin;
  plugin.Ready();
  ZMultiParameter& x = plugin.M(0);
  ZMultiParameter& y = plugin.M(1);
  x.Mode = ZMultiParameter::kBanks;
  // Makes multiparameter 0 the X of a pad and the one after it the Y. The pad's y is 1 minus the Y
  // value, and the links mapped are those of X.
  x.XYPad4Banks = true;
  ZTargetParameter& link = x.AddLink(ZString("T0"));
  const double banks[] = {0.0, 1.0, 0.5, 0.25};
  for (int k = 0; k < 4; ++k) link.BankValues[k] = banks[k];
  // Y gets a link of its own and its target a value of 0.9, to show below that this link is not
  // applied while Y belongs to the pad.
  Follow(y, "T1");
  plugin.targets[1].SetNormalizedQuiet(0.9);
  HostSet(x, 1.0);
  HostSet(y, 1.0);  // y = 1 - 1 = 0: banks 0 and 1 only
  EXPECT_NEAR(plugin.T(0), 1.0, 1e-12);
  HostSet(y, 0.0);  // y = 1: banks 2 and 3
  EXPECT_NEAR(plugin.T(0), 0.25, 1e-12) << "moving Y re-maps X's links";
  EXPECT_NEAR(plugin.T(1), 0.9, 1e-12) << "Y never writes its own links";
}

// One thread sets the Value (its change event updates the targets) while another runs
// updates of the same multiparameter: the guard keeps them apart, nothing deadlocks, and
// the last value set is the one the target ends at. (Two threads writing one parameter's
// value at once is outside the parameter model's contract.)
TEST(ZMultiParameterThreads, ConcurrentUpdatesEndAtTheLastValue) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  std::atomic<bool> done{false};
  std::thread updater([&] {
    while (!done.load()) m.UpdateTargets(false, false);
  });
  for (int i = 0; i < 400; ++i) HostSet(m, (i % 10) * 0.1);
  HostSet(m, 0.42);
  done = true;
  updater.join();
  // With the updater gone, one more update maps the final value, whatever order the two threads
  // ran in before.
  m.UpdateTargets(false, false);
  EXPECT_NEAR(plugin.T(0), 0.42, 1e-12);
  EXPECT_NEAR(m.Value.GetProcessing(), plugin.T(0), 1e-12);
}

// The multiparameters of a plug-in share one list lock, which a block tries once: while
// another thread edits any one list, no multiparameter's targets move in that block; the
// glides go on, and the next block maps where they have got to.
TEST(ZMultiParameterThreads, AnEditedListHoldsEveryMultiparametersTargetsForABlock) {
  Macros plugin;
  plugin.Ready();
  for (int32_t i = 0; i < 2; ++i) {
    ZMultiParameter& m = plugin.M(i);
    Follow(m, i ? "T1" : "T0");
    HostSet(m, 0.0);
    // Brings the target and the smoothed value to 0 while Speed is still 0, so that both glides
    // start from a known place.
    m.UpdateTargets(false, true);
    m.Speed.Value().Set(0.2);
  }
  ZMultiParameter::CheckTimedWork(plugin);
  HostSet(plugin.M(0), 1.0);
  HostSet(plugin.M(1), 1.0);
  ZScopedLock parameters(plugin.ParameterLock());
  // 480 samples at 48 kHz: 1/20 of the 0.2 s glide per block.
  plugin.ProcessMultiParameters(480);
  EXPECT_NEAR(plugin.T(0), 0.05, 1e-9);
  EXPECT_NEAR(plugin.T(1), 0.05, 1e-9);

  std::atomic<int> stage{0};
  // The editor takes the list lock of multiparameter 1 and keeps it from stage 1 to stage 2, so
  // the block below is certain to run while it is held.
  std::thread editor([&] {
    ZScopedLock hold(plugin.M(1).GetListLock());
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  plugin.ProcessMultiParameters(480);
  // Copied while the list is held and checked after the join, so the other thread is released and
  // finished before anything is judged.
  const double held[2] = {plugin.T(0), plugin.T(1)};
  stage = 2;
  editor.join();
  EXPECT_NEAR(held[0], 0.05, 1e-9) << "the other multiparameter's list is held too";
  EXPECT_NEAR(held[1], 0.05, 1e-9);
  // The third block maps the third glide position: the targets go from 0.05 straight to 0.15, the
  // 0.10 of the held block being skipped.
  plugin.ProcessMultiParameters(480);
  EXPECT_NEAR(plugin.T(0), 0.15, 1e-9) << "the glide went on meanwhile";
  EXPECT_NEAR(plugin.T(1), 0.15, 1e-9);
}

// ---- Block processing ------------------------------------------------------------------

TEST(ZMultiParameter, GlidesMoveBlockByBlockWithoutOvershoot) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  HostSet(m, 0.0);
  m.UpdateTargets(false, true);
  ZMultiParameter::CheckTimedWork(plugin);
  EXPECT_FALSE(plugin.MultiParametersTimed.load()) << "Speed 0";
  HostSet(m, 0.6);
  EXPECT_NEAR(plugin.T(0), 0.6, 1e-12) << "Speed 0 applies a change at once";

  HostSet(m, 0.0);
  m.Speed.Value().Set(0.2);
  // Brings the processing number up to the value just set before the change is announced, so that
  // listeners read the new Speed.
  m.Speed.SyncProcessing();
  m.Speed.NotifyChanged();  // the setting's change re-checks the timed work
  EXPECT_TRUE(plugin.MultiParametersTimed.load());
  HostSet(m, 1.0);
  // 480 samples at 48 kHz: 1/20 of the 0.2 s glide per block.
  for (int block = 1; block <= 20; ++block) {
    plugin.ProcessMultiParameters(480);
    EXPECT_LE(plugin.T(0), 1.0);
    // The last block is left to the exact check after the loop: the end of the glide must be 1
    // itself, not a sum of twenty rounded steps.
    if (block < 20) {
      EXPECT_NEAR(plugin.T(0), block * 0.05, 1e-9) << block;
    }
  }
  EXPECT_DOUBLE_EQ(plugin.T(0), 1.0);
  // The block that arrives still counts as running; it takes one more to find that nothing moves.
  plugin.ProcessMultiParameters(480);
  EXPECT_FALSE(plugin.RunMultiParameterTransitions) << "the glide has ended";
}

// The value jumps to 0 or 1, but the targets follow TransitionPosition, which takes the switch
// time for the whole way. 4800 samples are 0.1 s of the 1 s, so a block moves it by 0.1.
TEST(ZMultiParameter, ASwitchMovesItsPositionOverTheSwitchTime) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  m.Mode = ZMultiParameter::kSwitch;
  m.SwitchTime.Value().Set(1.0);
  HostSet(m, 0.0);
  // Puts the position at rest at the value's end, here 0, so the first block starts from there.
  m.ResetRuntime();
  ZMultiParameter::CheckTimedWork(plugin);
  HostSet(m, 0.7);
  plugin.ProcessMultiParameters(4800);
  EXPECT_DOUBLE_EQ(m.Value.GetProcessing(), 1.0) << "the value snaps to 1";
  EXPECT_NEAR(m.TransitionPosition.load(), 0.1, 1e-12);
  EXPECT_NEAR(plugin.T(0), 0.1, 1e-12);
  // Nine blocks would finish the rise; the tenth shows that the position stays at 1 and the
  // transition ends.
  for (int i = 0; i < 10; ++i) plugin.ProcessMultiParameters(4800);
  EXPECT_DOUBLE_EQ(m.TransitionPosition.load(), 1.0);
  EXPECT_FALSE(m.TransitionRunning.load());
  HostSet(m, 0.2);
  plugin.ProcessMultiParameters(4800);
  EXPECT_DOUBLE_EQ(m.Value.GetProcessing(), 0.0) << "and back to 0";
  EXPECT_NEAR(m.TransitionPosition.load(), 0.9, 1e-12);
}

// A trigger goes up and comes down by itself. Its value returns to the minimum when the top is
// reached, so it can be fired again, while the position is still falling.
TEST(ZMultiParameter, ATriggerRisesResetsItsValueFallsBackAndEnds) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  m.Mode = ZMultiParameter::kTrigger;
  m.SwitchTime.Value().Set(0.1);
  HostSet(m, 0.0);
  m.ResetRuntime();
  ZMultiParameter::CheckTimedWork(plugin);
  HostSet(m, 1.0);
  // A third of the 0.1 s per block: up in 3 blocks, down in 3 more.
  std::vector<double> positions;
  // Negative means not seen yet; the first falling block stores the value found there.
  double valueAtTop = -1;
  for (int i = 0; i < 10; ++i) {
    plugin.ProcessMultiParameters(1600);
    positions.push_back(m.TransitionPosition.load());
    const bool falling = positions.size() >= 2 && positions.back() < positions[positions.size() - 2];
    if (falling && valueAtTop < 0) valueAtTop = m.Value.GetProcessing();
  }
  EXPECT_NEAR(positions[0], 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(positions[1], 2.0 / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(valueAtTop, 0.0) << "the value is back at its minimum on the way down";
  // Finds where the rise ends. The positions before the top may not fall and those after it may
  // not rise, whatever number of blocks the turn itself takes.
  size_t top = 0;
  while (top + 1 < positions.size() && positions[top + 1] >= positions[top]) ++top;
  EXPECT_DOUBLE_EQ(positions[top], 1.0);
  for (size_t i = top + 1; i < positions.size(); ++i) EXPECT_LE(positions[i], positions[i - 1]) << i;
  EXPECT_DOUBLE_EQ(positions.back(), 0.0);
  EXPECT_FALSE(m.TransitionRunning.load()) << "and the transition ended";
  EXPECT_DOUBLE_EQ(plugin.T(0), 0.0);
}

// The switch time is left as created. A transition without duration must jump to its end in a
// single block instead of dividing by zero or staying unfinished.
TEST(ZMultiParameter, AZeroSwitchTimeEndsATransitionWithinOneBlock) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  m.Mode = ZMultiParameter::kSwitch;
  HostSet(m, 0.0);
  m.ResetRuntime();
  // Set by hand, because the loops over the multiparameters run only while some timed work is
  // known.
  plugin.MultiParametersTimed = true;  // as when another multiparameter glides
  HostSet(m, 1.0);
  plugin.ProcessMultiParameters(64);
  EXPECT_FALSE(m.TransitionRunning.load());
  EXPECT_DOUBLE_EQ(m.TransitionPosition.load(), 1.0);
  EXPECT_NEAR(plugin.T(0), 1.0, 1e-12);
}

// In Meter mode the direction is reversed: the target is read and shown as its place in the link's
// range. 0.4 in 0.2..0.6 is 0.2 / 0.4 = 0.5, and targets outside the range stop at 0 or 1.
TEST(ZMultiParameter, AMeterShowsItsTargetWithinTheLinksRange) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  ZTargetParameter& link = m.AddLink(ZString("T0"));
  link.Value.SetNormalizedQuiet(0.2);
  // The quiet write sets the value alone; this brings the processing number to it.
  link.Value.SyncProcessing();
  link.MaxValue.SetNormalizedQuiet(0.6);
  link.MaxValue.SyncProcessing();
  m.Mode = ZMultiParameter::kMeter;
  ZMultiParameter::CheckTimedWork(plugin);
  const struct {
    double target, shown;
  } cases[] = {{0.4, 0.5}, {0.1, 0.0}, {0.9, 1.0}};
  for (const auto& c : cases) {
    plugin.targets[0].SetNormalizedQuiet(c.target);
    plugin.ProcessMultiParameters(64);
    EXPECT_NEAR(m.Value.GetProcessing(), c.shown, 1e-12) << c.target;
  }
}

TEST(ZMultiParameter, RandomizingStaysInRangeAndResetRuntimeFollowsTheValue) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  // Repeated because the draw is random. From 0.95 the small randomizing moves by at most 0.1 and
  // stops at 1, and the target must follow at once.
  for (int i = 0; i < 50; ++i) {
    HostSet(m, 0.95);
    m.Randomize(true);
    EXPECT_LE(m.Value.GetProcessing(), 1.0);
    EXPECT_GE(m.Value.GetProcessing(), 0.85 - 1e-12);
    EXPECT_NEAR(plugin.T(0), m.Value.GetProcessing(), 1e-12);
  }
  // With this flag off, Randomize must leave the value alone even when asked for the full range.
  m.GUIRandomizable = false;
  HostSet(m, 0.3);
  m.Randomize(false);
  EXPECT_DOUBLE_EQ(m.Value.GetProcessing(), 0.3);

  HostSet(m, 0.5);
  m.ResetRuntime();
  EXPECT_DOUBLE_EQ(m.TransitionPosition.load(), 1.0) << "exactly 0.5 counts as on";
  EXPECT_FALSE(m.TransitionRunning.load());
}

// A recall writes the Value, settles the runtime on it and forces the targets. One that
// finds the Value already there and settled, with nothing to map, is only a write: the
// editor and the host hear nothing, as nothing changed for them.
TEST(ZMultiParameter, ARecallSettlesTheValueAndForcesWhatDependsOnIt) {
  // The state the multiparameter is in when the recall arrives; each one is set up in the loop
  // below.
  enum Start {
    kSettled,
    kGliding,
    kInTransition,
    kLinked,
    kYOfAnXYPad,
    kWithDependant,
    kDisabled,
    kMeter,
    kStepCountChanged,
    kFineControlChanged
  };
  const struct Case {
    const char* what;
    Start start;
    double recalled;
    bool notify;
    double value;    // the Value afterwards
    int posts;       // editor notices queued
    int edits;       // host reports
    int target;      // the target that must be back at `expected` (-1: none)
    double expected;
    int32_t stepCount = 1;  // the Value's steps afterwards
    double step = 2.5e-4;
  } cases[] = {
      {"the same value, settled", kSettled, 0.5, false, 0.5, 0, 0, -1, 0.0},
      {"a new value", kSettled, 0.8, false, 0.8, 1, 0, -1, 0.0},
      {"a value above the range", kSettled, 1.5, false, 1.0, 1, 0, -1, 0.0},
      {"the same value, told to the host", kSettled, 0.5, true, 0.5, 1, 1, -1, 0.0},
      {"the same value while gliding", kGliding, 0.5, false, 0.5, 1, 0, -1, 0.0},
      {"the same value in a transition", kInTransition, 0.5, false, 0.5, 1, 0, -1, 0.0},
      {"the same value, a linked target moved", kLinked, 0.5, false, 0.5, 1, 0, 0, 0.5},
      {"the same value on the Y of an XY pad", kYOfAnXYPad, 0.5, false, 0.5, 1, 0, 1, 0.4375},
      {"the same value with a dependant", kWithDependant, 0.5, false, 0.5, 1, 0, 2, 0.5},
      // Neither updates: nothing reaches the editor.
      {"a new value, switched off", kDisabled, 0.8, false, 0.8, 0, 0, -1, 0.0},
      {"a new value in Meter mode", kMeter, 0.8, false, 0.8, 0, 0, -1, 0.0},
      // A settled recall still makes the steps from a Step count or fine flag changed
      // since the runtime was reset.
      {"the same value, Step count changed", kStepCountChanged, 0.5, false, 0.5, 0, 0, -1, 0.0, 5, 2.5e-4},
      {"the same value, fine control on", kFineControlChanged, 0.5, false, 0.5, 0, 0, -1, 0.0, 1, 2.5e-5},
      {"a new value, Step count changed", kStepCountChanged, 0.8, false, 0.8, 1, 0, -1, 0.0, 5, 2.5e-4},
  };
  // Host reports are counted here. The editor notices are counted in the queue instead, so their
  // handler stays empty.
  struct Heard : ZEventReceiver {
    void OnPost(const ZParameterEvent&) {}
    void OnEdit(const ZParameterEvent&) { ++edits; }
    int edits = 0;
  };
  for (const Case& c : cases) {
    Macros plugin;
    plugin.Ready();
    // The Y of a pad is the multiparameter after the X, so that case recalls number 1.
    const int32_t n = c.start == kYOfAnXYPad ? 1 : 0;
    ZMultiParameter& m = plugin.M(n);
    if (c.start == kLinked) Follow(m, "T0");
    if (c.start == kYOfAnXYPad) {
      ZMultiParameter& x = plugin.M(0);
      x.Mode = ZMultiParameter::kBanks;
      x.XYPad4Banks = true;
      ZTargetParameter& link = x.AddLink(ZString("T1"));
      const double banks[] = {0.0, 1.0, 0.5, 0.25};  // at (0.5, 0.5): their mean
      for (int k = 0; k < 4; ++k) link.BankValues[k] = banks[k];
    }
    if (c.start == kWithDependant) {
      Follow(plugin.M(2), "T2");
      m.AddDependant(2);
    }
    if (c.start == kDisabled) m.Enabled.SetOn(false);
    if (c.start == kMeter) m.Mode = ZMultiParameter::kMeter;
    // First everything is put to rest; the lines after it disturb just what the case is about.
    // Reset any later, the glide, transition or step change would be gone before the recall.
    m.ResetRuntime();
    if (c.start == kStepCountChanged) m.StepCount.Value().Set(5);
    if (c.start == kFineControlChanged) m.GUIFineControl = true;
    // Moves the target off the expected value, so that the recall has to write it even though the
    // Value itself is unchanged.
    if (c.target >= 0) plugin.targets[size_t(c.target)].SetNormalizedQuiet(0.1);
    if (c.start == kGliding) m.SmoothedValue = 0.2;
    if (c.start == kInTransition) {
      m.TransitionRunning = true;
      m.TransitionPosition = 0.3;
    }
    Heard heard;
    m.Value.DeferredChangeEvent().Subscribe(&heard, &Heard::OnPost);
    m.Value.EditEvent().Subscribe(&heard, &Heard::OnEdit);
    // Drops the notices queued by the set-up, so that the count below is the recall's own.
    m.Value.DeferredChangeEvent().CancelPending();

    m.RecallValue(c.recalled, c.notify);

    EXPECT_DOUBLE_EQ(m.Value.GetProcessing(), c.value) << c.what;
    EXPECT_DOUBLE_EQ(m.Value.Value().Get(), c.value) << c.what;
    EXPECT_DOUBLE_EQ(m.SmoothedValue.load(), c.value) << c.what;
    EXPECT_FALSE(m.TransitionRunning.load()) << c.what;
    // The position rests at the end nearer to the value, with 0.5 counting as on.
    EXPECT_DOUBLE_EQ(m.TransitionPosition.load(), c.value >= 0.5 ? 1.0 : 0.0) << c.what;
    EXPECT_EQ(ZEventQueue::GUIQueue().CountOf(&m.Value.DeferredChangeEvent()), c.posts) << c.what;
    EXPECT_EQ(heard.edits, c.edits) << c.what;
    EXPECT_EQ(m.Value.Value().GetStepCount(), c.stepCount) << c.what;
    EXPECT_DOUBLE_EQ(m.Value.Value().GetStep(), c.step) << c.what;
    if (c.target >= 0) {
      EXPECT_NEAR(plugin.T(c.target), c.expected, 1e-12) << c.what;
    }
    // The queue is shared by the whole program and `heard` ends with this turn, so nothing may
    // stay queued for it.
    m.Value.DeferredChangeEvent().CancelPending();
  }
}

// The walk's check before a recall: true only for the held value, with the runtime at
// rest and the right previous multiparameter given, which is not an XY pad.
TEST(ZMultiParameter, ARecallChangesNothingOnlyWhenAllIsAtRest) {
  Macros plugin;
  plugin.Ready();
  // Brings the runtime of the three to rest first, as a recall can be skipped only then.
  for (int32_t i = 0; i < 3; ++i) plugin.M(i).ResetRuntime();
  ZMultiParameter& first = plugin.M(0);
  ZMultiParameter& m = plugin.M(1);
  const double held = m.Value.GetProcessing();
  EXPECT_TRUE(first.RecallChangesNothing(held, nullptr));
  EXPECT_TRUE(m.RecallChangesNothing(held, &first));
  EXPECT_FALSE(m.RecallChangesNothing(held + 0.125, &first)) << "another value";
  // The previous multiparameter decides whether this one is the Y of a pad. Without it, or with a
  // wrong one, the answer must be false, which costs a needless recall but misses none.
  EXPECT_FALSE(m.RecallChangesNothing(held, nullptr)) << "the previous one not given";
  EXPECT_FALSE(m.RecallChangesNothing(held, &plugin.M(2))) << "not the previous one";
  m.StepCount.Value().Set(4);
  EXPECT_FALSE(m.RecallChangesNothing(held, &first)) << "steps to remake";
  m.RecallValue(held, false);
  EXPECT_TRUE(m.RecallChangesNothing(held, &first)) << "the recall remade them";
  first.Mode = ZMultiParameter::kBanks;
  first.XYPad4Banks = true;
  EXPECT_FALSE(m.RecallChangesNothing(held, &first)) << "the Y of an XY pad";
}

// Multiparameters 0 to 3 resting, each with a rest mark that passes its moves on to
// `shared`; `m` is number 1, after `first`, resting at 0.25.
struct ReadyMacros : Macros {
  // Prepares the plug-in on construction, so that the references in Marked, initialised right
  // after, can already reach its multiparameters.
  ReadyMacros() { Ready(); }
};
// The order of the members matters: the plug-in comes first because `first` and `m` are taken from
// it.
struct Marked {
  ReadyMacros plugin;
  ZNumberMark marks[4];
  ZNumberMark shared;
  ZMultiParameter& first = plugin.M(0);
  ZMultiParameter& m = plugin.M(1);
  Marked() {
    for (int32_t i = 0; i < 4; ++i) {
      marks[i].Share(&shared);
      plugin.M(i).WatchRest(&marks[i]);
      plugin.M(i).ResetRuntime();
    }
    // A value other than the default 0.5, so that resting here cannot be mistaken for never having
    // been set.
    m.RecallValue(0.25, false);
  }
  ~Marked() {
    // The marks are declared after the plug-in and so destroyed before it; unhooking them first
    // keeps the multiparameters from pointing at marks that are gone.
    for (int32_t i = 0; i < 4; ++i) plugin.M(i).WatchRest(nullptr);
  }
  bool Rests() { return m.RecallChangesNothing(0.25, &first); }
};

// A definition element of `multi` as saved, changed by `edit`, loaded back.
void LoadDefinition(ZMultiParameter& multi, const std::function<void(ZXMLNode&)>& edit) {
  ZXMLNode element(ZString("MultiParameter"));
  // Saving first gives a complete element, so `edit` changes only the attributes it names. The
  // same method loads when the save flag is not given.
  multi.StoreDefinition(ZXMLStoreContext{ZXMLStoreContext::kSave, &element});
  edit(element);
  multi.StoreDefinition(ZXMLStoreContext{0, &element});
}

void SetText(ZXMLNode& node, const char* key, const char* value) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(value)));
}

// A walk may take a multiparameter found resting as resting while its mark reads the same:
// every kind of write that ends the rest must move the mark (and the shared one).
TEST(ZMultiParameter, EveryWriteThatEndsARestMovesTheRestMark) {
  using Write = std::function<void(Marked&)>;
  // `setup` prepares the state and may end the rest; `write` is the single change that must move
  // the mark.
  struct Case {
    const char* writer;
    Write setup, write;
  };
  const Write none = [](Marked&) {};
  const Case cases[] = {
      {"host", none, [](Marked& r) { HostSet(r.m, 0.875); }},
      {"host, on another thread", none, [](Marked& r) { std::thread([&] { HostSet(r.m, 0.875); }).join(); }},
      {"editor", none, [](Marked& r) { r.m.Value.SetNormalizedQuiet(0.875); }},
      {"the value object", none, [](Marked& r) { r.m.Value.Value().Set(0.875); }},
      {"the processing number alone", none, [](Marked& r) { r.m.Value.SetNormalized(0.875); }},
      {"the processing number's record", none, [](Marked& r) { r.m.Value.GetProcessingStorage().Write(0.875); }},
      {"the editor beyond the range (the position alone moves)", [](Marked& r) { r.m.RecallValue(1.0, false); },
       [](Marked& r) { r.m.Value.SetNormalizedQuiet(1.5); }},
      {"step count", none, [](Marked& r) { r.m.StepCount.Value().Set(4); }},
      {"a link", none, [](Marked& r) { Follow(r.m, "T0"); }},
      {"a dependant", none, [](Marked& r) { r.m.AddDependant(3); }},
      {"the fine flag, told", none,
       [](Marked& r) {
         // A plain field cannot tell anyone that it changed, so DefinitionChanged has to follow.
         r.m.GUIFineControl = true;
         r.m.DefinitionChanged();
       }},
      {"Reset", none, [](Marked& r) { r.m.Reset(); }},
      {"the previous one loaded as an XY pad", none,
       [](Marked& r) {
         LoadDefinition(r.first, [](ZXMLNode& e) {
           SetText(e, "Mode", "Banks");
           SetText(e, "XYPad4Banks", "1");
         });
       }},
      {"the previous pad given a third bank",
       [](Marked& r) {
         // With two banks the pad flag does not yet make a pad, so the next multiparameter still
         // rests. The third bank added by the write makes it the Y of one.
         r.first.Mode = ZMultiParameter::kBanks;
         r.first.XYPad4Banks = true;
         r.first.SetBankCount(2);
       },
       [](Marked& r) { r.first.SetBankCount(3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    Marked rest;
    c.setup(rest);
    if (!rest.Rests()) {
      // Set-ups that recall another value rest there.
      rest.m.ResetRuntime();
    }
    const double held = rest.m.Value.GetProcessing();
    ASSERT_TRUE(rest.m.RecallChangesNothing(held, &rest.first));
    // Read before the write. A reader that compares with these numbers later learns of the change
    // without looking at the multiparameter.
    const uint64_t mark = rest.marks[1].Read(), shared = rest.shared.Read();
    c.write(rest);
    EXPECT_FALSE(rest.m.RecallChangesNothing(held, &rest.first)) << "the write ends the rest";
    EXPECT_NE(rest.marks[1].Read(), mark);
    EXPECT_NE(rest.shared.Read(), shared);
  }
}

// What leaves a multiparameter resting moves its mark not: its own recall of the held value,
// meters and glides of the others on the block path, the others' writes, another plug-in's.
TEST(ZMultiParameter, WritesThatLeaveARestMoveNoMark) {
  Marked rest;
  ZMultiParameter& meter = rest.plugin.M(3);
  meter.Mode = ZMultiParameter::kMeter;
  Follow(meter, "T1");
  ZMultiParameter& glide = rest.plugin.M(2);
  Follow(glide, "T2");
  // The glide is long against the four blocks below (256 samples of 48000), so it is still under
  // way at the end.
  glide.Speed.Value().Set(1.0);
  HostSet(glide, 0.75);
  Macros other;
  other.Ready();
  // Read after the set-up, so that only the lines from here on are judged.
  const uint64_t mark = rest.marks[1].Read();
  rest.m.RecallValue(0.25, false);
  rest.m.ResetRuntime();
  // Number 3 is no dependant, so this removes nothing and must not count as a change.
  rest.m.RemoveDependant(3);
  ZMultiParameter::CheckTimedWork(rest.plugin);
  for (int32_t b = 0; b < 4; ++b) {
    rest.plugin.targets[1].SetNormalizedQuiet(0.125 * b);
    rest.plugin.ProcessMultiParameters(64);
  }
  EXPECT_DOUBLE_EQ(meter.Value.GetProcessing(), 0.375) << "the meter follows";
  EXPECT_NE(glide.SmoothedValue.load(), glide.Value.GetProcessing()) << "still gliding";
  // The multiparameter before `m` is no XY pad, so its value has no bearing on the rest of `m`.
  HostSet(rest.first, 0.875);
  HostSet(other.M(1), 0.875);
  Follow(other.M(1), "T0");
  EXPECT_EQ(rest.marks[1].Read(), mark);
  EXPECT_TRUE(rest.Rests());
}

// A walk that recalls a multiparameter drops what it kept of it and may hold its mark back:
// its own writes then move nothing, another thread's still do.
TEST(ZMultiParameter, AHeldRestMarkMovesOnlyForOtherThreads) {
  Marked rest;
  uint64_t mark = rest.marks[1].Read();
  {
    // Holds the mark back for this thread until the end of the block.
    const ZNumberMark::Hold hold(&rest.marks[1]);
    rest.m.RecallValue(0.75, false);
    HostSet(rest.m, 0.5);
    EXPECT_EQ(rest.marks[1].Read(), mark);
    std::thread([&] { HostSet(rest.m, 0.625); }).join();
    EXPECT_NE(rest.marks[1].Read(), mark) << "another thread";
    // Read again after the other thread's write, so the check after the block compares with a
    // current number.
    mark = rest.marks[1].Read();
    const uint64_t other = rest.marks[2].Read();
    HostSet(rest.plugin.M(2), 0.625);
    // The hold covers one mark; those of other multiparameters move as before.
    EXPECT_NE(rest.marks[2].Read(), other) << "another multiparameter";
  }
  // Holding concerns the mark alone: the writes themselves were made, and the last one stands.
  EXPECT_DOUBLE_EQ(rest.m.Value.GetProcessing(), 0.625);
  EXPECT_DOUBLE_EQ(rest.m.Value.Value().Get(), 0.625);
  HostSet(rest.m, 0.25);
  EXPECT_NE(rest.marks[1].Read(), mark) << "held no longer";
}

TEST(ZMultiParameter, BadValuesNeverReachATarget) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  ZTargetParameter& link = Follow(m, "T0");
  // Goes to the processing number directly, the way a bad host value would arrive, and must come
  // out as 0 and not as NaN.
  m.Value.SetNormalized(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(plugin.T(0), 0.0) << "NaN is clamped before it reaches the target";
  link.TargetIndex = 999;
  HostSet(m, 0.8);
  EXPECT_EQ(plugin.T(0), 0.0) << "an index outside the table is skipped";
}

TEST(ZMultiParameter, ManyMultiparametersRunBlocksWithoutAllocating) {
  Macros plugin(45);
  plugin.Ready();
  ZAudioPluginBase::ProcessUndoSuppressCounter();
  plugin.ProcessMultiParameters(64);
  // Nothing glides yet, so not even the 45 multiparameters are gone through.
  EXPECT_FALSE(plugin.RunMultiParameterTransitions) << "no timed work: the loops are skipped";
  for (int32_t i = 0; i < 8; ++i) {
    ZMultiParameter& m = plugin.M(i);
    for (int32_t k = 0; k < 8; ++k) Follow(m, k % 2 ? "T1" : "T0").Value.SetNormalizedQuiet(0.1 * k);
    m.Speed.Value().Set(0.5);
  }
  ZMultiParameter::CheckTimedWork(plugin);
  ASSERT_TRUE(plugin.MultiParametersTimed.load());
  ZScopedLock parameters(plugin.ParameterLock());
  // One block runs before counting, so that anything set up on first use is not counted.
  plugin.ProcessMultiParameters(64);
  ZAllocationCounter counter;
  for (int block = 0; block < 1000; ++block) {
    // New goals every 100 blocks, 6400 samples. At a Speed of 0.5 s that covers about 0.27 of the
    // 0.8 between the goals, so the glides run on through the whole count.
    if (block % 100 == 0) {
      for (int32_t i = 0; i < 8; ++i) HostSet(plugin.M(i), (block / 100) % 2 ? 0.9 : 0.1);
    }
    plugin.ProcessMultiParameters(64);
  }
  EXPECT_EQ(counter.Count(), 0);
}

// ---- Snapshots -------------------------------------------------------------------------

TEST(ZMultiParameter, ValueSnapshotsWriteAndReadPositions) {
  Macros plugin;
  plugin.Ready();
  ZXMLNode snapshot("MP");
  HostSet(plugin.M(2), 0.5);
  plugin.M(2).StoreValueSnapshot(snapshot, false);
  EXPECT_EQ(Attribute(snapshot, "3"), "0.5");
  HostSet(plugin.M(0), 1.0 / 3.0);
  plugin.M(0).StoreValueSnapshot(snapshot, false);
  EXPECT_EQ(Attribute(snapshot, "1"), "0.3333333333");
  plugin.M(1).StepCount.Value().Set(5);
  HostSet(plugin.M(1), 0.3);
  plugin.M(1).StoreValueSnapshot(snapshot, false);
  EXPECT_EQ(Attribute(snapshot, "2"), "0.25");

  // Banks with a bank editor: the host steps are the banks, and so are the snapshot's.
  ZMultiParameter& banks = plugin.M(2);
  banks.Mode = ZMultiParameter::kBanks;
  banks.EditorMode = 9;
  ASSERT_FALSE(banks.HasContinuousControl());
  // 0.4 * 3 = 1.2 rounds to the second of the four banks, at 1/3.
  HostSet(banks, 0.4);
  banks.StoreValueSnapshot(snapshot, false);
  EXPECT_EQ(Attribute(snapshot, "3"), "0.3333333333") << "bank 2 of 4";
  banks.Mode = ZMultiParameter::kNormal;
  banks.EditorMode = 0;
  HostSet(banks, 0.5);
  banks.StoreValueSnapshot(snapshot, false);

  plugin.M(3).Storable = false;
  plugin.M(3).StoreValueSnapshot(snapshot, false);
  EXPECT_EQ(Attribute(snapshot, "4"), "<none>") << "Storable off keeps it out of state snapshots";
  plugin.M(3).StoreValueSnapshot(snapshot, true);
  EXPECT_EQ(Attribute(snapshot, "4"), "0.5") << "StorableInPresets decides for presets";

  Follow(plugin.M(0), "T0");
  HostSet(plugin.M(0), 0.9);
  // Filled with -1, which no position can be, so that the entry written by the load shows.
  double positions[4] = {-1, -1, -1, -1};
  plugin.M(0).LoadValueSnapshot(snapshot, positions, false);
  EXPECT_NEAR(plugin.M(0).Value.GetProcessing(), 1.0 / 3.0, 1e-9);
  EXPECT_NEAR(plugin.T(0), 1.0 / 3.0, 1e-9) << "applied at once";
  EXPECT_NEAR(positions[0], 1.0 / 3.0, 1e-9);
  ZXMLNode empty("MP");
  plugin.M(0).LoadValueSnapshot(empty, nullptr, false);
  EXPECT_DOUBLE_EQ(plugin.M(0).Value.GetProcessing(), 0.5) << "a missing attribute loads the default";

  // Loading a state must not act as a press of the trigger: the value is taken over, but no random
  // values are drawn.
  ZMultiParameter& trigger = plugin.M(1);
  Follow(trigger, "T1");
  trigger.Mode = ZMultiParameter::kTrigger;
  trigger.Randomizer = true;
  const double before = plugin.T(1);
  ZXMLNode on("MP");
  on.SetAttribute("2", ZVariant::FromString("1"));
  trigger.LoadValueSnapshot(on, nullptr, false);
  EXPECT_DOUBLE_EQ(trigger.Value.Value().Get(), 1.0);
  EXPECT_EQ(plugin.T(1), before) << "a randomizing trigger loads without updating its targets";
}

// A loaded snapshot reaches the targets as the new value alone, never by way of a glide's
// old position.
TEST(ZMultiParameter, ASnapshotLoadOfAGlidingMultiparameterSetsItsTargetOnce) {
  // Keeps every value the target passes through, since the final one alone would not show a
  // detour.
  struct Recorder : ZEventReceiver {
    void On(const ZParameterEvent&) { seen.push_back(target->GetAutomationValue()); }
    const ZParameterNumber* target = nullptr;
    std::vector<double> seen;
  };
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  Follow(m, "T0");
  m.Speed.Value().Set(0.2);
  // Settles the glide at 0.5, the old position that must not appear among the recorded values.
  m.UpdateTargets(false, true);
  ASSERT_NEAR(plugin.T(0), 0.5, 1e-12);
  // The target moved by other means meanwhile.
  plugin.targets[0].SetNormalizedQuiet(0.1);
  Recorder recorder;
  recorder.target = &plugin.targets[0];
  plugin.targets[0].ImmediateChangeEvent().Subscribe(&recorder, &Recorder::On);
  ZXMLNode snapshot("MP");
  snapshot.SetAttribute("1", ZVariant::FromString("0.8"));
  m.LoadValueSnapshot(snapshot, nullptr, false);
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_NEAR(recorder.seen[0], 0.8, 1e-12);
  EXPECT_NEAR(m.SmoothedValue.load(), 0.8, 1e-12);
}

// The Value's option bits 0 and 1 are those of the enabled links' targets, found again
// when a link's target changes.
TEST(ZMultiParameter, TheValuesOptionBitsFollowTheLinkedTargets) {
  Macros plugin;
  plugin.Ready();
  // Bit 2 (the 4) is set as well, to show that only bits 0 and 1 are taken over. The Value's own
  // 0x10 must survive each time the links are bound.
  plugin.targets[1].SetOptionBits(1 | 4);
  plugin.targets[2].SetOptionBits(2);
  ZMultiParameter& m = plugin.M(0);
  m.Value.SetOptionBits(0x10);
  ZTargetParameter& link = Follow(m, "T1");
  m.BindLinks();
  EXPECT_EQ(m.Value.GetOptionBits(), 0x10 | 1);
  link.ParameterName = ZString("T2");
  // The new name is only a text until the target is looked up again; binding then collects the
  // bits of the target found.
  link.ResolveTarget();
  m.BindLinks();
  EXPECT_EQ(m.Value.GetOptionBits(), 0x10 | 2);
  // Two enabled links now, to T2 and T1: their bits are joined, 2 | 1 = 3.
  Follow(m, "T1");
  m.BindLinks();
  EXPECT_EQ(m.Value.GetOptionBits(), 0x10 | 3);
  link.ParameterEnabled = false;
  m.BindLinks();
  EXPECT_EQ(m.Value.GetOptionBits(), 0x10 | 1);
  m.Mode = ZMultiParameter::kTrigger;
  m.Randomizer = true;
  m.BindLinks();
  EXPECT_EQ(m.Value.GetOptionBits(), 0x10 | 2) << "a randomizing trigger sets bit 1 alone";
}

TEST(ZMultiParameter, DependantsAreRemovedBySwapping) {
  Macros plugin;
  plugin.Ready();
  ZMultiParameter& m = plugin.M(0);
  for (int32_t n : {4, 7, 9}) m.AddDependant(n);
  // The last entry takes the place of the removed one, so {4, 7, 9} becomes {9, 7}; the order is
  // not kept.
  m.RemoveDependantAt(0);
  EXPECT_EQ(m.GetDependants(), (std::vector<int32_t>{9, 7}));
  try {
    // Two entries are left, so 2 is the first index outside the list and must throw.
    m.RemoveDependantAt(2);
    FAIL() << "no throw";
  } catch (const ZException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), "Index out of range.");
  }
  m.ClearDependants();
  EXPECT_TRUE(m.GetDependants().empty());
}

} // namespace
