// The product behind the VST 3 entry, its blocks running on an audio thread between the
// test's calls on a driven clock: every kind of edit made on another thread meanwhile
// takes neither of the root's processing and parameter locks (which the blocks hold; a
// block meeting one passes the plug-in dry), and the next blocks apply it.
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/testing/ZDrivenAudioThread.h"
#include "library/platform/vst3/host/MemoryStream.h"
#include "library/platform/vst3/host/ParameterChanges.h"
#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "modules/delay/ZDelay.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/utility/ZCrossover.h"
#include "modules/utility/ZMixer.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZPluginFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace vst3;

namespace {

constexpr int32_t kBlock = 128;

// The product under its VST 3 entry, set up for stereo blocks at 48 kHz, and an audio
// thread that runs blocks of noise when the test asks.
class RunningProduct : public ZGraphTest {
protected:
  void SetUp() override {
    ZGraphTest::SetUp();
    plugin = static_cast<CustomPlugin*>(CreatePluginInstance(ZCreationContext{nullptr, ZString("Sorvelin"), ZString()}));
    adapter = new ZAudioPluginVST3Adapter(plugin, ZString("Sorvelin"), nullptr);
    ASSERT_EQ(adapter->initialize(nullptr), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
    ASSERT_EQ(adapter->setupProcessing(setup), kResultOk);
    adapter->setActive(true);
    adapter->setProcessing(true);
    changes = new ParameterChanges;
    plugin->optionSleepOnSilence.store(false);
    ZEventQueue::GUIQueue().ExecutePendingEvents();
  }
  void TearDown() override {
    audio_.reset();
    adapter->setProcessing(false);
    adapter->setActive(false);
    changes->release();
    adapter->release();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZGraphTest::TearDown();
  }

  // `n` blocks of noise on the audio thread, the test's clock moving 3 ms a block; the
  // test's thread waits for them. Edits between two calls come between two blocks.
  void RunBlocks(int64_t n) {
    if (!audio_) audio_ = std::make_unique<ZDrivenAudioThread>(*clock, [this] { Block(); });
    audio_->Run(n);
  }
  // Blocks stop counting as running: what follows takes the paths of a host that is not
  // processing.
  void PauseBlocks() { clock->Advance(2000); }
  // A host's new set-up between two blocks: off, the same set-up again, on.
  void SetUpAgain() {
    adapter->setProcessing(false);
    adapter->setActive(false);
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
    EXPECT_EQ(adapter->setupProcessing(setup), kResultOk);
    adapter->setActive(true);
    adapter->setProcessing(true);
  }
  std::vector<uint8_t> SaveState() {
    auto* stream = new MemoryStream;
    EXPECT_EQ(adapter->getState(stream), kResultOk);
    std::vector<uint8_t> bytes = stream->bytes();
    stream->release();
    return bytes;
  }
  void LoadState(const std::vector<uint8_t>& bytes) {
    auto* stream = new MemoryStream(bytes.data(), bytes.size());
    EXPECT_EQ(adapter->setState(stream), kResultOk);
    stream->release();
  }

  ZMultiParameter& Multi(const char* name, const char* group) {
    for (int32_t i = 0; i < plugin->GetMultiParameterObjectCount(); ++i) {
      ZMultiParameter& m = *plugin->GetMultiParameter(i);
      if (m.Name == ZString(name) && m.Group == ZString(group)) return m;
    }
    ADD_FAILURE() << "no multiparameter " << name << " (" << group << ")";
    return *plugin->GetMultiParameter(0);
  }
  template <class Module>
  Module& ModuleOf(const char* record) {
    auto* module = dynamic_cast<Module*>(plugin->FindModule(ZString(record)).GetModule());
    EXPECT_NE(module, nullptr) << record;
    return *module;
  }
  // Off the audio thread no lock of the root was taken outside a marked set-up, and no
  // block passed dry for a lock held outside one (guarded builds only).
  static void ExpectNoUnmarkedLocking(const ZRealTimeWatch& watch) {
    if (!ZRealTimeGuard::kEnabled) return;
    EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kOffThread), 0) << watch.Describe(10);
    EXPECT_EQ(watch.DryBlocks(ZRealTimeGuard::Scope::kNone), 0) << watch.Describe(10);
  }
  // A control's step, as a knob or a switch makes it.
  static void Step(ZParameterBase& parameter, double normalized) {
    parameter.SetNormalizedQuiet(normalized);
    parameter.Changed(true, false, true);
  }

  CustomPlugin* plugin = nullptr;
  ZAudioPluginVST3Adapter* adapter = nullptr;
  ParameterChanges* changes = nullptr;

private:
  void Block() {
    for (auto& channel : in_)
      for (float& x : channel) x = noise_(random_);
    float* ins[2] = {in_[0], in_[1]};
    float* outs[2] = {out_[0], out_[1]};
    AudioBusBuffers inBus{2, 0, {ins}}, outBus{2, 0, {outs}};
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = kBlock;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    adapter->process(data);
  }

  std::mt19937 random_{7};
  std::uniform_real_distribution<float> noise_{-0.3f, 0.3f};
  float in_[2][kBlock] = {}, out_[2][kBlock] = {};
  std::unique_ptr<ZDrivenAudioThread> audio_;
};

TEST_F(RunningProduct, NoEditOffTheAudioThreadTakesTheRootsLocksAndTheNextBlocksApplyIt) {
  ZMultiParameter& feedback = Multi("Feedback", "Delay 1");
  ZMultiParameter& gain = Multi("Gain", "Delay 2");
  ZMultiParameter& colour = Multi("Colour", "Delay 2");
  ASSERT_GT(colour.GetLinkCount(), 0);
  ZParameterBase* colourTarget = colour.GetLink(0)->GetTarget();
  ASSERT_NE(colourTarget, nullptr);
  ZMixer& mixer = ModuleOf<ZMixer>("Mix");
  ZCrossover& crossover = ModuleOf<ZCrossover>("Crossover 1");
  ZDelay& delay = ModuleOf<ZDelay>("Delay A");
  ZDynamics& ducker = ModuleOf<ZDynamics>("Dynamics 1");
  ASSERT_GE(mixer.GetMergerCount(), 2);
  // A randomizer: a trigger without switch time whose press draws its links anew.
  ZMultiParameter& randomizer = Multi("Panorama", "Delay 2");
  ASSERT_GT(randomizer.GetLinkCount(), 0);
  ZParameterBase* randomized = randomizer.GetLink(0)->GetTarget();
  randomizer.Mode = ZMultiParameter::kTrigger;
  randomizer.Randomizer = true;
  randomizer.SwitchTime.Value().Set(0.0);
  ZMultiParameter::CheckTimedWork(*plugin);
  const int32_t feedbackIndex = plugin->GetParameterIndexOf(&feedback.Value);
  ASSERT_GE(feedbackIndex, 0);
  ASSERT_LT(feedbackIndex, plugin->GetHostParameterCount());
  const double colourAtRest = colourTarget->GetNormalized();
  double randomizedBefore = 0.0;
  ZGraphEditor* graph = MakeEditor(ZRect(0, 0, 400, 300), 0);
  graph->AddGraph(ducker.ShapeGraph, true);
  ZAudioPluginModular::ModuleRecord& duckerRecord = plugin->FindModule(ZString("Dynamics 1"));
  auto hostWrite = [&](double value) { EXPECT_EQ(adapter->setParamNormalized(ParamID(feedbackIndex), value), kResultOk); };

  struct Kind {
    const char* name;
    std::function<void()> before;  // on the test's thread, no block running
    std::function<void()> edit;    // on the test's thread, between two blocks
    std::function<void()> applied; // the checks once the blocks took it
  };
  const Kind kinds[] = {
      {"a knob-drag step", [] {}, [&] { Step(gain.Value, 0.3); },
       [&] { EXPECT_NEAR(gain.Value.GetNormalized(), 0.3, 1e-9); }},
      {"an A/B recall",
       [&] {
         plugin->ToggleSlot();
         Step(colour.Value, 0.9);
       },
       [&] { plugin->ToggleSlot(); }, [&] { EXPECT_NEAR(colourTarget->GetNormalized(), colourAtRest, 1e-9); }},
      {"a VST 3 setParamNormalized", [] {},
       [&] { EXPECT_EQ(adapter->setParamNormalized(ParamID(feedbackIndex), 0.8), kResultOk); },
       [&] { EXPECT_NEAR(feedback.Value.GetNormalized(), 0.8, 1e-9); }},
      {"a randomizer trigger", [&] { randomizedBefore = randomized->GetNormalized(); },
       [&] { randomizer.OnButtonPress(); },
       [&] { EXPECT_NE(randomized->GetNormalized(), randomizedBefore) << "no new draw"; }},
      {"a merge-mode change", [] {},
       [&] {
         mixer.Input(1).Mode.Value().Set(5);
         mixer.Input(1).Mode.PostChange();
       },
       [&] { EXPECT_EQ(mixer.Merger(1).GetMode(), 5); }},
      {"a crossover setting", [] {}, [&] { Step(crossover.LevelSlope, 0.25); },
       [&] { EXPECT_NEAR(crossover.LevelSlope.GetNormalized(), 0.25, 1e-9); }},
      {"a delay tap switched on", [&] { ASSERT_FALSE(delay.ProcessState.TapReserved(1, false)); },
       [&] { Step(delay.Taps[1].Panel, 1.0); }, [&] { EXPECT_TRUE(delay.ProcessState.TapReserved(1, false)); }},
      {"the ducker's envelope paint", [] {},
       [&] {
         ZGraphRecordingDrawer drawer(&bitmap, graph);
         for (int i = 0; i < 20; ++i) ducker.ShapeGraph.Paint(*graph, drawer);
       },
       [] {}},
      // One parked change per parameter whatever its source: the latest writer's value.
      {"an editor step, then a host write", [] {},
       [&] {
         Step(feedback.Value, 0.5);
         hostWrite(0.9);
       },
       [&] { EXPECT_NEAR(feedback.Value.GetNormalized(), 0.9, 1e-9); }},
      {"a host write, then an editor step", [] {},
       [&] {
         hostWrite(0.9);
         Step(feedback.Value, 0.5);
       },
       [&] { EXPECT_NEAR(feedback.Value.GetNormalized(), 0.5, 1e-9); }},
      {"a record's Enabled switched off", [&] { ASSERT_TRUE(duckerRecord.active); },
       [&] { Step(duckerRecord.Enabled(), 0.0); }, [&] { EXPECT_FALSE(duckerRecord.active); }},
      {"a record's Enabled switched on", [] {}, [&] { Step(duckerRecord.Enabled(), 1.0); },
       [&] { EXPECT_TRUE(duckerRecord.active); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    PauseBlocks();
    kind.before();
    RunBlocks(4);
    ZRealTimeWatch watch;
    kind.edit();
    // The GUI side's share: the work the edit and the blocks queued for it, in the GUI
    // queue and the instance's set-up queue, as the message thread's tick runs them.
    for (int round = 0; round < 4; ++round) {
      RunBlocks(3);
      ZGUIEventPump::Tick();
    }
    RunBlocks(4);
    ExpectNoUnmarkedLocking(watch);
    kind.applied();
  }
  graph->RemoveGraph(ducker.ShapeGraph);
}

// A host write while another thread holds the table lock (a GUI tick's report, an editor's
// edit): the value reads back as written, before and after the next block, a state saved
// before the blocks apply it holds it, a set-up before the next block keeps it, and the
// next blocks apply it; a state load drops what was kept before it.
TEST_F(RunningProduct, AHostWriteMeetingABusyTableReadsBackIsSavedAndOutlivesASetUp) {
  ZMultiParameter& feedback = Multi("Feedback", "Delay 1");
  const ParamID id = ParamID(plugin->GetParameterIndexOf(&feedback.Value));
  ASSERT_LT(int32_t(id), plugin->GetHostParameterCount());
  RunBlocks(4);
  ZRealTimeWatch watch;
  {
    ZLockHolder busy(plugin->TableLock());
    ASSERT_EQ(adapter->setParamNormalized(id, 0.7), kResultOk);
    EXPECT_NEAR(adapter->getParamNormalized(id), 0.7, 1e-9);
    RunBlocks(1);
    EXPECT_NEAR(adapter->getParamNormalized(id), 0.7, 1e-9) << "after a block that found the table busy";
  }
  const std::vector<uint8_t> saved = SaveState();
  EXPECT_NEAR(feedback.Value.GetAutomationValue(), 0.7, 1e-9) << "the save left the value unset";
  RunBlocks(3);
  EXPECT_NEAR(feedback.Value.GetNormalized(), 0.7, 1e-9);

  {
    ZLockHolder busy(plugin->TableLock());
    ASSERT_EQ(adapter->setParamNormalized(id, 0.3), kResultOk);
  }
  SetUpAgain();
  RunBlocks(3);
  EXPECT_NEAR(adapter->getParamNormalized(id), 0.3, 1e-9);
  EXPECT_NEAR(feedback.Value.GetAutomationValue(), 0.3, 1e-9) << "the set-up lost the write";
  EXPECT_NEAR(feedback.Value.GetNormalized(), 0.3, 1e-9);
  ExpectNoUnmarkedLocking(watch);

  // An edit kept for the next block belongs to the state a load replaces.
  Step(feedback.Value, 0.2);
  LoadState(saved);
  RunBlocks(3);
  EXPECT_NEAR(feedback.Value.GetAutomationValue(), 0.7, 1e-9) << "the saved state lacks the write";
  EXPECT_NEAR(feedback.Value.GetNormalized(), 0.7, 1e-9) << "an edit kept from before the load";
}

} // namespace
