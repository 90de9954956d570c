/*
 * Exercises the plug-in host interface through a recording host that logs the calls it receives.
 * The first group links a plug-in the fixture owns and drives latency reports, touches and sent
 * changes against a fake clock, comparing the log with the expected begin, automate and end calls.
 * The second group attaches heap plug-ins, which the host then owns and deletes, and checks
 * layout, failed set-up, host detection, settings and deferred set-up work. Tests that change
 * static flags put them back, since those outlive a single test.
 */
#include "plugin/core/ZAudioPluginInterface.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZRecordingHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<ZRecordingHost::Call>;

// The plug-in is linked, not attached, so the fixture keeps ownership. The clock is declared first
// and therefore exists before the plug-in and host and outlives both. With three gains the
// host-exposed indexes are 0 to 2.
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

// Adapters call the base first: it keeps the latency and remembers that a nonzero one
// was reported, even after a later 0.
TEST_F(ZAudioPluginInterfaceTest, OnlyANonzeroLatencyCountsAsReported) {
  struct Case {
    int32_t samples;
    bool reported;
  };
  EXPECT_FALSE(host.IsLatencyReported());
  for (const Case& c : {Case{0, false}, Case{64, true}, Case{0, true}}) {
    host.ReportLatency(c.samples);
    EXPECT_EQ(host.GetLatency(), c.samples);
    EXPECT_EQ(host.IsLatencyReported(), c.reported) << c.samples;
  }
  // The recorder logs zero reports too, so all three calls count.
  EXPECT_EQ(host.Count("latency"), 3);
}

TEST_F(ZAudioPluginInterfaceTest, ATouchOpensOneEditUntilItEnds) {
  host.BeginTouch(1);
  clock.Advance(999);
  // At 999 ms the touch is still open, so this only refreshes its time and no second begin is
  // logged.
  host.BeginTouch(1);
  host.EndTouch(1);
  host.EndTouch(1);  // no longer touched: nothing
  EXPECT_EQ(host.Calls(), (Calls{{"begin", 1, 0.0}, {"end", 1, 0.0}}));
  EXPECT_EQ(host.GetTouchCount(), 0);
}

TEST_F(ZAudioPluginInterfaceTest, AnUnrefreshedTouchEndsAfterASecond) {
  // The timer ticks every 100 ms; touches start between ticks.
  for (int64_t phase : {0, 1, 50, 99}) {
    // A new host for each phase starts with no touches and an empty log. No plug-in is linked to
    // it, as the touch list works without one.
    ZRecordingHost adapter;
    clock.Set(10000 + phase);
    adapter.BeginTouch(0);
    const int64_t start = clock.Milliseconds();
    int64_t endedAfter = -1;
    // The limit is strict: from phase 0 the tick at 11000 finds an age of exactly 1000 and leaves
    // the touch, and 11100 ends it at 1100. From phase 99 the start is 10099, and 11100 ends it at
    // 1001. If no tick ends it, endedAfter stays -1 and the lower bound fails.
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
  // Both touches were last refreshed 800 ms ago, so 201 more makes them 1001 ms old and one pass
  // ends both.
  clock.Advance(201);
  host.EndExpiredTouches();
  EXPECT_EQ(host.Count("end"), 2);
}

TEST_F(ZAudioPluginInterfaceTest, EndAllTouchesEndsThemInOrder) {
  // BeginTouch does not check the index against the plug-in's count, so 40 touches fit a plug-in
  // with three gains. The list holds 16 inline.
  for (int32_t i = 0; i < 40; ++i) host.BeginTouch(i);  // beyond the inline room
  // Drops the 40 begins, so the log below holds ends alone and the later begin count starts from
  // 0.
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
  // The constructor raises -3 to -2 and the destructor would bring it back to -3, which is below
  // 0, so it stores 0.
  plugin.AutomationSuspendCounter() = -3;
  { ZAutomationSuspend suspend(plugin.AutomationSuspendCounter()); }
  EXPECT_EQ(plugin.AutomationSuspendCounter().load(), 0);
}

} // namespace

namespace {

// A plug-in whose whole stored state is one number, with counters for the calls it gets. The
// pointer given to the constructor must outlive the plug-in, because the destructor writes through
// it.
class StatePlugin : public ZAudioPlugin {
public:
  explicit StatePlugin(bool* destroyed = nullptr) : ZAudioPlugin(ZString("State")), destroyed_(destroyed) {}
  ~StatePlugin() override {
    if (destroyed_) *destroyed_ = true;
  }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    if (failSetup) throw ZException(ZString("The definition is damaged."));
  }
  // Replaces the base store, so no parameters are written. A load through StoreLock first saves
  // the current state as its backup, so saves can rise during a load as well. A node without the
  // attribute leaves mix as it is.
  void StorePreset(const ZXMLStoreContext& context) override {
    if (context.IsSaving()) {
      ZVariant value;
      value.SetDouble(mix);
      context.node->SetAttribute(ZHashedString("Mix"), value);
      ++saves;
    } else {
      ++loads;
      if (context.node->HasAttribute(ZHashedString("Mix"))) mix = context.node->GetCachedAttribute().GetDouble();
    }
  }
  void DestroyParameters() override {
    ++destroyCalls;
    ZAudioPlugin::DestroyParameters();
  }

  // Shared by every instance, so a test that sets it must clear it before other plug-ins are
  // attached.
  static inline bool failSetup = false;
  double mix = 0.25;
  int saves = 0;
  int loads = 0;
  int destroyCalls = 0;

private:
  bool* destroyed_;
};

TEST(ZAudioPluginInterface, AttachTakesThePluginAndItsWidestLayout) {
  bool destroyed = false;
  {
    ZRecordingHost host;
    auto* plugin = new StatePlugin(&destroyed);
    // Must come before AttachPlugin, which takes both channel counts and the channels per bus from
    // this maximum.
    plugin->SetMaxChannelsPerBus(6);
    host.AttachPlugin(plugin, ZString("State"));
    EXPECT_EQ(plugin->GetHostInterface(), &host);
    EXPECT_TRUE(plugin->IsInitialized());
    EXPECT_EQ(host.GetInputChannels(), 6);
    EXPECT_EQ(host.GetOutputChannels(), 6);
    EXPECT_EQ(plugin->GetHostChannelsPerBus(), 6);

    EXPECT_TRUE(host.SetSampleRate(44100.0));
    EXPECT_FALSE(host.SetSampleRate(44100.0));
    EXPECT_TRUE(host.SetChannelCounts(2, 1));
    EXPECT_FALSE(host.SetChannelCounts(2, 1));
    // The larger of 2 and 1 gives 2 channels per bus. That differs from the 6 set at attach, so
    // the set-up runs despite onlyIfChanged.
    host.ApplyChannelCounts(true);
    EXPECT_EQ(plugin->GetHostChannelsPerBus(), 2);
    EXPECT_EQ(plugin->GetOversampledRate(), 44100.0);
    EXPECT_EQ(host.GetChangedMark(), 1);

    EXPECT_TRUE(host.SetOffline(true));
    EXPECT_FALSE(host.SetOffline(true));
    EXPECT_TRUE(plugin->IsOffline());
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST(ZAudioPluginInterface, AFailedInitialisationIsReportedAndLeavesTheInterfaceUsable) {
  ZReportRecorder reports;
  StatePlugin::failSetup = true;
  ZRecordingHost host;
  host.AttachPlugin(new StatePlugin, ZString("State"));
  StatePlugin::failSetup = false;
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_NE(reports.Reports()[0].find(u"The definition is damaged."), std::u16string::npos);
  host.SetSampleRate(48000.0);
  host.SetChannelCounts(2, 2);
  host.ApplyChannelCounts(false);
  float left[64] = {0.5f}, right[64] = {};
  float* ins[2] = {left, right};
  float outL[64] = {}, outR[64] = {};
  float* outs[2] = {outL, outR};
  host.ProcessAudio(ins, outs, 64);
  // 64 frames are below the default block size of 2048, so they arrive as one chunk, which shows
  // that the block reached the plug-in after its failed set-up.
  EXPECT_EQ(host.GetAudioPlugin()->GetLastBlockLength(), 64);
}

TEST(ZAudioPluginInterface, DetectHostNeedsTheWholeSixLetters) {
  const struct {
    const char* host;
    bool quirk;
  } cases[] = {{"BITWIG Studio 5", true}, {"bitwig", true},  {"Bitw", false},
               {"", false},               {"Bitwag", false}, {"Reaper", false}};
  for (const auto& c : cases) {
    // DetectHost sets this static flag, so a value left by the previous case would hide a wrong
    // result.
    ZAudioPluginInterface::HostQuirkBitwig = false;
    ZRecordingHost host;
    host.SetHostProductText(ZString(c.host));
    host.DetectHost();
    EXPECT_EQ(ZAudioPluginInterface::HostQuirkBitwig.load(), c.quirk) << c.host;
  }
  ZAudioPluginInterface::HostQuirkBitwig = false;
}

TEST(ZAudioPluginInterface, SettingsGoThroughAZBXTreeNamedAfterThePlugin) {
  ZRecordingHost host;
  auto* plugin = new StatePlugin;
  host.AttachPlugin(plugin, ZString("My Plug 2"));
  // The spaces are dropped, while letters and the digit stay.
  EXPECT_EQ(host.GetSettingsRootName(), ZString("MyPlug2settings"));

  ZMemoryStream stream;
  ASSERT_TRUE(host.SaveSettings(stream));
  stream.Seek(0, 0);
  ZXMLNode tree;
  tree.Load(stream);
  EXPECT_EQ(tree.GetName(), ZString("MyPlug2settings"));

  // Differs from the saved 0.25, so the final check passes only if the value came from the stream.
  plugin->mix = 0.9;
  stream.Seek(0, 0);
  ASSERT_TRUE(host.LoadSettings(stream));
  EXPECT_EQ(plugin->mix, 0.25);
}

TEST(ZAudioPluginInterface, AStreamThatIsNoXMLFailsTheLoad) {
  ZReportRecorder reports;
  ZRecordingHost host;
  auto* plugin = new StatePlugin;
  host.AttachPlugin(plugin, ZString("My Plug 2"));
  ZMemoryStream stream;
  const char garbage[] = "\x01\x02 this is not a settings stream";
  stream.Write(garbage, int32_t(sizeof(garbage)));
  stream.Seek(0, 0);
  EXPECT_FALSE(host.LoadSettings(stream));
  // The failure comes before the plug-in's own store is reached, so its state is untouched.
  EXPECT_EQ(plugin->loads, 0);
  ASSERT_EQ(reports.Count(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the error detail after it open.
  EXPECT_EQ(reports.Reports()[0].rfind(u"Error loading plugin settings for My Plug 2.\n\n", 0), 0u);
}

// Set-up work that posts its own next step, a given number of times, always to the queue
// it ran from.
struct ChainedWork : ZEventReceiver {
  explicit ChainedWork(int32_t steps) : left(steps) { event.Subscribe(this, &ChainedWork::Run); }
  void Run(const ZPluginRequest& request) {
    ++runs;
    // A count of n gives n runs, each posted by the one before, so every step needs a further
    // round of the queue.
    if (--left > 0) event.ExecuteLater(request.queue, request);
  }
  ZEventT<ZPluginRequest> event;
  int32_t left;
  int32_t runs = 0;
};

// A host's state or activation call completes its own plug-in's set-up work on the calling
// thread, round after round, also while a message box is open. Another instance's set-up
// work and the GUI queue (an editor's input, its layout) wait for the GUI thread.
TEST(ZAudioPluginInterface, CompleteDeferredWorkRunsOnlyItsOwnSetUpQueueToTheEnd) {
  ZReportRecorder reports;
  // Runs what earlier tests may have left queued, so it cannot mix with the work counted below.
  ZGUIEventPump::Tick();
  for (bool messageBox : {false, true}) {
    SCOPED_TRACE(messageBox);
    ZRecordingHost a, b;
    auto* own = new StatePlugin;
    auto* other = new StatePlugin;
    a.AttachPlugin(own, ZString("A"));
    b.AttachPlugin(other, ZString("B"));
    ChainedWork ownWork(5), otherWork(1), guiWork(1);
    ownWork.event.ExecuteLater(&own->SetupQueue(), {nullptr, own, 0});
    otherWork.event.ExecuteLater(&other->SetupQueue(), {nullptr, other, 0});
    guiWork.event.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, own, 0});
    ZGUIEventPump::SetMessageBoxOpen(messageBox);
    a.CompleteDeferredWork();
    ZGUIEventPump::SetMessageBoxOpen(false);
    EXPECT_EQ(ownWork.runs, 5);
    EXPECT_EQ(own->SetupQueue().Count(), 0);
    EXPECT_EQ(otherWork.runs, 0);
    EXPECT_EQ(guiWork.runs, 0);
    // One tick reaches both the other instance's set-up queue and the GUI queue.
    ZGUIEventPump::Tick();
    EXPECT_EQ(otherWork.runs, 1);
    EXPECT_EQ(guiWork.runs, 1);
  }
  EXPECT_EQ(reports.Count(), 0u);

  // Work that never ends is cut after 16 rounds, reported, and goes on with the ticks.
  ZRecordingHost host;
  auto* plugin = new StatePlugin;
  host.AttachPlugin(plugin, ZString("Endless"));
  ChainedWork endless(100);
  endless.event.ExecuteLater(&plugin->SetupQueue(), {nullptr, plugin, 0});
  host.CompleteDeferredWork();
  EXPECT_EQ(endless.runs, ZAudioPluginInterface::kSetupRounds);
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_NE(reports.Reports()[0].find(u"Endless"), std::u16string::npos);
  // 16 of the 100 steps have run and the next is still queued, so one tick takes the count to 17.
  ZGUIEventPump::Tick();
  EXPECT_EQ(endless.runs, ZAudioPluginInterface::kSetupRounds + 1);
}

} // namespace
