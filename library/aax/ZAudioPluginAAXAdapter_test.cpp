/*
 * Drives the AAX adapter through the calls a host makes and checks what arrives on the other side:
 * parameters by text id, field set-up and block processing, transport, MIDI in both directions,
 * notifications and state chunks. Most cases build a ZAAXTestRig, which joins a fake controller, a
 * probe plug-in and the context fields of one block, with the adapter already initialised. A case
 * then changes a host or plug-in value, makes a call or runs a block, and reads the result. The
 * threaded cases hold the table or window lock on purpose and use handshakes or short sleeps to
 * fix the order of events.
 */
#include "library/aax/ZAudioPluginAAXAdapter.h"

#include "library/aax/ZAAXEntry.h"
#include "library/aax/testing/ZAAXTestRig.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "plugin/core/testing/ZSetupWorkTesting.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/testing/ZBusyMessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// This helper and the two after it also expect AAX_SUCCESS. Where a test below gets an empty text
// or 0.0 through them, the adapter gave that neutral answer as a success, not as an error.
std::string Name(const ZAudioPluginAAXAdapter& a, const char* id, int32_t length) {
  AAX_CString text;
  EXPECT_EQ(a.GetParameterNameOfLength(id, &text, length), AAX_SUCCESS);
  return text.StdString();
}

std::string Text(const ZAudioPluginAAXAdapter& a, const char* id, double value, int32_t length) {
  AAX_CString text;
  EXPECT_EQ(a.GetParameterStringFromValue(id, value, &text, length), AAX_SUCCESS);
  return text.StdString();
}

double Value(const ZAudioPluginAAXAdapter& a, const char* id) {
  // Starting at -1 tells a call that wrote 0.0 from one that wrote nothing.
  double v = -1.0;
  EXPECT_EQ(a.GetParameterNormalizedValue(id, &v), AAX_SUCCESS);
  return v;
}

// ---- Parameters ------------------------------------------------------------------------

TEST(ZAudioPluginAAXAdapter, PublishesOneParameterPerPluginParameterAndTheBypass) {
  ZAAXTestRig rig;
  const int32_t count = rig.plugin->GetHostParameterCount();
  ASSERT_GT(count, 4);
  int32_t published = 0;
  rig.adapter->GetNumberOfParameters(&published);
  // One more than the plug-in's own count, for the bypass.
  ASSERT_EQ(published, count + 1);
  AAX_CString id;
  rig.adapter->GetParameterIDFromIndex(0, &id);
  EXPECT_EQ(id.StdString(), "MasterBypassID");
  for (int32_t i = 0; i < count; ++i) {
    rig.adapter->GetParameterIDFromIndex(i + 1, &id);
    // Index and id differ by one: the host's index i + 1 carries the id text of i, because the
    // bypass sits at index 0 under an id of its own.
    EXPECT_EQ(id.StdString(), std::to_string(i));
    AAX_IParameter* p = rig.adapter->ParameterManager().GetParameterByID(id.Get());
    ASSERT_NE(p, nullptr);
    ZBuffer name = rig.plugin->GetParameterDisplayName(i, false).ToAnsiBuffer(true);
    EXPECT_EQ(p->Name().StdString(), reinterpret_cast<const char*>(name.GetData()));
    EXPECT_TRUE(p->Automatable());
  }
  AAX_IParameter* bypass = rig.adapter->ParameterManager().GetParameterByID("MasterBypassID");
  ASSERT_NE(bypass, nullptr);
  EXPECT_EQ(bypass->Name().StdString(), "Master Bypass");
  EXPECT_EQ(bypass->GetNumberOfSteps(), 2u);
  EXPECT_EQ(bypass->GetType(), AAX_eParameterType_Discrete);
}

TEST(ZAudioPluginAAXAdapter, HostParametersTakeStepsAndThePresentValueAsDefault) {
  auto* plugin = new ZAAXProbePlugin({});
  auto adapter = std::make_unique<ZAudioPluginAAXAdapter>(plugin, ZString("Probe"), nullptr);
  // Set before Initialize, because the default is taken from the value the parameter has when it
  // is published. The rig would initialise too early for this, so the adapter is built by hand.
  plugin->levels[1].SetValueNormalized(0.25);
  ZFakeAAXController controller;
  adapter->Initialize(&controller);
  AAX_IParameter* level = adapter->ParameterManager().GetParameterByID("1");
  ASSERT_NE(level, nullptr);
  EXPECT_NEAR(level->GetNormalizedDefaultValue(), 0.25, 1e-6);
  EXPECT_EQ(level->GetType(), AAX_eParameterType_Continuous);
  // A continuous parameter reports 128 steps, the plug-in's switch 1 and the bypass 2. The step
  // count alone therefore does not tell a host parameter's type.
  EXPECT_EQ(level->GetNumberOfSteps(), 128u);
  const int32_t toggle = plugin->GetParameterIndexOf(&plugin->toggle);
  AAX_IParameter* sw = adapter->ParameterManager().GetParameterByID(std::to_string(toggle).c_str());
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->GetType(), AAX_eParameterType_Discrete);
  EXPECT_EQ(sw->GetNumberOfSteps(), 1u);
  double d = -1;
  EXPECT_EQ(adapter->GetParameterDefaultNormalizedValue("1", &d), AAX_SUCCESS);
  EXPECT_NEAR(d, 0.25, 1e-9);
  // The number display: three decimals.
  AAX_CString text;
  // Asks the published parameter itself for the text, not the adapter, so this is the parameter's
  // own number format and not the plug-in's text for the value.
  level->GetNormalizedValueString(0.5, 10, &text);
  EXPECT_EQ(text.StdString(), "0.500");
}

TEST(ZAudioPluginAAXAdapter, BypassNamesAndTextsByLength) {
  ZAAXTestRig rig;
  // Lengths on both sides of each threshold. The full name needs 13 characters, 8 to 12 give the
  // eight-character form, 6 and 7 the next one. Below that the shortest form is returned even for
  // length 0, so the bypass name is chosen from a list and not cut.
  const struct {
    int32_t length;
    const char* name;
  } names[] = {{13, "Master Bypass"}, {12, "Mast Byp"}, {8, "Mast Byp"}, {7, "MstByp"},
               {6, "MstByp"},         {5, "MByp"},      {0, "MByp"}};
  for (const auto& c : names) EXPECT_EQ(Name(*rig.adapter, "MasterBypassID", c.length), c.name) << c.length;
  AAX_CString full;
  rig.adapter->GetParameterName("MasterBypassID", &full);
  EXPECT_EQ(full.StdString(), "Master Bypass");
  // The value text follows the same idea: "Bypassed" needs 8 characters and 7 gives "Byp", while
  // "Off" is returned whole even for length 2.
  EXPECT_EQ(Text(*rig.adapter, "MasterBypassID", 1.0, 8), "Bypassed");
  EXPECT_EQ(Text(*rig.adapter, "MasterBypassID", 1.0, 7), "Byp");
  EXPECT_EQ(Text(*rig.adapter, "MasterBypassID", 0.0, 8), "Off");
  EXPECT_EQ(Text(*rig.adapter, "MasterBypassID", 0.0, 2), "Off");
}

TEST(ZAudioPluginAAXAdapter, ParameterNamesAreShortenedToTheHostLength) {
  ZAAXTestRig rig;
  // The id is the decimal text of the parameter's index, looked up here so the test does not
  // depend on where the switch stands in the table.
  const std::string id = std::to_string(rig.plugin->GetParameterIndexOf(&rig.plugin->toggle));
  EXPECT_EQ(Name(*rig.adapter, id.c_str(), 32), "Feedback Gain");
  // Shortening works on the words, not by cutting the end: 8 characters keep the start of both
  // words, and 3 leave the initials.
  EXPECT_EQ(Name(*rig.adapter, id.c_str(), 8), "FeedGain");
  EXPECT_EQ(Name(*rig.adapter, id.c_str(), 3), "FG");
}

TEST(ZAudioPluginAAXAdapter, ValueTextsAreCutToTheHostLength) {
  ZAAXTestRig rig;
  // A length of 100 is meant to leave room for the whole text, which then serves as the reference.
  // Unlike names, value texts lose their end: length 3 keeps the first three characters and length
  // 0 gives an empty text.
  const std::string whole = Text(*rig.adapter, "0", 0.5, 100);
  ASSERT_GT(whole.size(), 3u);
  EXPECT_EQ(Text(*rig.adapter, "0", 0.5, 3), whole.substr(0, 3));
  EXPECT_EQ(Text(*rig.adapter, "0", 0.5, 0), "");
}

TEST(ZAudioPluginAAXAdapter, SetValueStoresTheHostValueButHandsTheClampedOneToThePlugin) {
  ZAAXTestRig rig;
  // An out-of-range value ends up in two places. The published parameter keeps the host's 1.7, the
  // plug-in gets 1.0, and reading through the adapter answers with the plug-in's 1.0.
  EXPECT_EQ(rig.adapter->SetParameterNormalizedValue("3", 1.7), AAX_SUCCESS);
  AAX_IParameter* p = rig.adapter->ParameterManager().GetParameterByID("3");
  EXPECT_FLOAT_EQ(float(p->GetNormalizedValue()), 1.7f);
  EXPECT_DOUBLE_EQ(rig.plugin->levels[3].GetAutomationValue(), 1.0);
  EXPECT_DOUBLE_EQ(Value(*rig.adapter, "3"), 1.0);

  rig.plugin->levels[2].SetValueNormalized(0.5);
  // A relative change starts from the plug-in's value: 0.5 + 0.7 is 1.2, limited to 1.0. Here the
  // published parameter holds the limited value too, unlike after the absolute call above.
  EXPECT_EQ(rig.adapter->SetParameterNormalizedRelative("2", 0.7), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(rig.plugin->levels[2].GetAutomationValue(), 1.0);
  EXPECT_DOUBLE_EQ(rig.adapter->ParameterManager().GetParameterByID("2")->GetNormalizedValue(), 1.0);

  // The bypass is a switch for the plug-in, and these two values lie on either side of its
  // threshold.
  EXPECT_EQ(rig.adapter->SetParameterNormalizedValue("MasterBypassID", 0.6), AAX_SUCCESS);
  EXPECT_TRUE(rig.plugin->Bypass().IsOn());
  EXPECT_EQ(rig.adapter->SetParameterNormalizedValue("MasterBypassID", 0.4), AAX_SUCCESS);
  EXPECT_FALSE(rig.plugin->Bypass().IsOn());
}

TEST(ZAudioPluginAAXAdapter, IdsOutsideTheParametersAnswerNeutrallyAndChangeNothing) {
  // The three numbers are the count of level parameters, the input buses and the latency in
  // samples.
  ZAAXTestRig rig({10, 1, 0});
  const int32_t count = rig.plugin->GetHostParameterCount();
  std::vector<double> before;
  for (int32_t i = 0; i < 10; ++i) before.push_back(rig.plugin->levels[i].GetAutomationValue());
  // Guards the test itself: if the probe gained more parameters, id 17 would become valid and the
  // cases below would prove nothing.
  ASSERT_LE(count, 17);
  // One id past the end, a negative one and one too large for 32 bits. The last would name some
  // real parameter if its number were wrapped instead of refused.
  for (const char* id : {"17", "-1", "99999999999"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Name(*rig.adapter, id, 32), "");
    EXPECT_EQ(Value(*rig.adapter, id), 0.0);
    EXPECT_EQ(Text(*rig.adapter, id, 0.5, 10), "");
    double d = -1;
    EXPECT_EQ(rig.adapter->GetParameterDefaultNormalizedValue(id, &d), AAX_SUCCESS);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(rig.adapter->SetParameterNormalizedValue(id, 0.9), AAX_SUCCESS);
    EXPECT_EQ(rig.adapter->SetParameterNormalizedRelative(id, 0.3), AAX_SUCCESS);
  }
  // Compared exactly, without a tolerance, because a refused id must not cause even a rounding
  // change.
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(rig.plugin->levels[i].GetAutomationValue(), before[i]);
  EXPECT_EQ(rig.adapter->ParameterManager().GetParameterByID("17"), nullptr);
  // Null outputs are refused, not written.
  EXPECT_EQ(rig.adapter->GetParameterName("0", nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(rig.adapter->GetParameterNormalizedValue("0", nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST(ZAudioPluginAAXAdapter, HostUpdatesAreStoredButNotAppliedWhileThePluginSends) {
  ZAAXTestRig rig;
  // With the suspend counter at 0 a host update goes straight through to the plug-in, which sets
  // the 0.8 that the later checks look for.
  rig.adapter->UpdateParameterNormalizedValue("1", 0.8, 0);
  EXPECT_DOUBLE_EQ(rig.plugin->levels[1].GetAutomationValue(), 0.8);

  // A counter above 0 marks the plug-in as sending automation. Updates that arrive meanwhile
  // change just the published parameter, so the plug-in keeps 0.8 and its bypass stays off while
  // the host side shows 0.2 and 1.0.
  rig.plugin->AutomationSuspendCounter().store(1);
  EXPECT_EQ(rig.adapter->UpdateParameterNormalizedValue("1", 0.2, 0), AAX_SUCCESS);
  EXPECT_EQ(rig.adapter->UpdateParameterNormalizedValue("MasterBypassID", 1.0, 0), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(rig.adapter->ParameterManager().GetParameterByID("1")->GetNormalizedValue(), 0.2);
  EXPECT_DOUBLE_EQ(rig.adapter->ParameterManager().GetParameterByID("MasterBypassID")->GetNormalizedValue(), 1.0);
  EXPECT_DOUBLE_EQ(rig.plugin->levels[1].GetAutomationValue(), 0.8);
  EXPECT_FALSE(rig.plugin->Bypass().IsOn());

  // With the counter back at 0 the next update is applied again. Nothing replays the ones held
  // back before.
  rig.plugin->AutomationSuspendCounter().store(0);
  rig.adapter->UpdateParameterNormalizedValue("MasterBypassID", 0.7, 0);
  EXPECT_TRUE(rig.plugin->Bypass().IsOn());
  // An unknown id is an error for this call, while SetParameterNormalizedValue answers success for
  // the same id.
  EXPECT_EQ(rig.adapter->UpdateParameterNormalizedValue("17", 0.5, 0), AAX_ERROR_INVALID_PARAMETER_ID);
}

TEST(ZAudioPluginAAXAdapter, BypassAutomationGoesToTheHostWithoutComingBack) {
  ZAAXTestRig rig;
  rig.adapter->SendBypassAutomation(true);
  // The counter has to return to 0 after the send; if it stayed above, later host updates would be
  // stored and not applied.
  EXPECT_EQ(rig.plugin->AutomationSuspendCounter().load(), 0);
  ASSERT_FALSE(rig.controller.requests.empty());
  const auto& request = rig.controller.requests.back();
  EXPECT_EQ(request.kind, ZFakeAAXController::Request::kSetValue);
  EXPECT_EQ(request.id, "MasterBypassID");
  EXPECT_EQ(request.value, 1.0);
  // The host's echo was stored, not applied: the plug-in did not bypass itself.
  EXPECT_DOUBLE_EQ(Value(*rig.adapter, "MasterBypassID"), 1.0);
  // The value read for the bypass comes from the published parameter, which is why it can be 1.0
  // while the plug-in's own switch is still off.
  EXPECT_FALSE(rig.plugin->Bypass().IsOn());
  // A counter left below 0 ends at 0.
  rig.plugin->AutomationSuspendCounter().store(-3);
  rig.adapter->SendBypassAutomation(false);
  EXPECT_EQ(rig.plugin->AutomationSuspendCounter().load(), 0);
  EXPECT_EQ(rig.controller.requests.back().value, 0.0);
}

TEST(ZAudioPluginAAXAdapter, EditsAndAutomationReachTheHostById) {
  ZAAXTestRig rig;
  // Without a target for its echo the fake host just records, so the list holds exactly the
  // adapter's own requests in order: touch, value, release.
  rig.controller.echoTo = nullptr;
  rig.adapter->BeginEdit(2);
  rig.adapter->SetParameterAutomated(2, 0.4);
  rig.adapter->EndEdit(2);
  ASSERT_EQ(rig.controller.requests.size(), 3u);
  EXPECT_EQ(rig.controller.requests[0].kind, ZFakeAAXController::Request::kTouch);
  EXPECT_EQ(rig.controller.requests[1].kind, ZFakeAAXController::Request::kSetValue);
  EXPECT_EQ(rig.controller.requests[1].value, 0.4);
  EXPECT_EQ(rig.controller.requests[2].kind, ZFakeAAXController::Request::kRelease);
  for (const auto& r : rig.controller.requests) EXPECT_EQ(r.id, "2");
}

TEST(ZAudioPluginAAXAdapterThreads, ReadsAnswerNeutrallyWhileTheTableLockIsBusy) {
  ZAAXTestRig rig;
  rig.plugin->levels[0].SetValueNormalized(0.6);
  std::mutex m;
  std::condition_variable cv;
  bool held = false, done = false;
  std::thread holder([&] {
    // This thread takes the table lock but not the window lock. The reads below therefore get past
    // the window lock and find the table busy, which is the case that gives the neutral answers.
    ZScopedLock hold(rig.plugin->TableLock());
    std::unique_lock<std::mutex> lock(m);
    held = true;
    cv.notify_all();
    // Waiting releases the mutex m but keeps the table lock, so the main thread can go on while
    // the table stays busy.
    cv.wait(lock, [&] { return done; });
  });
  {
    std::unique_lock<std::mutex> lock(m);
    // Without this handshake the reads could run before the table lock is taken and return real
    // values.
    cv.wait(lock, [&] { return held; });
  }
  EXPECT_EQ(Value(*rig.adapter, "0"), 0.0);
  EXPECT_EQ(Name(*rig.adapter, "0", 32), "");
  EXPECT_EQ(Text(*rig.adapter, "0", 0.5, 10), "");
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_all();
  holder.join();
  // Once the holder is gone the same read returns the real value, so the 0.0 above came from the
  // lock and not from the parameter.
  EXPECT_NEAR(Value(*rig.adapter, "0"), 0.6, 1e-9);
}

// The host's parameter calls hold the window lock: they wait for a round of the message
// thread (which holds it, and often the table) instead of answering neutrally, so a host
// reading names just after creation never gets an empty one.
TEST(ZAudioPluginAAXAdapterThreads, ReadsWaitForTheMessageThreadsRound) {
  ZAAXTestRig rig;
  rig.plugin->levels[0].SetValueNormalized(0.6);
  // Read while no lock is contended, as the reference for the waiting read below.
  const std::string name = Name(*rig.adapter, "0", 32);
  ASSERT_FALSE(name.empty());
  {
    // Each busy object keeps the locks for about 50 ms. An adapter that merely tried them would
    // answer 0.0 here, so getting 0.6 shows that the call waited. The second read gets an object
    // of its own, because the first may have let go by then.
    ZBusyMessageThread busy(rig.plugin->TableLock(), std::chrono::milliseconds(50));
    EXPECT_NEAR(Value(*rig.adapter, "0"), 0.6, 1e-9);
  }
  {
    ZBusyMessageThread busy(rig.plugin->TableLock(), std::chrono::milliseconds(50));
    EXPECT_EQ(Name(*rig.adapter, "0", 32), name);
  }
}

// A round of the message thread that holds the window lock when the host deletes the
// instance runs the plug-in's deferred work, which calls the adapter (here its names
// report). The adapter waits for the round while it is still whole.
TEST(ZAudioPluginAAXAdapterThreads, ADeletionWaitsForTheRoundWhileTheAdapterIsWhole) {
  auto rig = std::make_unique<ZAAXTestRig>();
  // Kept because the rig pointer is reset below. The thread may use it as long as the deletion
  // waits for the window lock that the thread holds.
  ZAAXProbePlugin* plugin = rig->plugin;
  std::atomic<bool> holding{false};
  std::thread round([&] {
    ZScopedLock gui(ZGUIEventPump::WindowLock());
    // Set after the lock is taken, so once the main thread stops spinning the round is sure to
    // hold the window lock.
    holding = true;
    // Gives the main thread time to enter the deletion and block there before the names report
    // calls into the adapter.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    plugin->CheckParameterNamesChanged(true);
  });
  while (!holding) std::this_thread::yield();
  // Has to wait for the round to finish. If it took the adapter apart first, the names report
  // would reach a partly destroyed object.
  rig.reset();
  round.join();
}

TEST(ZAudioPluginAAXAdapter, InitialisationTakesTheHostRateStemsAndReportsTheLatency) {
  // Different formats for input and output, so swapped channel counts would show. The 64 is the
  // latency expected at the host after initialisation.
  ZAAXTestRig rig({4, 1, 64}, AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo);
  EXPECT_EQ(rig.plugin->GetSampleRate(), 48000.0);
  EXPECT_EQ(rig.adapter->GetInputChannels(), 1);
  EXPECT_EQ(rig.adapter->GetOutputChannels(), 2);
  ASSERT_FALSE(rig.controller.latencies.empty());
  EXPECT_EQ(rig.controller.latencies.back(), rig.plugin->GetReportedLatency());
  EXPECT_EQ(rig.controller.latencies.back(), 64);
  // Later reports reach the host too.
  rig.plugin->latency = 128;
  // Changing the field alone tells nobody; this call makes the plug-in report it, and the adapter
  // passes it on because it is ready by now.
  rig.plugin->UpdateLatency();
  EXPECT_EQ(rig.controller.latencies.back(), 128);
  // The bypass is the dispatcher's packet for field 4.
  rig.adapter->GenerateCoefficients();
  ASSERT_FALSE(rig.controller.packets.empty());
  EXPECT_EQ(rig.controller.packets.back().field, ZAudioPluginAAXAdapter::kFieldBypassPort);
}

TEST(ZAudioPluginAAXAdapter, ResetFieldDataWritesTheAdapterAddressIntoThePrivateDataOnly) {
  ZAAXTestRig rig;
  // Larger than a pointer and filled with a non-zero pattern, so the test sees both the address at
  // the front and the zeroed rest. For the audio field below, the pattern has to survive.
  unsigned char block[16];
  std::memset(block, 0xAB, sizeof(block));
  rig.adapter->ResetFieldData(ZAudioPluginAAXAdapter::kFieldPrivateData, block, sizeof(block));
  ZAudioPluginAAXAdapter* stored = nullptr;
  std::memcpy(&stored, block, sizeof(stored));
  EXPECT_EQ(stored, rig.adapter);
  for (size_t i = sizeof(void*); i < sizeof(block); ++i) EXPECT_EQ(block[i], 0);
  std::memset(block, 0xAB, sizeof(block));
  rig.adapter->ResetFieldData(ZAudioPluginAAXAdapter::kFieldAudioIn, block, sizeof(block));
  EXPECT_EQ(block[0], 0xAB);
}

// ---- Processing ------------------------------------------------------------------------

TEST(ZAudioPluginAAXAdapter, OneCallbackProcessesEveryInstance) {
  ZAAXTestRig a, b;
  // The other rig keeps its input of 0.25. Two different levels show that each instance rendered
  // its own buffers and not its neighbour's.
  std::fill(b.in[0].begin(), b.in[0].end(), 0.5f);
  void* contexts[2] = {a.Context(), b.Context()};
  // The end pointer lies one past the last context.
  ZAAXProcessCallback(contexts, contexts + 2);
  EXPECT_EQ(a.out[0][10], 0.25f);
  EXPECT_EQ(a.out[1][10], 0.25f);
  EXPECT_EQ(b.out[0][10], 0.5f);
  EXPECT_EQ(a.plugin->frames, ZAAXTestRig::kFrames);
  EXPECT_EQ(b.plugin->frames, ZAAXTestRig::kFrames);
}

TEST(ZAudioPluginAAXAdapter, SideChainEntersTheSecondBusFromItsIndex) {
  // The probe records what it reads on the second bus. The side-chain channel carries 0.75 and the
  // main channels 0.25, 0.0 stands for a bus without a buffer, and -1.0 is expected when the
  // plug-in has no second bus.
  const struct {
    int32_t inputBuses;
    int32_t index;
    float seen;
  } cases[] = {
      {2, 2, 0.75f},  // L, R, SC: the side-chain channel
      {2, 0, 0.25f},  // an index of a main channel is taken as given
      {2, 3, 0.0f},   // past the host's array: the bus reads silence
      {2, -1, 0.0f},
      {1, 2, -1.0f},  // one input bus: field 1 is ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    ZAAXTestRig rig({4, c.inputBuses, 0});
    rig.sideChainIndex = c.index;
    rig.Process();
    EXPECT_EQ(rig.plugin->sideChainSample, c.seen);
    // The main path must come out the same whatever the side-chain index is.
    EXPECT_EQ(rig.out[0][5], 0.25f);
  }
}

TEST(ZAudioPluginAAXAdapter, NullContextFieldsProcessNothingAndNeverCrash) {
  ZAAXTestRig rig;
  // Field 4, the bypass port, is left out because Process does not read it. The others are removed
  // one at a time and put back, so each round lacks a single field.
  for (int field : {0, 1, 2, 3, 5, 6, 7}) {
    SCOPED_TRACE(field);
    void* saved = rig.fields[size_t(field)];
    rig.fields[size_t(field)] = nullptr;
    std::fill(rig.out[0].begin(), rig.out[0].end(), -2.0f);
    rig.Process();
    rig.fields[size_t(field)] = saved;
  }
  // Without inputs the plug-in reads silence.
  rig.fields[0] = nullptr;
  rig.Process();
  // The output is still rendered when the input array is missing: the block ran on null inputs and
  // wrote 0.0 over what was there.
  EXPECT_EQ(rig.out[0][3], 0.0f);
  void* none[1] = {nullptr};
  ZAAXProcessCallback(none, none + 1);
  ZAAXProcessCallback(nullptr, nullptr);
  // Private data that holds a null adapter pointer: the field itself is present, so this reaches
  // the callback's second check and not the first.
  unsigned char empty[8] = {};
  rig.fields[7] = empty;
  rig.Process();
}

TEST(ZAudioPluginAAXAdapter, TransportFromTheHost) {
  // Worked rows: 9120000 ticks are 9.5 quarters, which is two whole 4/4 bars, so the bar starts at
  // 8. In 7/16 a bar is 1.75 quarters; position 12 holds six of them and the bar starts at 10.5.
  // The rows with a zero in the meter expect 4/4.
  const struct {
    int64_t ticks;
    int32_t numerator, denominator;
    double position, barStart;
    int32_t n, d;
  } cases[] = {
      {9120000, 4, 4, 9.5, 8.0, 4, 4},
      {-1440000, 4, 4, -1.5, 0.0, 4, 4},
      {3840000, 6, 8, 4.0, 3.0, 6, 8},
      {3840000, 0, 0, 4.0, 4.0, 4, 4},
      {2880000, 3, 0, 3.0, 0.0, 4, 4},
      {11520000, 7, 16, 12.0, 10.5, 7, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    ZAAXTestRig rig;
    rig.controller.transport.ticks = c.ticks;
    rig.controller.transport.numerator = c.numerator;
    rig.controller.transport.denominator = c.denominator;
    rig.adapter->GetPlaybackInfo();
    const ZPlaybackInfo& t = rig.adapter->ZAudioPluginInterface::Transport();
    EXPECT_DOUBLE_EQ(t.position, c.position);
    EXPECT_DOUBLE_EQ(t.barStart, c.barStart);
    EXPECT_EQ(t.numerator, c.n);
    EXPECT_EQ(t.denominator, c.d);
  }
  ZAAXTestRig rig;
  ZFakeAAXTransport& host = rig.controller.transport;
  host.tempo = 97.5;
  host.playing = true;
  host.sampleLocation = 12345;
  rig.adapter->GetPlaybackInfo();
  // A reference, so the second GetPlaybackInfo below shows through the same name.
  ZPlaybackInfo& t = rig.adapter->ZAudioPluginInterface::Transport();
  EXPECT_EQ(t.tempo, 97.5);
  EXPECT_EQ(t.samplePosition, 12345);
  EXPECT_TRUE(t.flags & ZPlaybackInfo::kPlaying);
  // Without a loop both ends read -1, the value for "not given".
  EXPECT_EQ(t.cycleStart, -1.0);
  EXPECT_EQ(t.cycleEnd, -1.0);
  host.looping = true;
  // One quarter and eight quarters in ticks, so the cycle is expected from 1.0 to 8.0.
  host.loopStart = 960000;
  host.loopEnd = 8 * 960000;
  host.playing = false;
  // The host now refuses the sample position. The earlier 12345 must not linger: the transport is
  // cleared before each reading, which leaves -1.
  host.sampleLocationResult = AAX_ERROR_UNIMPLEMENTED;
  rig.adapter->GetPlaybackInfo();
  EXPECT_EQ(t.cycleStart, 1.0);
  EXPECT_EQ(t.cycleEnd, 8.0);
  EXPECT_EQ(t.samplePosition, -1);
  EXPECT_FALSE(t.flags & ZPlaybackInfo::kPlaying);
}

TEST(ZAudioPluginAAXAdapter, HostMIDIReachesThePluginInOrder) {
  ZAAXTestRig rig;
  AAX_CMidiPacket a{}, b{};
  a.mTimestamp = 0;
  a.mLength = 3;
  a.mData[0] = 0x90, a.mData[1] = 60, a.mData[2] = 100;
  b.mTimestamp = 32;
  b.mLength = 3;
  b.mData[0] = 0xB0, b.mData[1] = 7, b.mData[2] = 64;
  // Both packets belong to the same block. The plug-in must receive them in buffer order with
  // their first three bytes unchanged.
  rig.midiIn.SetInput({a, b});
  rig.Process();
  ASSERT_EQ(rig.plugin->received.size(), 2u);
  EXPECT_EQ(rig.plugin->received[0].bytes, (std::array<uint8_t, 3>{0x90, 60, 100}));
  EXPECT_EQ(rig.plugin->received[1].bytes, (std::array<uint8_t, 3>{0xB0, 7, 64}));
}

TEST(ZAudioPluginAAXAdapter, MIDIOutputQueueIsReservedAtSetUpAndPostedAfterTheBlock) {
  ZAAXTestRig rig;
  // The full capacity is there before any event has been queued, so the reservation belongs to
  // set-up and not to the first event.
  EXPECT_EQ(rig.adapter->GetMIDIOutputCapacity(), ZAudioPluginAAXAdapter::kMIDIOutputCapacity);
  {
    // The first events of an instance allocate nothing either (the plug-in queues them
    // on the audio thread).
    ZAllocationCounter counter;
    for (int32_t i = 0; i < 9; ++i) {
      // The index serves as both offset and second byte, so one loop after the block can check
      // order, timestamp and content together.
      const uint8_t message[4] = {0xB0, uint8_t(i), 64, 0};
      rig.adapter->GenerateMIDIEvent(i, message);
    }
    EXPECT_EQ(counter.Count(), 0);
  }
  EXPECT_EQ(rig.adapter->GetMIDIOutputCount(), 9);
  rig.Process();
  ASSERT_EQ(rig.midiOut.posted.size(), 9u);
  for (uint32_t i = 0; i < 9; ++i) {
    const AAX_CMidiPacket& p = rig.midiOut.posted[i];
    EXPECT_EQ(p.mTimestamp, i);
    // The queue sends a length of 4 for each message, whatever the MIDI message itself needs.
    EXPECT_EQ(p.mLength, 4u);
    EXPECT_EQ(p.mData[1], i);
    EXPECT_FALSE(p.mIsImmediate);
  }
  // Emptied, storage kept; the next block posts nothing more.
  EXPECT_EQ(rig.adapter->GetMIDIOutputCount(), 0);
  EXPECT_EQ(rig.adapter->GetMIDIOutputCapacity(), ZAudioPluginAAXAdapter::kMIDIOutputCapacity);
  rig.Process();
  EXPECT_EQ(rig.midiOut.posted.size(), 9u);
  EXPECT_EQ(rig.adapter->GetDroppedMIDIOutputCount(), 0);
}

// A full queue and a queue busy on another thread (the block posting) both drop the event
// at once and count it; neither waits nor grows.
TEST(ZAudioPluginAAXAdapter, MIDIOutputBeyondAFullOrBusyQueueIsDroppedAndCounted) {
  ZAAXTestRig rig;
  const uint8_t message[4] = {0x90, 60, 100, 0};
  const int32_t capacity = ZAudioPluginAAXAdapter::kMIDIOutputCapacity;
  ZAllocationCounter counter;
  // Three more than fit. The queue stops at its capacity and the surplus appears in the drop
  // count.
  for (int32_t i = 0; i < capacity + 3; ++i) rig.adapter->GenerateMIDIEvent(0, message);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(rig.adapter->GetMIDIOutputCount(), capacity);
  EXPECT_EQ(rig.adapter->GetMIDIOutputCapacity(), capacity);
  EXPECT_EQ(rig.adapter->GetDroppedMIDIOutputCount(), 3);
  rig.Process();
  EXPECT_EQ(rig.midiOut.posted.size(), size_t(capacity));

  // While the block posts, an event from another thread finds the lock taken.
  rig.adapter->GenerateMIDIEvent(1, message);
  int32_t calls = 0;
  rig.midiOut.onPost = [&](const AAX_CMidiPacket&) {
    if (calls++ > 0) return;
    // Runs in the middle of PostMIDIOutput, while the posting thread holds the queue's lock.
    std::thread other([&] { rig.adapter->GenerateMIDIEvent(2, message); });
    other.join();  // a waiting GenerateMIDIEvent would never return here
  };
  rig.Process();
  EXPECT_EQ(calls, 1);
  // Three from the full queue and one from the busy one. The dropped event is not kept for later
  // either, so the count after the block is 0.
  EXPECT_EQ(rig.adapter->GetDroppedMIDIOutputCount(), 4);
  EXPECT_EQ(rig.adapter->GetMIDIOutputCount(), 0);
}

TEST(ZAudioPluginAAXAdapter, PluginMIDIOutputIsPostedAsPackets) {
  ZAAXTestRig rig;
  rig.plugin->send = {{0x90, 64, 90, 0}, {0xE0, 0, 64, 0}};
  rig.Process();
  ASSERT_EQ(rig.midiOut.posted.size(), 2u);
  EXPECT_EQ(rig.midiOut.posted[0].mData[0], 0x90);
  EXPECT_EQ(rig.midiOut.posted[1].mData[0], 0xE0);
  // GenerateMIDIEvent writes an event's offset into the timestamp, so 3 is the second message's
  // offset in the block.
  EXPECT_EQ(rig.midiOut.posted[1].mTimestamp, 3u);
}

TEST(ZAudioPluginAAXAdapter, BlocksAllocateNothingAfterWarmUp) {
  ZAAXTestRig rig;
  rig.plugin->send = {{0x90, 64, 90, 0}, {0x80, 64, 0, 0}, {0xB0, 1, 2, 0}};
  AAX_CMidiPacket note{};
  note.mLength = 3;
  note.mData[0] = 0x90, note.mData[1] = 62, note.mData[2] = 80;
  rig.midiIn.SetInput({note});
  // The fake node's list needs room for all 36 packets, or its own growth would be counted as an
  // allocation of the block.
  rig.midiOut.posted.reserve(64);
  rig.controller.transport.playing = true;
  // The warm-up lets buffers that grow on first use reach their size before counting starts.
  for (int i = 0; i < 4; ++i) rig.Process();
  ZAllocationCounter counter;
  for (int i = 0; i < 8; ++i) rig.Process();
  EXPECT_EQ(counter.Count(), 0);
  // Twelve blocks with three messages each. This shows that the counted blocks really posted MIDI
  // and did not merely skip it.
  EXPECT_EQ(rig.midiOut.posted.size(), 36u);
}

// ---- Notifications -------------------------------------------------------------------

TEST(ZAudioPluginAAXAdapter, OfflineNotificationsSwitchRendering) {
  ZAAXTestRig rig;
  // Null data is fine here, since the offline events are handled before the data is looked at.
  EXPECT_EQ(rig.adapter->NotificationReceived(AAX_eNotificationEvent_EnteringOfflineMode, nullptr, 0), AAX_SUCCESS);
  EXPECT_TRUE(rig.plugin->IsOffline());
  rig.adapter->NotificationReceived(AAX_eNotificationEvent_ExitingOfflineMode, nullptr, 0);
  EXPECT_FALSE(rig.plugin->IsOffline());
}

TEST(ZAudioPluginAAXAdapter, NameNotificationsTellThePluginOnlyOfChanges) {
  ZAAXTestRig rig;
  AAX_CString name("Vocals");
  rig.adapter->NotificationReceived(AAX_eNotificationEvent_TrackNameChanged, &name, sizeof(name));
  // The same name a second time must not reach the plug-in, so the count stays at 1.
  rig.adapter->NotificationReceived(AAX_eNotificationEvent_TrackNameChanged, &name, sizeof(name));
  EXPECT_EQ(rig.plugin->contextChanges, 1);
  EXPECT_TRUE(rig.adapter->GetHostTrackName() == "Vocals");
  AAX_CString path("/sessions/a");
  rig.adapter->NotificationReceived(AAX_eNotificationEvent_SessionPathChanged, &path, sizeof(path));
  EXPECT_EQ(rig.plugin->contextChanges, 2);
  EXPECT_TRUE(rig.adapter->GetSessionPath() == "/sessions/a");
  // Null data and unknown types change nothing; a very long name is taken whole.
  EXPECT_EQ(rig.adapter->NotificationReceived(AAX_eNotificationEvent_TrackNameChanged, nullptr, 0), AAX_SUCCESS);
  // The data is valid this time, so it is the unknown type alone that makes the adapter ignore it.
  EXPECT_EQ(rig.adapter->NotificationReceived(AAX_FourCC('x', 'y', 'z', 'w'), &name, 4), AAX_SUCCESS);
  EXPECT_EQ(rig.plugin->contextChanges, 2);
  AAX_CString longName(std::string(100000, 'n'));
  // A size of 0 is passed on purpose: the text comes from the string object behind the pointer,
  // not from the size argument.
  rig.adapter->NotificationReceived(AAX_eNotificationEvent_TrackNameChanged, &longName, 0);
  EXPECT_EQ(rig.plugin->contextChanges, 3);
  EXPECT_EQ(rig.adapter->GetHostTrackName().GetLength(), 100000);
}

// ---- Chunks ----------------------------------------------------------------------------

// A host chunk record with room for `capacity` data bytes.
struct Chunk {
  explicit Chunk(int32_t capacity = 1 << 20) : storage(kAAXChunkHeaderSize + size_t(capacity)) {
    // The size field works both ways. Before GetChunk it tells the adapter how much room there is,
    // and afterwards it holds the length written.
    Record().fSize = capacity;
  }
  // The record is laid over the start of the byte storage, so the data bytes follow its header in
  // the same vector.
  AAX_SPlugInChunk& Record() { return *reinterpret_cast<AAX_SPlugInChunk*>(storage.data()); }
  // Copies as many bytes as the record now claims, so after a successful GetChunk this is the
  // state without the unused room.
  std::vector<unsigned char> Data() {
    const auto* data = reinterpret_cast<const unsigned char*>(Record().fData);
    return std::vector<unsigned char>(data, data + Record().fSize);
  }
  std::vector<unsigned char> storage;
};

// Skips GetChunkSize and relies on the default room of 1 MiB, so the adapter has to serialise the
// present state during the call.
std::vector<unsigned char> Save(ZAudioPluginAAXAdapter& adapter) {
  Chunk chunk;
  EXPECT_EQ(adapter.GetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &chunk.Record()), AAX_SUCCESS);
  return chunk.Data();
}

AAX_Result Load(ZAudioPluginAAXAdapter& adapter, const std::vector<unsigned char>& bytes) {
  Chunk chunk(int32_t(bytes.size()));
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(chunk.Record().fData, bytes.data(), bytes.size());
  return adapter.SetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &chunk.Record());
}

TEST(ZAudioPluginAAXAdapter, ListsTheParameterAndTheStateChunk) {
  ZAAXTestRig rig;
  int32_t count = 0;
  EXPECT_EQ(rig.adapter->GetNumberOfChunks(&count), AAX_SUCCESS);
  EXPECT_EQ(count, 2);
  const struct {
    int32_t index;
    AAX_CTypeID id;
    AAX_Result result;
  } cases[] = {{0, AAX_FourCC('e', 'l', 'c', 'k'), AAX_SUCCESS},
               {1, AAX_FourCC('O', 's', 't', 'r'), AAX_SUCCESS},
               {2, 0, AAX_ERROR_INVALID_CHUNK_INDEX},
               {-1, 0, AAX_ERROR_INVALID_CHUNK_INDEX}};
  for (const auto& c : cases) {
    // Starts at a value that is no expected id, so the rows with a bad index show that the id is
    // actively set to 0.
    AAX_CTypeID id = 12345;
    EXPECT_EQ(rig.adapter->GetChunkIDFromIndex(c.index, &id), c.result) << c.index;
    EXPECT_EQ(id, c.id) << c.index;
  }
  // 'elck' stays the base's.
  uint32_t size = 0;
  EXPECT_EQ(rig.adapter->GetChunkSize(kAAXParameterChunkID, &size), AAX_SUCCESS);
  EXPECT_GT(size, 8u);
}

TEST(ZAudioPluginAAXAdapter, ChunkDeliversTheStateSerialisedForItsSize) {
  ZAAXTestRig rig;
  rig.plugin->levels[0].SetValueNormalized(0.2);
  uint32_t size = 0;
  // Asking for the size serialises the state and keeps it. The next GetChunk delivers those bytes,
  // even though the level changes from 0.2 to 0.9 in between, so size and content match.
  ASSERT_EQ(rig.adapter->GetChunkSize(ZAudioPluginAAXAdapter::kStateChunkID, &size), AAX_SUCCESS);
  ASSERT_GT(size, 0u);
  rig.plugin->levels[0].SetValueNormalized(0.9);
  // Exactly the announced room, with nothing to spare.
  Chunk chunk{int32_t(size)};
  ASSERT_EQ(rig.adapter->GetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &chunk.Record()), AAX_SUCCESS);
  EXPECT_EQ(uint32_t(chunk.Record().fSize), size);
  const std::vector<unsigned char> earlier = chunk.Data();
  // Save asks for no size, so it serialises afresh and sees 0.9. The kept state was therefore used
  // for one delivery and not again.
  EXPECT_NE(earlier, Save(*rig.adapter));
  ASSERT_EQ(Load(*rig.adapter, earlier), AAX_SUCCESS);
  EXPECT_NEAR(rig.plugin->levels[0].GetAutomationValue(), 0.2, 1e-9);
}

// Set-up work that a chunk queues (its own plug-in's set-up queue) is done before SetChunk
// returns, also while a message box is open, so the host's next block meets the plug-in
// as set up. Another instance's set-up work and the GUI queue (an editor's click) wait
// for the GUI thread.
TEST(ZAudioPluginAAXAdapter, AChunkLoadCompletesOnlyItsOwnSetUpWork) {
  ZAAXTestRig rig, second;
  const std::vector<unsigned char> state = Save(*rig.adapter);
  // Runs the pump once after the rigs are built and the state saved, so that earlier queued work
  // does not mix with what the loads below queue.
  ZGUIEventPump::Tick();
  // The outcome has to be the same with and without an open message box: the loaded plug-in's own
  // work is done and the other instance's is not.
  for (bool messageBox : {false, true})
    ZExpectOwnSetupWorkOnly(*rig.plugin, *second.plugin, messageBox,
                            [&] { EXPECT_EQ(Load(*rig.adapter, state), AAX_SUCCESS); });
}

TEST(ZAudioPluginAAXAdapter, ChunksWithoutASizeSerialiseTheCurrentState) {
  ZAAXTestRig rig;
  rig.plugin->levels[1].SetValueNormalized(0.3);
  const std::vector<unsigned char> first = Save(*rig.adapter);
  rig.plugin->levels[1].SetValueNormalized(0.7);
  const std::vector<unsigned char> second = Save(*rig.adapter);
  EXPECT_NE(first, second);
  // Loads the older state over the newer one and then back, so each load has a visible change to
  // make.
  ASSERT_EQ(Load(*rig.adapter, first), AAX_SUCCESS);
  EXPECT_NEAR(rig.plugin->levels[1].GetAutomationValue(), 0.3, 1e-9);
  ASSERT_EQ(Load(*rig.adapter, second), AAX_SUCCESS);
  EXPECT_NEAR(rig.plugin->levels[1].GetAutomationValue(), 0.7, 1e-9);
  // A record too small for an unannounced state is refused, not overrun.
  Chunk small(8);
  EXPECT_EQ(rig.adapter->GetChunk(ZAudioPluginAAXAdapter::kStateChunkID, &small.Record()),
            AAX_ERROR_INCORRECT_CHUNK_SIZE);
  EXPECT_EQ(rig.adapter->GetChunk(ZAudioPluginAAXAdapter::kStateChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST(ZAudioPluginAAXAdapter, CorruptChunksAreRefusedAndTheStateKept) {
  ZReportRecorder reports;
  ZAAXTestRig rig;
  rig.plugin->levels[2].SetValueNormalized(0.4);
  const std::vector<unsigned char> good = Save(*rig.adapter);
  // The first half of a good state starts out like a real one and breaks off later, while the
  // garbage has nothing valid at its start.
  std::vector<unsigned char> truncated(good.begin(), good.begin() + long(good.size() / 2));
  std::vector<unsigned char> garbage(300, 0x5A);
  for (const auto* bad : {&truncated, &garbage}) {
    EXPECT_EQ(Load(*rig.adapter, *bad), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    // Comparing the whole saved state shows that a refused load left nothing half applied, in any
    // parameter.
    EXPECT_EQ(Save(*rig.adapter), good);
  }
  // An empty chunk is a size error, while a missing record is a null-object error.
  EXPECT_EQ(Load(*rig.adapter, {}), AAX_ERROR_INCORRECT_CHUNK_SIZE);
  EXPECT_EQ(rig.adapter->SetChunk(ZAudioPluginAAXAdapter::kStateChunkID, nullptr), AAX_ERROR_NULL_OBJECT);
  EXPECT_NEAR(rig.plugin->levels[2].GetAutomationValue(), 0.4, 1e-9);
}

} // namespace
