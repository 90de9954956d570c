// The plug-in's deferred requests that run on the thread that executes pending events.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/testing/ZRecordingHost.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Runs whatever is pending, on the calling thread. The queue is shared by all tests here, so each
// test also calls this first, or events left by an earlier one would run in its middle.
void RunGUIEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

class Requests : public ZAudioPlugin {
public:
  Requests() : ZAudioPlugin(ZString("Requests")) {}
  void SetupGUIDone() override { ++guiDone; }
  void MIDINotification(int32_t number, int32_t channel) override { heard.push_back({number, channel}); }
  int32_t GetLatency() override { return latency; }

  int guiDone = 0;
  int32_t latency = 0;
  std::vector<std::pair<int32_t, int32_t>> heard;
};

TEST(ZAudioPluginRequests, ASetupAnnouncesItselfToTheGUIAndTheParameterOwner) {
  struct Listener : ZEventReceiver {
    ZParameterGroup* group = nullptr;
    void On(const ZParameterGroupEvent& e) { group = e.group; }
  } listener;
  RunGUIEvents();
  Requests plugin;
  plugin.PrepareParameters();
  plugin.OwnerEvent().Subscribe(&listener, &Listener::On);
  plugin.SetSampleRate(48000.0);
  plugin.Setup();
  // Setup only posts its announcements; the hook and the listener stay untouched until the queue
  // is run.
  EXPECT_EQ(plugin.guiDone, 0);
  EXPECT_EQ(listener.group, nullptr);
  RunGUIEvents();
  EXPECT_EQ(plugin.guiDone, 1);
  EXPECT_EQ(listener.group, &plugin);

  plugin.SetupGUIDoneRequest().ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, &plugin, 0});
  RunGUIEvents();
  EXPECT_EQ(plugin.guiDone, 2);
}

TEST(ZAudioPluginRequests, TheParametersChangedRequestSetsUpAndReportsTheLatency) {
  RunGUIEvents();
  Requests plugin;
  ZRecordingHost host;
  host.LinkPlugin(&plugin);
  plugin.PrepareParameters();
  plugin.SetSampleRate(48000.0);
  plugin.Setup();
  // Changed after Setup, so the 64 the host reports below must have come through the posted
  // request.
  plugin.latency = 64;
  plugin.ParametersChangedRequest().ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, &plugin, 0});
  EXPECT_EQ(host.Count("latency"), 0);
  RunGUIEvents();
  EXPECT_EQ(host.GetLatency(), 64);
  EXPECT_TRUE(plugin.IsInterpolationResetRequested());
  // The host is declared after the plug-in and so is destroyed first; the link is cut while both
  // still exist.
  plugin.SetHostInterface(nullptr);
}

TEST(ZAudioPluginRequests, MIDINotificationsReachTheHookInOrderWithoutAllocating) {
  RunGUIEvents();
  Requests plugin;
  plugin.PostMIDINotification(1, 64);  // off: nothing
  plugin.SetMIDINotification(true);
  {
    ZAllocationCounter counter;
    // The post takes channel then number, the hook gets number then channel: i = 99 is posted as
    // (3, 99) and heard as (99, 3).
    for (uint8_t i = 0; i < 100; ++i) plugin.PostMIDINotification(uint8_t(i % 16), i);
    EXPECT_EQ(counter.Count(), 0);
  }
  EXPECT_TRUE(plugin.heard.empty());
  RunGUIEvents();
  ASSERT_EQ(plugin.heard.size(), 100u);
  EXPECT_EQ(plugin.heard[0], std::make_pair(0, 0));
  EXPECT_EQ(plugin.heard[99], std::make_pair(99, 99 % 16));

  // A full ring drops what comes later; after the request ran, words are kept again.
  plugin.heard.clear();
  // 300 posts without a run in between: 256 are kept and the last 44 are lost.
  for (int i = 0; i < 300; ++i) plugin.PostMIDINotification(2, uint8_t(i));
  RunGUIEvents();
  EXPECT_EQ(plugin.heard.size(), 256u);
  plugin.PostMIDINotification(3, 7);
  RunGUIEvents();
  // The list was not cleared since, so the one new word makes 257.
  ASSERT_EQ(plugin.heard.size(), 257u);
  EXPECT_EQ(plugin.heard.back(), std::make_pair(7, 3));

  // Others post the request with the word as its payload.
  plugin.MIDINotificationRequest().AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, &plugin, (5 << 8) | 9});
  // The payload holds the channel above the low eight bits and the number in them: (5 << 8) | 9 is
  // 1289 and arrives as number 9, channel 5.
  RunGUIEvents();
  EXPECT_EQ(plugin.heard.back(), std::make_pair(9, 5));
}

} // namespace
