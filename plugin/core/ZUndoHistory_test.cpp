/*
 * Tests the undo history at two levels: the bare container, with steps built by hand, and a whole
 * plug-in that turns edits into steps. In the plug-in tests a fake clock takes the place of
 * waiting, since the pause between two edits decides whether they share a step. Fixture.Edit sets
 * a parameter, reports the change and then advances the clock, so its pause counts towards the
 * next edit. Results are read back from the parameter values, the step count and what the host
 * received.
 */
#include "plugin/core/ZUndoHistory.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/testing/ZStateTestPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A prepared plug-in with a host, so that editor changes reach undo.
struct Fixture {
  explicit Fixture(int64_t start = 10000) : clock(start) {
    host.LinkPlugin(&plugin);
    plugin.Ready();
  }
  // Detaches the host while the plug-in is still whole. Members are then destroyed in reverse
  // order, the plug-in before the host and the clock, so it outlives neither.
  ~Fixture() { plugin.SetHostInterface(nullptr); }
  // An editor change of `parameter` to `n` at the current time, then `ms` later.
  void Edit(ZParameterNumber& parameter, double n, int64_t ms = 0) {
    parameter.SetValueNormalized(n);
    plugin.ParameterValueChanged(plugin.GetParameterIndexOf(&parameter), n);
    clock.Advance(ms);
  }
  double A() const { return plugin.a.GetAutomationValue(); }
  double B() const { return plugin.b.GetAutomationValue(); }
  ZUndoHistory& History() { return plugin.GetUndoHistory(); }

  ZFakeClock clock;
  ZStateTestHost host;
  ZStateTestPlugin plugin;
};

TEST(ZUndoHistory, MovingPastEitherEndThrows) {
  ZUndoHistory history;
  try {
    history.StepBack();
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), "Undo is not available.");
  }
  try {
    history.StepForward();
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), "Redo is not available.");
  }
  history.Add(std::make_unique<ZUndoStep>(ZUndoStep::kParameters), false, 32);
  EXPECT_TRUE(history.CanUndo()) << "one step at position 1";
  // CanUndo is true here, yet StepBack needs position 2 or more because it returns the step before
  // the current one.
  EXPECT_THROW(history.StepBack(), ZException);
  history.Add(std::make_unique<ZUndoStep>(ZUndoStep::kParameters), false, 32);
  history.StepBack();
  EXPECT_FALSE(history.CanUndo()) << "two steps at position 1";
}

TEST(ZUndoHistory, RemovingTakesOneStepOutAndRefusesABadIndex) {
  ZUndoHistory history;
  ZUndoStep* steps[3];
  for (ZUndoStep*& step : steps) {
    auto made = std::make_unique<ZUndoStep>(ZUndoStep::kParameters);
    // The raw pointer is kept for comparison only. It stays valid after the move because the
    // history holds pointers, so the steps themselves do not move when its vector grows.
    step = made.get();
    history.Add(std::move(made), false, 32);
  }
  history.StepBack();  // position 2
  std::unique_ptr<ZUndoStep> taken = history.RemoveAt(0);
  EXPECT_EQ(taken.get(), steps[0]);
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(history.At(0), steps[1]);
  EXPECT_EQ(history.Position(), 1) << "the position moves with the steps behind it";
  // The two indices just outside a history of two steps.
  for (int32_t bad : {-1, 2}) {
    try {
      history.RemoveAt(bad);
      FAIL() << bad;
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8Of(e.GetMessage()), "Index out of range.");
    }
  }
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(history.Position(), 1);
}

TEST(ZUndoHistory, EqualSettingsStepsAreMergedUnlessForced) {
  ZUndoHistory history;
  auto snapshot = [](int32_t value) {
    auto step = std::make_unique<ZUndoStep>(ZUndoStep::kSettings);
    ZVariant v;
    v.SetInt32(value);
    step->tree.SetAttribute("#A", v);
    return step;
  };
  // Of the four calls only the second is discarded: the first has nothing to compare with, the
  // third does not ask for merging and the fourth holds another value. That leaves 3 steps.
  EXPECT_TRUE(history.Add(snapshot(1), true, 32));
  EXPECT_FALSE(history.Add(snapshot(1), true, 32));
  EXPECT_TRUE(history.Add(snapshot(1), false, 32));
  EXPECT_TRUE(history.Add(snapshot(2), true, 32));
  EXPECT_EQ(history.Count(), 3);
  EXPECT_EQ(history.Position(), 3);
}

TEST(ZAudioPluginUndo, UndoAndRedoWalkTwoSeparateEditsInOrder) {
  Fixture f;
  const double a0 = f.A(), b0 = f.B();
  f.Edit(f.plugin.a, 0.2, 3000);
  f.Edit(f.plugin.b, 0.9);
  ASSERT_EQ(f.History().Count(), 2);

  struct Expect {
    bool undo;
    double a, b;
  };
  // Undo takes back b first and then a; redo brings them back in the order they were made.
  const Expect steps[] = {{true, 0.2, b0}, {true, a0, b0}, {false, 0.2, b0}, {false, 0.2, 0.9}};
  for (const Expect& e : steps) {
    if (e.undo) f.plugin.Undo();
    else f.plugin.Redo();
    EXPECT_NEAR(f.A(), e.a, 1e-9);
    EXPECT_NEAR(f.B(), e.b, 1e-9);
  }
  EXPECT_FALSE(f.plugin.CanRedo());
  // Two edits recorded two steps; the third appears during the walk, as the last redo needs the
  // newest state to return to.
  EXPECT_EQ(f.History().Count(), 3);
  // Every applied value went to the host too.
  EXPECT_FALSE(f.host.sent.empty());
}

TEST(ZAudioPluginUndo, EditsCloseTogetherFormOneStep) {
  Fixture f;
  f.Edit(f.plugin.a, 0.2, 100);
  f.Edit(f.plugin.b, 0.9);
  EXPECT_EQ(f.History().Count(), 1);
  f.plugin.Undo();
  // Both parameters start at 0.5, and a single undo has to restore the two of them.
  EXPECT_NEAR(f.A(), 0.5, 1e-9);
  EXPECT_NEAR(f.B(), 0.5, 1e-9);
}

TEST(ZAudioPluginUndo, PausesDecideWhereANewStepBegins) {
  struct Case {
    const char* what;
    int64_t pause;
    bool otherParameter;
    bool forget;
    int32_t steps;
  };
  // Each limit is tested from both sides: the same parameter starts a new step at 2000 ms but not
  // at 1999, another parameter at 200 ms but not at 199. A touch end overrides the time, so even
  // 10 ms later a new step begins.
  const Case cases[] = {{"drag with short pauses", 1999, false, false, 1},
                        {"drag after 2 s", 2000, false, false, 2},
                        {"other parameter after 200 ms", 200, true, false, 2},
                        {"other parameter within 200 ms", 199, true, false, 1},
                        {"touch end, then within 200 ms", 10, false, true, 2}};
  for (const Case& c : cases) {
    Fixture f;
    f.Edit(f.plugin.a, 0.2, c.pause);
    // The editor's touch end reaches the plug-in through the table's touch handler.
    if (c.forget) f.plugin.a.OrderedEvent().ExecuteImmediately({nullptr, &f.plugin.a, ZParameterTouchEvent::kEnd, 0});
    f.Edit(c.otherParameter ? f.plugin.b : f.plugin.a, 0.3);
    EXPECT_EQ(f.History().Count(), c.steps) << c.what;
  }
}

// Every editor change, reported or not, and every touch begin reach the plug-in's
// touch observers; a touch end does not.
TEST(ZAudioPluginUndo, EditsAndTouchBeginsReachTheTouchObservers) {
  struct Observer : ZEventReceiver {
    void OnTouch(const ZParameterTouchPayload& p) { seen.push_back(p); }
    std::vector<ZParameterTouchPayload> seen;
  } observer;
  Fixture f;
  f.plugin.ParameterTouchEvent().Subscribe(&observer, &Observer::OnTouch);
  const int32_t b = f.plugin.GetParameterIndexOf(&f.plugin.b);
  f.plugin.b.SetValueNormalized(0.25);
  f.plugin.b.EditEvent().ExecuteImmediately({nullptr, &f.plugin.b, 0});
  f.plugin.ParameterValueChanged(b, 0.25);  // no change since the last report: no host call
  f.plugin.b.OrderedEvent().ExecuteImmediately({nullptr, &f.plugin.b, ZParameterTouchEvent::kBegin, 0});
  f.plugin.b.OrderedEvent().ExecuteImmediately({nullptr, &f.plugin.b, ZParameterTouchEvent::kEnd, 0});
  // One call each for the edit event, the repeated report and the touch begin.
  ASSERT_EQ(observer.seen.size(), 3u);
  for (const ZParameterTouchPayload& p : observer.seen) {
    EXPECT_EQ(p.index, b);
    EXPECT_NEAR(p.value, 0.25, 1e-12);
  }
  EXPECT_EQ(f.host.sent.size(), 1u);
  EXPECT_EQ(f.History().Count(), 1);
}

TEST(ZAudioPluginUndo, The33rdStepDropsTheOldest) {
  Fixture f;
  // A pause of 2500 ms is past the 2000 ms limit, so each of the 33 edits makes its own step.
  // Dividing by 40 keeps the values different and below 1.
  for (int i = 1; i <= 33; ++i) f.Edit(f.plugin.a, i / 40.0, 2500);
  ASSERT_EQ(f.History().Count(), 32);
  // The oldest left returns A to where the second edit found it.
  EXPECT_NEAR(f.History().At(0)->values[0].value, 1 / 40.0, 1e-9);
}

TEST(ZAudioPluginUndo, ANewEditAfterUndoingDropsTheRedoSteps) {
  Fixture f;
  for (int i = 1; i <= 3; ++i) f.Edit(f.plugin.a, i / 10.0, 2500);
  f.plugin.Undo();
  f.plugin.Undo();
  EXPECT_TRUE(f.plugin.CanRedo());
  // The last edit above already moved the clock on by 2500 ms, so this one starts a new step
  // instead of joining an earlier one.
  f.Edit(f.plugin.b, 0.9);
  EXPECT_FALSE(f.plugin.CanRedo());
  EXPECT_EQ(f.History().Position(), f.History().Count());
}

TEST(ZAudioPluginUndo, UndoWithNothingToUndoDoesNothing) {
  Fixture f;
  // Unlike StepBack and StepForward, the plug-in's own calls must not throw at either end.
  f.plugin.Undo();
  f.plugin.Redo();
  EXPECT_EQ(f.History().Count(), 0);
  EXPECT_NEAR(f.A(), 0.5, 1e-9);
}

TEST(ZAudioPluginUndo, SettingsStepsReturnToASnapshotAndSkipUnchangedOnes) {
  Fixture f;
  f.plugin.UndoStoreSettings(false);
  f.plugin.UndoStoreSettings(false);
  EXPECT_EQ(f.History().Count(), 1);
  // The value is set without reporting an edit, so the snapshot is the only step to undo to. The
  // redo to 0.7 below shows that undoing also keeps the state it leaves.
  f.plugin.a.SetValueNormalized(0.7);
  f.plugin.Undo();
  EXPECT_NEAR(f.A(), 0.5, 1e-9);
  f.plugin.Redo();
  EXPECT_NEAR(f.A(), 0.7, 1e-9);
}

TEST(ZAudioPluginUndo, AHostedModuleNeverRecords) {
  ZFakeClock clock(5000);
  ZStateTestPlugin host;
  ZStateTestPlugin module;
  module.SetParent(&host);
  ZStateTestHost adapter;
  module.SetHostInterface(&adapter);
  module.Ready();
  module.a.SetValueNormalized(0.1);
  module.ParameterValueChanged(module.GetParameterIndexOf(&module.a), 0.1);
  // Even a direct request for a snapshot must record nothing while the plug-in has a parent.
  module.UndoStoreSettings(true);
  EXPECT_EQ(module.GetUndoHistory().Count(), 0);
  // The adapter is declared after the module and so is destroyed first; the module must let go of
  // it before that.
  module.SetHostInterface(nullptr);
}

} // namespace
