// The modular engine: the graph build over the grid, block processing, latency stages,
// feedback sends, the engine variants and their factories.
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZFeedbackChannels.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/ZAudioPluginModularProcessor.h"
#include "plugin/engine/ZModulationContext.h"
#include "plugin/engine/ZVexaPlugin.h"
#include "plugin/engine/testing/ZEngineTestModules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Record = ZAudioPluginModular::ModuleRecord;
constexpr int32_t kBlock = 256;

// An engine of the configuration form with `inputs` input and `outputs` output buses,
// stereo, set up at 48 kHz; modules by factory.
struct Rig {
  explicit Rig(int32_t inputs = 1, int32_t outputs = 1, bool sideChain = false, int32_t channels = 6)
      : engine(ZCreationContext{nullptr, ZString("Test"), ZString()}, ZAudioPluginModular::Configuration{channels, sideChain}) {
    engine.SetInputCount(inputs);
    engine.SetOutputCount(outputs);
    engine.SetSampleRate(48000.0);
    engine.PrepareParameters();
    engine.Setup();
    in.assign(size_t(std::max(inputs, 1)) * 2, std::vector<float>(kBlock, 0.0f));
    out.assign(size_t(std::max(outputs, 1)) * 2, std::vector<float>(kBlock, 0.0f));
  }
  ~Rig() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

  // A module made by `make` at the cell; the graph is built when asked.
  template <class Make>
  Record* Place(int32_t row, int32_t position, Make make, const char* id = "Delay") {
    modules.Set(id, [make](const ZCreationContext&) -> ZAudioPlugin* {
      ZTestModule* m = make();
      m->optionSmartBypass = false;  // no fade-in from dry: blocks are exact from the start
      return m;
    });
    return engine.CreateModule({row, position}, *engine.FindModuleInfo(ZString(id)), false);
  }
  Record* Pass(int32_t row, int32_t position) {
    return Place(row, position, [] { return new ZTestModule(ZTestModule::kPassThrough); });
  }
  void Build() { engine.RebuildGraph(true); }
  // Allocates nothing itself: the pointer lists are made once.
  void Run() {
    if (ins.size() != in.size() || outs.size() != out.size()) {
      ins.clear();
      outs.clear();
      for (auto& v : in) ins.push_back(v.data());
      for (auto& v : out) outs.push_back(v.data());
    }
    engine.ProcessBasicPlugin(engine.GetInputCount() > 0 ? ins.data() : nullptr, outs.data(), kBlock);
  }
  void Fill(int32_t bus, float value) {
    for (int c = 0; c < 2; ++c) std::fill(in[size_t(bus * 2 + c)].begin(), in[size_t(bus * 2 + c)].end(), value);
  }
  void Garbage() {
    for (auto& v : out) std::fill(v.begin(), v.end(), 123.0f);
  }

  ZEngineTestModules modules;
  ZAudioPluginModular engine;
  std::vector<std::vector<float>> in, out;
  std::vector<float*> ins, outs;
};

TEST(ZAudioPluginModular, AnEmptyLayoutPassesTheInputs) {
  Rig one;
  one.Fill(0, 0.5f);
  one.Garbage();
  one.Run();
  EXPECT_EQ(one.out[0][10], 0.5f);
  EXPECT_EQ(one.out[1][10], 0.5f);

  Rig three(2, 3);
  three.Fill(0, 0.25f);
  three.Fill(1, 0.75f);
  three.Garbage();
  three.Run();
  EXPECT_EQ(three.out[0][3], 0.25f);
  EXPECT_EQ(three.out[2][3], 0.75f);
  EXPECT_EQ(three.out[4][3], 0.0f);
}

TEST(ZAudioPluginModular, DisabledRecordsPassInputZeroOrSilence) {
  Rig rig;
  Record* r = rig.Pass(0, 0);
  r->Enabled().SetOn(false);
  rig.Build();
  rig.Fill(0, 0.5f);
  rig.Garbage();
  rig.Run();
  EXPECT_EQ(rig.out[0][0], 0.5f);
  EXPECT_EQ(rig.engine.GetLatency(), 0);
  EXPECT_TRUE(rig.engine.IsInputPassed());

  Rig silent(0, 1);
  Record* s = silent.Pass(0, 0);
  s->Enabled().SetOn(false);
  silent.Build();
  silent.Garbage();
  silent.Run();
  EXPECT_EQ(silent.out[0][0], 0.0f);
}

TEST(ZAudioPluginModular, ModulesOfOnePositionLeaveItAligned) {
  Rig rig;
  rig.Pass(0, 0);
  rig.Place(1, 0, [] { return new ZTestModule(ZTestModule::kLatency, 64); });
  rig.Build();
  EXPECT_EQ(rig.engine.GetLatency(), 64);
  rig.in[0][0] = 1.0f;
  rig.Run();
  int peaks = 0;
  for (int32_t i = 0; i < kBlock; ++i)
    if (rig.out[0][size_t(i)] != 0.0f) {
      ++peaks;
      EXPECT_EQ(i, 64);
      EXPECT_EQ(rig.out[0][size_t(i)], 2.0f);  // both rows, aligned
    }
  EXPECT_EQ(peaks, 1);

  Rig chain;
  chain.Place(0, 0, [] { return new ZTestModule(ZTestModule::kLatency, 32); });
  chain.Place(0, 1, [] { return new ZTestModule(ZTestModule::kLatency, 64); });
  chain.Build();
  EXPECT_EQ(chain.engine.GetLatency(), 96);
  chain.in[0][0] = 1.0f;
  chain.Run();
  EXPECT_EQ(chain.out[0][96], 1.0f);
  EXPECT_EQ(chain.out[0][95], 0.0f);
}

TEST(ZAudioPluginModular, TheSideChainFormFeedsTheLowerChannelsFromTheSecondInput) {
  Rig rig(2, 1, true);
  EXPECT_EQ(rig.engine.InputNames().Count(), 2);
  rig.Pass(4, 0);
  rig.engine.SetChannelEnabled(0, false);
  rig.Build();
  rig.Fill(0, 0.25f);
  rig.Fill(1, 0.75f);
  rig.Run();
  // Only row 4 reaches the output, carrying the side-chain.
  EXPECT_EQ(rig.out[0][7], 0.75f);
}

TEST(ZAudioPluginModular, WorkItemsOnlyForWhatTheOutputNeeds) {
  Rig rig;
  rig.engine.SetChannelEnabled(3, false);
  rig.Pass(3, 0);                                                                  // nobody needs row 3
  Record* source = rig.Place(2, 2, [] { return new ZTestModule(ZTestModule::kSource, 0.5); }, "Chorus");
  rig.Build();
  ASSERT_EQ(rig.engine.GetProcessorCount(), 1);
  EXPECT_EQ(rig.engine.GetProcessorModule(0), source);
  rig.Run();
  EXPECT_EQ(rig.out[0][0], 0.5f);
}

TEST(ZAudioPluginModular, OutputsWrapToTheFirstRow) {
  Rig rig;
  Record* split = rig.Place(5, 0, [] { return new ZTestModule(ZTestModule::kTwoOutputs); }, "LR to MS");
  rig.Build();
  EXPECT_EQ(split->maskOut, (1u << 5) | 1u);
  EXPECT_EQ(split->outputRows[1], 0);
}

TEST(ZAudioPluginModular, AModuleReadsTheOldSideAndWritesTheNew) {
  Rig rig;
  rig.Place(0, 0, [] { return new ZTestModule(ZTestModule::kGain, 2.0); });
  rig.Place(0, 1, [] { return new ZTestModule(ZTestModule::kGain, 3.0); });
  rig.Build();
  ZAudioPluginModular::Processor* first = rig.engine.GetProcessor(0);
  ZAudioPluginModular::Processor* second = rig.engine.GetProcessor(1);
  EXPECT_EQ(second->inputSide[0], first->outputSide[0]);
  EXPECT_EQ(second->inputs[0], first->outputs[0]);
  EXPECT_NE(second->outputs[0], second->inputs[0]);
  rig.Fill(0, 0.5f);
  rig.Run();
  EXPECT_EQ(rig.out[0][0], 3.0f);
}

TEST(ZAudioPluginModular, MuteSilencesTheOutputsButTheFeedbackIsStillSent) {
  Rig rig;
  Record* r = rig.Place(0, 0, [] { return new ZTestModule(ZTestModule::kGain, 2.0); });
  r->mute = true;
  r->feedbackChannel = 3;
  rig.Build();
  rig.Fill(0, 0.5f);
  rig.Run();
  EXPECT_EQ(rig.out[0][0], 0.0f);
  ZFeedbackChannel& channel = rig.engine.GetSharedContext().feedbackChannels->channels[3];
  EXPECT_EQ(channel.GetLength(), kBlock);
  EXPECT_EQ(channel.Buffer(0)[0], 0.0f);  // from the cleared outputs
}

TEST(ZAudioPluginModular, TheLaterSendToAFeedbackChannelReplacesTheEarlier) {
  Rig rig;
  Record* a = rig.Place(0, 0, [] { return new ZTestModule(ZTestModule::kGain, 2.0); });
  Record* b = rig.Place(1, 0, [] { return new ZTestModule(ZTestModule::kGain, 3.0); });
  a->feedbackChannel = b->feedbackChannel = 7;
  b->feedbackGain = 0.5;
  rig.Build();
  rig.Fill(0, 1.0f);
  rig.Run();
  ZFeedbackChannel& channel = rig.engine.GetSharedContext().feedbackChannels->channels[7];
  EXPECT_EQ(channel.Buffer(0)[5], 1.5f);
  EXPECT_EQ(channel.Buffer(1)[5], 1.5f);
}

TEST(ZAudioPluginModular, FindModuleIgnoresCaseAndNamesAMissingId) {
  Rig rig;
  Record* r = rig.Pass(0, 0);
  EXPECT_EQ(&rig.engine.FindModule(ZString("DELAY 1")), r);
  try {
    rig.engine.FindModule(ZString("Reverb 9"));
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Module with id Reverb 9 has not been found."));
  }
}

TEST(ZAudioPluginModular, TheEngineFactoriesMakeTheirForms) {
  ZAudioPluginModular flat(ZCreationContext{}, true, false);
  ZAudioPluginModular nested(ZCreationContext{}, true, true);
  struct Case {
    ZAudioPluginModular* engine;
    const char* id;
    int32_t channels;
    bool vexa, hosted;
  } cases[] = {{&flat, "Modular", 6, true, true},      {&flat, "Modular16", 16, true, true},
               {&flat, "Modular32", 32, true, true},   {&flat, "ModularEx", 6, true, false},
               {&nested, "Modular", 6, false, true},   {&nested, "Modular32", 32, false, true},
               {&nested, "ModularEx", 6, true, false}};
  for (const Case& c : cases) {
    std::unique_ptr<ZAudioPlugin> made(c.engine->FindModuleInfo(ZString(c.id))->factory(c.engine->GetCreationContext()));
    auto* modular = dynamic_cast<ZAudioPluginModular*>(made.get());
    ASSERT_NE(modular, nullptr) << c.id;
    EXPECT_EQ(modular->GetModularChannelCount(), c.channels) << c.id;
    EXPECT_EQ(dynamic_cast<ZVexaPlugin*>(made.get()) != nullptr, c.vexa) << c.id;
    EXPECT_EQ((made->GetPluginFlags() & ZAudioPlugin::kHostedModuleFlag) != 0, c.hosted) << c.id;
    EXPECT_EQ(made->GetNameField(0), ZString("Vexa"));
    if (!c.vexa) {
      ASSERT_EQ(modular->InputNames().Count(), 2);
      EXPECT_EQ(modular->InputNames()[0], ZString("Input"));
      EXPECT_EQ(modular->InputNames()[1], ZString("Side-chain"));
      EXPECT_EQ(modular->GetInputCount(), 2);
      EXPECT_EQ(made->GetNameField(1), ZString("VexaCreative"));
    }
  }
}

TEST(ZAudioPluginModular, TheProductBaseForm) {
  ZVexaPlugin product(ZCreationContext{});
  EXPECT_EQ(product.GetModularChannelCount(), 6);
  EXPECT_EQ(product.GetNameField(4), ZString("Vexa1"));
  EXPECT_EQ(product.GetInputCount(), 2);
  EXPECT_TRUE(product.IsMetering());
  product.SetSampleRate(48000.0);
  product.PrepareParameters();
  ASSERT_EQ(product.InputNames().Count(), 2);
  EXPECT_EQ(product.InputNames()[1], ZString("Sidechain"));
}

TEST(ZAudioPluginModular, RoutedOutputBusesStartFromSilence) {
  // Two output buses, latency 0. Channel 1 is read by a later module, so it reaches bus 1
  // through a route; channel 2 (bus 2 mod 2 = 0) has no bus of its own and is routed too.
  // Neither bus has a direct writer: what the host's buffers held must not remain.
  Rig rig(1, 2);
  rig.Place(1, 0, [] { return new ZTestModule(ZTestModule::kGain, 2.0); });
  Record* reader = rig.Place(2, 1, [] { return new ZTestModule(ZTestModule::kGain, 3.0); }, "Chorus");
  reader->inputRows[0] = 1;
  rig.engine.SetChannelEnabled(0, false);
  rig.Build();
  ASSERT_EQ(rig.engine.GetLatency(), 0);
  EXPECT_EQ(rig.engine.GetRouteCount(), 2);
  rig.Fill(0, 0.5f);
  rig.Garbage();
  rig.Run();
  EXPECT_EQ(rig.out[2][9], 1.0f);  // bus 1: channel 1
  EXPECT_EQ(rig.out[3][9], 1.0f);
  EXPECT_EQ(rig.out[0][9], 3.0f);  // bus 0: channel 2
}

TEST(ZAudioPluginModular, WithoutActiveRecordsTheOtherOutputBusesAreSilent) {
  Rig rig(1, 2);
  rig.Pass(0, 0)->Enabled().SetOn(false);
  rig.Build();
  rig.Fill(0, 0.5f);
  rig.Garbage();
  rig.Run();
  EXPECT_EQ(rig.out[0][0], 0.5f);
  EXPECT_EQ(rig.out[2][0], 0.0f);
  EXPECT_EQ(rig.out[3][0], 0.0f);
}

TEST(ZAudioPluginModular, ADisabledWhenBypassedModuleKeepsItsBufferAndSilencesItsBus) {
  Rig rig;
  Record* first = rig.Place(0, 0, [] { return new ZTestModule(ZTestModule::kGain, 2.0); });
  Record* last = rig.Place(0, 1, [] { return new ZTestModule(ZTestModule::kGain, 3.0); }, "Chorus");
  first->disableWhenBypassed = last->disableWhenBypassed = true;
  rig.Build();
  rig.Fill(0, 0.5f);
  rig.Run();
  ASSERT_EQ(rig.out[0][0], 3.0f);
  // The first module stops: its buffer keeps the last block, the second still reads it.
  first->GetModule()->SetBypass(true);
  rig.Fill(0, 0.25f);
  rig.Run();
  EXPECT_EQ(rig.out[0][0], 3.0f);
  // The last one writes output bus 0 directly: bypassed, the bus is silent, not stale.
  last->GetModule()->SetBypass(true);
  rig.Garbage();
  rig.Run();
  EXPECT_EQ(rig.out[0][0], 0.0f);
  EXPECT_EQ(rig.out[1][0], 0.0f);
}

TEST(ZAudioPluginModular, BlocksAllocateNothingAfterWarmUp) {
  Rig rig;
  rig.Pass(0, 0);
  rig.Place(1, 0, [] { return new ZTestModule(ZTestModule::kLatency, 100); });
  Record* fb = rig.Place(0, 1, [] { return new ZTestModule(ZTestModule::kGain, 0.5); });
  fb->feedbackChannel = 1;
  rig.Build();
  rig.Fill(0, 0.25f);
  for (int i = 0; i < 4; ++i) rig.Run();
  ZAllocationCounter allocations;
  for (int i = 0; i < 16; ++i) rig.Run();
  EXPECT_EQ(allocations.Count(), 0);
}

// Holds one graph build open: an armed module's latency query, made by the build under the
// engine's locks, says that the build is running and waits until it is let go.
struct BuildGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool armed = false, running = false, released = false;
};

class GatedModule : public ZTestModule {
public:
  explicit GatedModule(BuildGate& gate) : gate_(gate) {}
  int32_t GetLatency() override {
    std::unique_lock<std::mutex> lock(gate_.mutex);
    if (gate_.armed) {
      gate_.armed = false;
      gate_.running = true;
      gate_.changed.notify_all();
      gate_.changed.wait(lock, [&] { return gate_.released; });
    }
    return 0;
  }

private:
  BuildGate& gate_;
};

// A module whose latency the test moves.
class MovingLatencyModule : public ZTestModule {
public:
  int32_t GetLatency() override { return latency; }
  int32_t latency = 16;
};

// A switch set inside a block posts the graph's rebuild to the GUI queue. When it runs, a
// graph that follows the switch already (a set-up came between, or the switch went back)
// is left as it is: a rebuild would set every module up again in mid-play.
TEST(ZAudioPluginModular, ADeferredEnableRebuildsOnlyAGraphThatDoesNotFollowTheSwitch) {
  struct Case {
    bool turnOff;    // the switch moves before the change is posted
    bool setUp;      // a set-up runs before the queue
    int32_t builds;  // graph builds from the post on
  };
  for (const Case& c : {Case{true, false, 1}, Case{true, true, 1}, Case{false, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.turnOff << c.setUp);
    Rig rig;
    Record* record = rig.Pass(0, 0);
    rig.Build();
    const int32_t before = rig.engine.GetGraphVersion();
    record->Enabled().SetOn(!c.turnOff);
    record->Enabled().PostChange();
    if (c.setUp) rig.engine.Setup();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    EXPECT_EQ(rig.engine.GetGraphVersion(), before + c.builds);
    EXPECT_EQ(record->active, !c.turnOff);
  }
}

// The deferred latency update asks the engine first. While every module of the work list
// keeps the latency the build took, nothing is rebuilt and no lock is taken (a block that
// met a taken lock would pass dry), however busy the locks are; a moved latency rebuilds.
TEST(ZAudioPluginModularThreads, ALatencyRefreshRebuildsOnlyWhenAModulesLatencyMoved) {
  Rig rig;
  MovingLatencyModule* module = nullptr;
  rig.Place(0, 0, [&module] { return module = new MovingLatencyModule; });
  rig.Build();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(rig.engine.GetLatency(), 16);
  // The first refresh sizes the latency lines for the graph's 16 samples.
  EXPECT_TRUE(rig.engine.UpdateLatencyDeferred(true, false));
  const int32_t before = rig.engine.GetGraphVersion();
  // Another thread holds the processing lock, as a block or a set-up would.
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false, release = false;
  std::thread holder([&] {
    ZScopedLock processing(rig.engine.ProcessingLock());
    std::unique_lock<std::mutex> lock(mutex);
    held = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return held; });
  }
  EXPECT_TRUE(rig.engine.CanUpdateLatency());
  EXPECT_TRUE(rig.engine.UpdateLatencyDeferred(true, false));  // would wait for the lock
  EXPECT_EQ(rig.engine.GetGraphVersion(), before);
  module->latency = 40;
  EXPECT_FALSE(rig.engine.CanUpdateLatency()) << "refused while the lock is busy, tried again later";
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  changed.notify_all();
  holder.join();
  EXPECT_TRUE(rig.engine.UpdateLatencyDeferred(true, false));
  EXPECT_EQ(rig.engine.GetGraphVersion(), before + 1);
  EXPECT_EQ(rig.engine.GetLatency(), 40);
  EXPECT_EQ(rig.engine.GetTotalLatency(), 40);
}

// A call made while another thread's build runs returns without building (had it waited for
// the build's locks, it would never return: the build waits for it).
TEST(ZAudioPluginModularThreads, ConcurrentBuildsSkipInsteadOfWaiting) {
  Rig rig;
  BuildGate gate;
  rig.Place(0, 0, [&gate] { return new GatedModule(gate); });
  rig.Build();
  const int32_t before = rig.engine.GetGraphVersion();
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.armed = true;
  }
  std::thread builder([&] { rig.engine.RebuildGraph(false); });
  {
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.changed.wait(lock, [&] { return gate.running; });
  }
  rig.engine.RebuildGraph(false);
  EXPECT_EQ(rig.engine.GetGraphVersion(), before) << "the skipped call built a graph";
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.released = true;
  }
  gate.changed.notify_all();
  builder.join();
  EXPECT_EQ(rig.engine.GetGraphVersion(), before + 1);
  // Once the build has ended, the next call builds again.
  rig.engine.RebuildGraph(false);
  EXPECT_EQ(rig.engine.GetGraphVersion(), before + 2);
  EXPECT_EQ(rig.engine.GetProcessorCount(), 1);
}

// Two threads building at once both get through (ThreadSanitizer watches the rest): a call
// that finds a build running returns at once, so one long build may absorb many of the other
// thread's calls and any count from 1 to 100 is right.
TEST(ZAudioPluginModularThreads, ConcurrentBuildsFromTwoThreadsAllEnd) {
  Rig rig;
  for (int32_t p = 0; p < 8; ++p) rig.Pass(0, p);
  const int32_t before = rig.engine.GetGraphVersion();
  std::atomic<int> go{0};
  std::thread other([&] {
    ++go;
    while (go < 2) std::this_thread::yield();
    for (int i = 0; i < 50; ++i) rig.engine.RebuildGraph(false);
  });
  ++go;
  while (go < 2) std::this_thread::yield();
  for (int i = 0; i < 50; ++i) rig.engine.RebuildGraph(false);
  other.join();
  const int32_t built = rig.engine.GetGraphVersion() - before;
  EXPECT_GE(built, 1);
  EXPECT_LE(built, 100);
  EXPECT_EQ(rig.engine.GetProcessorCount(), 8);
}

// ---- The latency stage ------------------------------------------------------------------

TEST(ZRowLatencyStage, ADelayChangeClearsTheLine) {
  ZRowLatencyStage stage;
  stage.Resize(1, 1);
  std::vector<float> buffer(200, 1.0f);
  float* pointers[] = {buffer.data()};
  stage.SetChannel(0, 100, -1, pointers);
  stage.Prepare();
  ZModularBlockContext context;
  context.samples = 200;
  context.channelsPerBus = 1;
  context.stride = 2;
  stage.Process(context);
  std::fill(buffer.begin(), buffer.end(), 1.0f);
  stage.SetChannel(0, 50, -1, pointers);
  stage.Prepare();
  stage.Process(context);
  for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(buffer[size_t(i)], 0.0f) << i;
  EXPECT_EQ(buffer[50], 1.0f);
}

TEST(ZRowLatencyStage, LineLengthsAndCapacities) {
  struct Case {
    int32_t delay, length, capacity;
  } cases[] = {{1, 1, 1}, {5, 5, 8}, {64, 64, 64}, {100, 100, 128}};
  for (const Case& c : cases) {
    ZRowLatencyStage stage;
    stage.Resize(1, 1);
    std::vector<float> buffer(8, 0.0f);
    float* pointers[] = {buffer.data()};
    stage.SetChannel(0, c.delay, -1, pointers);
    stage.Prepare();
    EXPECT_EQ(stage.Line(0, 0).GetLength(), c.length) << c.delay;
    EXPECT_EQ(stage.Line(0, 0).GetCapacity(), c.capacity) << c.delay;
  }
}

TEST(ZRowLatencyStage, AChannelCarryingAnInputBusIsFedFromIt) {
  ZRowLatencyStage stage;
  stage.Resize(2, 2);
  std::vector<float> left(16, 0.0f), right(16, 0.0f);
  float* pointers[] = {left.data(), right.data()};
  stage.SetChannel(1, 1, 1, pointers);
  stage.Prepare();
  std::vector<float> in0(16, 9.0f), in1(16, 9.0f), in2(16, 2.0f), in3(16, 3.0f);
  float* inputs[] = {in0.data(), in1.data(), in2.data(), in3.data()};
  ZModularBlockContext context;
  context.inputs = inputs;
  context.samples = 16;
  context.channelsPerBus = 2;
  context.stride = 2;
  stage.Process(context);
  EXPECT_EQ(left[0], 0.0f);  // one sample late
  EXPECT_EQ(left[1], 2.0f);
  EXPECT_EQ(right[1], 3.0f);
}

// ---- Modulation context ------------------------------------------------------------------

// A part of a module's own, counting its destruction.
struct OwnPart : ZModulationContextPart {
  ~OwnPart() override { ++*destroyed; }
  int32_t marker = 77;
  int32_t* destroyed = nullptr;
};

// A module whose context form multiplies by `factor` (its block form passes), answering
// `answer`; with `ownPart` it builds an OwnPart.
class ContextModule : public ZTestModule {
public:
  explicit ContextModule(float f) : factor(f) {}
  int32_t ProcessModulatedContext(int32_t, ZModulationContextPart* part, float** inputs, float** outputs, int32_t samples,
                           bool) override {
    ++contextBlocks;
    lastPart = part;
    if (answer == 3) return 3;
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < samples; ++i) outputs[c][i] = (inputs && inputs[c] ? inputs[c][i] : 0.0f) * factor;
    return answer;
  }
  int32_t BuildModulationContext(void* buffer, int32_t capacity) override {
    if (!ownPart) return 0;
    if (buffer && capacity >= int32_t(sizeof(OwnPart))) (new (buffer) OwnPart())->destroyed = &destroyed;
    return int32_t(sizeof(OwnPart));
  }
  float factor;
  int32_t answer = 0;
  bool ownPart = false;
  int32_t contextBlocks = 0;
  int32_t destroyed = 0;
  ZModulationContextPart* lastPart = nullptr;
};

// An engine's context in an aligned buffer of the size it asks for; destroyed through its
// virtual destructor.
struct BuiltContext {
  explicit BuiltContext(ZAudioPluginModular& engine) {
    size = engine.BuildModulationContext(nullptr, 0);
    storage.resize(size_t(size) / sizeof(std::max_align_t) + 1);
    // A buffer one byte too small builds nothing and gets the size again.
    EXPECT_EQ(engine.BuildModulationContext(storage.data(), size - 1), size);
    EXPECT_EQ(engine.BuildModulationContext(storage.data(), size), size);
    context = static_cast<ZModulationContext*>(reinterpret_cast<ZModulationContextPart*>(storage.data()));
  }
  ~BuiltContext() { static_cast<ZModulationContextPart*>(context)->~ZModulationContextPart(); }
  int32_t Run(Rig& rig, bool contextBuffers) {
    rig.ins.clear();
    rig.outs.clear();
    for (auto& v : rig.in) rig.ins.push_back(v.data());
    for (auto& v : rig.out) rig.outs.push_back(v.data());
    return rig.engine.ProcessModulatedContext(1, context, rig.ins.data(), rig.outs.data(), kBlock, contextBuffers);
  }
  int32_t size = 0;
  std::vector<std::max_align_t> storage;
  ZModulationContext* context = nullptr;
};

struct ContextRig : Rig {
  ContextRig() {
    first = Place(0, 0, [this] { return a = new ContextModule(2.0f); });
    second = Place(0, 1, [this] { return b = new ContextModule(3.0f); }, "Chorus");
    Build();
  }
  Record* first = nullptr;
  Record* second = nullptr;
  ContextModule* a = nullptr;
  ContextModule* b = nullptr;
};

TEST(ZAudioPluginModularContext, TriggeredPartsRunTheirModulesOthersPass) {
  ContextRig rig;
  BuiltContext built(rig.engine);
  ASSERT_EQ(built.context->count, 2);
  EXPECT_EQ(built.context->module, &rig.engine);
  EXPECT_EQ(built.context->Part(0).module, rig.a);
  EXPECT_EQ(built.context->Part(1).module, rig.b);
  struct Case {
    bool triggerA, triggerB, muteA, bypassB;
    float out;
  } cases[] = {
      {true, true, false, false, 0.5f * 2 * 3},
      {true, false, false, false, 0.5f * 2},   // the untriggered one passes
      {false, false, false, false, 0.5f},
      {true, true, true, false, 0.0f},         // a muted module clears after its call
      {true, true, false, true, 0.5f * 2},     // a bypassed module passes
  };
  for (const Case& c : cases) {
    built.context->Part(0).triggered = c.triggerA;
    built.context->Part(1).triggered = c.triggerB;
    rig.first->mute = c.muteA;
    rig.b->SetBypass(c.bypassB);
    rig.Fill(0, 0.5f);
    rig.Garbage();
    EXPECT_EQ(built.Run(rig, false), 0);
    EXPECT_EQ(rig.out[0][kBlock - 1], c.out) << c.triggerA << c.triggerB << c.muteA << c.bypassB;
    EXPECT_EQ(rig.out[1][0], c.out);
  }
  EXPECT_EQ(rig.a->lastPart, &built.context->Part(0));
}

TEST(ZAudioPluginModularContext, ContextBuffersLeaveTheEnginesOwnAlone) {
  ContextRig rig;
  rig.Fill(0, 0.25f);
  rig.Run();  // the block form passes: the channel buffers hold 0.25
  std::vector<float> before;
  for (int32_t side : {0, 1}) before.push_back(rig.engine.ChannelBuffer(0, 0, side)[5]);
  BuiltContext built(rig.engine);
  built.context->Part(0).triggered = built.context->Part(1).triggered = true;
  rig.Fill(0, 0.5f);
  EXPECT_EQ(built.Run(rig, true), 0);
  EXPECT_EQ(rig.out[0][5], 3.0f);
  for (int32_t side : {0, 1}) EXPECT_EQ(rig.engine.ChannelBuffer(0, 0, side)[5], before[size_t(side)]) << side;
  // The block form still runs on its own buffers afterwards.
  rig.Fill(0, 0.125f);
  rig.Run();
  EXPECT_EQ(rig.out[0][5], 0.125f);
  // Without context buffers the engine's are used.
  rig.Fill(0, 0.5f);
  built.Run(rig, false);
  EXPECT_TRUE(rig.engine.ChannelBuffer(0, 0, 0)[5] == 1.0f || rig.engine.ChannelBuffer(0, 0, 1)[5] == 1.0f);
}

TEST(ZAudioPluginModularContext, NotHandledAnswers) {
  ContextRig rig;
  BuiltContext built(rig.engine);
  built.context->Part(0).triggered = built.context->Part(1).triggered = true;
  rig.b->answer = 3;
  EXPECT_EQ(built.Run(rig, false), 3);
  rig.b->answer = 0;
  EXPECT_EQ(built.Run(rig, false), 0);
  // A rebuilt graph makes the context stale; a context of another engine is refused.
  rig.Build();
  EXPECT_EQ(built.Run(rig, false), 3);
  Rig other;
  other.Run();  // the pointer lists
  EXPECT_EQ(other.engine.ProcessModulatedContext(1, built.context, other.ins.data(), other.outs.data(), kBlock, false), 3);
  EXPECT_EQ(other.engine.ProcessModulatedContext(1, nullptr, other.ins.data(), other.outs.data(), kBlock, false), 3);
}

TEST(ZAudioPluginModularContext, WithoutWorkItemsTheInputsPass) {
  Rig rig(2, 3);
  BuiltContext built(rig.engine);
  EXPECT_EQ(built.context->count, 0);
  rig.Fill(0, 0.25f);
  rig.Fill(1, 0.75f);
  rig.Garbage();
  EXPECT_EQ(built.Run(rig, true), 0);
  EXPECT_EQ(rig.out[0][3], 0.25f);
  EXPECT_EQ(rig.out[3][3], 0.75f);
  EXPECT_EQ(rig.out[4][3], 0.0f);
}

TEST(ZAudioPluginModularContext, ModulesBuildTheirOwnPartsAndTheContextDestroysThem) {
  ContextRig rig;
  rig.a->ownPart = true;
  int32_t destroyed = 0;
  {
    BuiltContext built(rig.engine);
    EXPECT_EQ(built.size, rig.engine.BuildModulationContext(nullptr, 0));
    auto* own = dynamic_cast<OwnPart*>(&built.context->Part(0));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->marker, 77);
    EXPECT_EQ(own->module, rig.a);
    EXPECT_EQ(dynamic_cast<OwnPart*>(&built.context->Part(1)), nullptr);
    own->triggered = true;
    built.Run(rig, true);
    EXPECT_EQ(rig.a->lastPart, own);
    destroyed = rig.a->destroyed;
  }
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(rig.a->destroyed, 1);
}

} // namespace
