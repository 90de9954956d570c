#include "plugin/core/ZAudioPluginInterface.h"

#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/testing/ZRecordingHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Calls = std::vector<ZRecordingHost::Call>;

class ZAudioPluginInterfaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    host.LinkPlugin(&plugin);
    plugin.PrepareParameters();
  }

  ZFakeClock clock{5000};
  ZTestGains plugin{3};
  ZRecordingHost host;
};

TEST_F(ZAudioPluginInterfaceTest, ATouchOpensOneEditUntilItEnds) {
  host.BeginTouch(1);
  clock.Advance(999);
  host.BeginTouch(1);
  host.EndTouch(1);
  host.EndTouch(1);  // no longer touched: nothing
  EXPECT_EQ(host.Calls(), (Calls{{"begin", 1, 0.0}, {"end", 1, 0.0}}));
  EXPECT_EQ(host.GetTouchCount(), 0);
}

TEST_F(ZAudioPluginInterfaceTest, AnUnrefreshedTouchEndsAfterASecond) {
  // The timer ticks every 100 ms; touches start between ticks.
  for (int64_t phase : {0, 1, 50, 99}) {
    ZRecordingHost adapter;
    clock.Set(10000 + phase);
    adapter.BeginTouch(0);
    const int64_t start = clock.Milliseconds();
    int64_t endedAfter = -1;
    for (int64_t tick = 10100; tick <= 12000 && endedAfter < 0; tick += 100) {
      clock.Set(tick);
      adapter.EndExpiredTouches();
      if (adapter.Count("end") == 1) endedAfter = tick - start;
    }
    EXPECT_GT(endedAfter, 1000) << phase;
    EXPECT_LE(endedAfter, 1100) << phase;
  }
}

TEST_F(ZAudioPluginInterfaceTest, SentChangesKeepTheirTouchOpen) {
  host.SendAutomation(0, 0.1);
  clock.Advance(800);
  host.SendAutomation(0, 0.2);
  host.SendAutomation(2, 0.3);
  clock.Advance(800);
  host.EndExpiredTouches();  // the first touch was refreshed 800 ms ago
  host.SendAutomation(3, 0.4);  // outside the host-exposed count
  host.SendAutomation(-1, 0.4);
  EXPECT_EQ(host.Calls(), (Calls{{"begin", 0, 0.0}, {"automate", 0, 0.1}, {"automate", 0, 0.2}, {"begin", 2, 0.0}, {"automate", 2, 0.3}}));
  clock.Advance(201);
  host.EndExpiredTouches();
  EXPECT_EQ(host.Count("end"), 2);
}

TEST_F(ZAudioPluginInterfaceTest, EndAllTouchesEndsThemInOrder) {
  for (int32_t i = 0; i < 40; ++i) host.BeginTouch(i);  // beyond the inline room
  host.Forget();
  host.EndAllTouches();
  const Calls calls = host.Calls();
  ASSERT_EQ(calls.size(), 40u);
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(calls[size_t(i)], (ZRecordingHost::Call{"end", i, 0.0}));
  EXPECT_EQ(host.GetTouchCount(), 0);
  host.BeginTouch(3);
  EXPECT_EQ(host.Count("begin"), 1);
}

TEST_F(ZAudioPluginInterfaceTest, TouchEventsOfOtherKindsChangeNothing) {
  for (int32_t kind : {int32_t(ZParameterTouchEvent::kHandled), 1, 2, int32_t(ZParameterTouchEvent::kContextClick)}) {
    ZParameterTouchEvent event{nullptr, kind, 0};
    host.TouchAutomation(0, event);
  }
  EXPECT_TRUE(host.Calls().empty());
}

TEST_F(ZAudioPluginInterfaceTest, ASuspendCounterNeverStaysNegative) {
  plugin.AutomationSuspendCounter() = -3;
  { ZAutomationSuspend suspend(plugin.AutomationSuspendCounter()); }
  EXPECT_EQ(plugin.AutomationSuspendCounter().load(), 0);
}

} // namespace
