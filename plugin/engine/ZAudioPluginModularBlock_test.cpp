// The engine's block as a host drives it: one lock round for all hosted modules (their
// locks take the engine's first), one scan of each module output for the clamp, the
// silence test and the output meter, meters computed only while something shows them,
// no wait on the event lock, and modules that pass their input unchanged leaving it in
// its buffer.
#include "library/core/sync/ZEventLock.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/core/sync/ZTryLock.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/core/sync/testing/ZHeldLock.h"
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/ZModuleLock.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/ZAudioPluginModularProcessor.h"
#include "plugin/engine/testing/ZEngineTestModules.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Record = ZAudioPluginModular::ModuleRecord;
constexpr int32_t kFrames = 64;

// A pass-through that notes whether its block ran under its host's lock round, and whose
// block reads a buffer its set-up replaces (a race with a set-up shows).
class WatchedModule : public ZTestModule {
public:
  WatchedModule() : ZTestModule(ZTestModule::kPassThrough) {}
  void Setup_Locked() override {
    ZTestModule::Setup_Locked();
    scratch.assign(size_t(64 + (++setups % 7)), 0.0f);
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    covered.store(CoveredByHostBlock(), std::memory_order_relaxed);
    ZTestModule::ProcessBasicPlugin(inputs, outputs, count);
    for (float& x : scratch) x += float(level.GetProcessing());
    if (inject != 0.0f && outputs[0]) outputs[0][5] = inject;
  }
  std::atomic<bool> covered{false};
  std::vector<float> scratch;
  int32_t setups = 0;
  float inject = 0.0f;  // written into the first output at frame 5
};

struct Block {
  explicit Block(bool metering = true, int32_t multiParameters = 0)
      : engine(ZCreationContext{nullptr, ZString("Test"), ZString()}, ZAudioPluginModular::Configuration{2, false}) {
    engine.SetMultiparameterCount(multiParameters);
    engine.SetInputCount(1);
    engine.SetOutputCount(1);
    engine.SetSampleRate(48000.0);
    engine.SetEngineOption(ZAudioPluginWithFX::kMeteringOption, metering);
    engine.optionSleepOnSilence = false;
    engine.optionSmartBypass = false;
    engine.PrepareParameters();
    engine.Setup();
    const int32_t stride = engine.GetChannelStride();
    in.assign(size_t(stride), std::vector<float>(kFrames, 0.0f));
    out.assign(size_t(stride), std::vector<float>(kFrames, 0.0f));
    for (auto& v : in) ins.push_back(v.data());
    for (auto& v : out) outs.push_back(v.data());
  }
  ~Block() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

  // `notify`: placed as the editor's module menu does, the table and graph rebuilt.
  WatchedModule* Add(int32_t position, bool notify = false) {
    WatchedModule* made = nullptr;
    modules.Set("Delay", [&made](const ZCreationContext&) -> ZAudioPlugin* {
      made = new WatchedModule;
      made->optionSmartBypass = false;
      return made;
    });
    records.push_back(engine.CreateModule({0, position}, *engine.FindModuleInfo(ZString("Delay")), notify));
    return made;
  }
  // A nested engine at `position` (metering, as the product's are) holding one watched
  // module, which `inner` receives.
  ZAudioPluginModular* AddNested(int32_t position, WatchedModule** inner) {
    ZAudioPluginModular* made = nullptr;
    modules.Set("Modular", [&made](const ZCreationContext& context) -> ZAudioPlugin* {
      made = new ZAudioPluginModular(context, ZAudioPluginModular::Configuration{2, false});
      made->SetEngineOption(ZAudioPluginWithFX::kMeteringOption, true);
      made->optionSleepOnSilence = false;
      made->optionSmartBypass = false;
      return made;
    });
    records.push_back(engine.CreateModule({0, position}, *engine.FindModuleInfo(ZString("Modular")), false));
    WatchedModule* watched = nullptr;
    modules.Set("Delay", [&watched](const ZCreationContext&) -> ZAudioPlugin* {
      watched = new WatchedModule;
      watched->optionSmartBypass = false;
      return watched;
    });
    made->CreateModule({0, 0}, *made->FindModuleInfo(ZString("Delay")), false);
    made->RebuildGraph(true);
    *inner = watched;
    return made;
  }
  void Build() {
    engine.RebuildGraph(true);
    engine.Setup();
  }
  // Multiparameter i in Meter mode following the table entry of `meter`.
  void Follow(int32_t i, ZParameterBase& meter) {
    engine.RebuildParameterTable(false);
    const int32_t index = engine.GetParameterIndexOf(&meter);
    ASSERT_GE(index, 0);
    ZMultiParameter& macro = *engine.GetMultiParameter(i);
    macro.Mode.store(ZMultiParameter::kMeter);
    ZTargetParameter& link = macro.AddLink(engine.ParameterTable().GetName(index));
    ASSERT_EQ(link.GetTarget(), &meter);
    link.Value.SetNormalizedQuiet(0.0);
    link.MaxValue.SetNormalizedQuiet(1.0);
    ZMultiParameter::CheckTimedWork(engine);
  }
  void Run() { engine.ProcessHostBlock(ins.data(), outs.data(), kFrames, ZPlaybackInfo()); }
  void Fill(float value) {
    for (auto& v : in) std::fill(v.begin(), v.end(), value);
  }
  double Meter(size_t record, int32_t which) { return records[record]->Meter(which).GetProcessing(); }
  void ShowEditor(bool open) { engine.GetSharedContext().editorOpen.store(open); }

  ZEngineTestModules modules;
  ZAudioPluginModular engine;
  std::vector<Record*> records;
  std::vector<std::vector<float>> in, out;
  std::vector<float*> ins, outs;
};

// Holds `lock` on a thread of its own until released.
class Holder {
public:
  explicit Holder(ZLockable& lock) : thread_([this, &lock] {
      ZScopedLock hold(lock);
      std::unique_lock<std::mutex> guard(mutex_);
      held_ = true;
      changed_.notify_all();
      changed_.wait(guard, [this] { return release_; });
    }) {
    std::unique_lock<std::mutex> guard(mutex_);
    changed_.wait(guard, [this] { return held_; });
  }
  ~Holder() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      release_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, release_ = false;
  std::thread thread_;
};

TEST(ZModuleLock, AChainedLockHoldsItsOuterLockToo) {
  ZCriticalSection outer;
  ZModuleLock inner;
  inner.ChainTo(&outer);
  ASSERT_TRUE(inner.IsChained());
  {
    Holder hold(inner);
    // Another thread holding the inner lock holds the outer one: neither can be tried.
    EXPECT_FALSE(outer.Lock(false, true, false));
    EXPECT_FALSE(inner.Lock(false, true, false));
  }
  {
    // Busy outer: the inner lock is refused and stays free.
    Holder hold(outer);
    EXPECT_FALSE(inner.Lock(false, true, false));
  }
  ASSERT_TRUE(inner.Lock(false, true, false));
  EXPECT_TRUE(outer.IsHeldByCurrentThread());
  inner.Unlock(true);
  EXPECT_FALSE(outer.IsHeldByCurrentThread());
  // A release by a thread that holds nothing gives back nothing.
  inner.Unlock(true);
  ASSERT_TRUE(outer.Lock(false, true, false));
  EXPECT_TRUE(outer.IsHeldByCurrentThread());
  outer.Unlock(true);
}

TEST(ZAudioPluginModularBlock, HostedModulesRunUnderTheEnginesLockRound) {
  Block b;
  WatchedModule* module = b.Add(0);
  b.Build();
  ASSERT_TRUE(module->LocksChained());
  b.Run();
  EXPECT_TRUE(module->covered.load()) << "a module inside the engine's block took a lock round of its own";
  // Driven outside the engine's block it takes its own (chained) locks.
  float* ins[2] = {b.ins[0], b.ins[1]};
  float* outs[2] = {b.outs[0], b.outs[1]};
  module->ProcessHostBlock(ins, outs, kFrames, ZPlaybackInfo());
  EXPECT_FALSE(module->covered.load());

  // Whoever holds a module's lock holds the engine's: the engine's block passes its input.
  b.Fill(0.25f);
  for (ZLockable* lock : {&module->ProcessingLock(), &module->ParameterLock()}) {
    Holder hold(*lock);
    std::fill(b.out[0].begin(), b.out[0].end(), 9.0f);
    module->inject = 0.75f;
    b.Run();
    EXPECT_EQ(b.out[0][5], 0.25f) << "the module ran while another thread held its lock";
    module->inject = 0.0f;
  }
}

// A block that meets a set-up passes its input on as late as its processed blocks give it:
// the engine (no host told it a latency) as late as it would report, a module driven on
// its own as late as its own latency. Only the module's first samples after the stretch
// differ, where its line still holds what came before the stretch.
TEST(ZAudioPluginModularBlockThreads, DryBlocksKeepTheLatencyOfTheProcessedOnes) {
  constexpr int32_t kLate = 100, kBlocks = 40, kDryFrom = 16, kDryTo = 22;
  for (const bool onItsOwn : {false, true}) {
    SCOPED_TRACE(onItsOwn ? "a module on its own" : "the engine");
    Block b;
    b.modules.Set("Delay", [](const ZCreationContext&) -> ZAudioPlugin* {
      auto* made = new ZTestModule(ZTestModule::kLatency, kLate);
      made->optionSmartBypass = false;
      return made;
    });
    Record* record = b.engine.CreateModule({0, 0}, *b.engine.FindModuleInfo(ZString("Delay")), false);
    b.Build();
    ZAudioPlugin& driven = onItsOwn ? *record->GetModule() : static_cast<ZAudioPlugin&>(b.engine);
    ASSERT_EQ(driven.GetPassDelay(), kLate);
    std::vector<float> x(size_t(kBlocks) * kFrames), y[2];
    for (size_t i = 0; i < x.size(); ++i) x[i] = float(int32_t(i * 7919 % 2001) - 1000) / 2000.0f;
    y[0].resize(x.size());
    y[1].resize(x.size());
    ZRealTimeWatch watch;
    std::unique_ptr<ZLockHolder> setup;
    for (int32_t k = 0; k < kBlocks; ++k) {
      if (k == kDryFrom) setup = std::make_unique<ZLockHolder>(b.engine.ProcessingLock(), ZRealTimeGuard::Scope::kSetup);
      if (k == kDryTo) setup.reset();
      for (int c = 0; c < 2; ++c) std::copy_n(x.begin() + k * kFrames, kFrames, b.in[size_t(c)].begin());
      {
        // Each block a host call of its own, as the engine's are.
        const ZAudioPluginBase::HostCall call;
        driven.ProcessHostBlock(b.ins.data(), b.outs.data(), kFrames, ZPlaybackInfo());
      }
      for (int c = 0; c < 2; ++c) std::copy_n(b.out[size_t(c)].begin(), kFrames, y[c].begin() + k * kFrames);
    }
    if (ZRealTimeGuard::kEnabled) {
      EXPECT_EQ(watch.DryBlocks(ZRealTimeGuard::Scope::kSetup), kDryTo - kDryFrom) << watch.Describe(30);
    }
    const size_t stale = size_t(kDryTo) * kFrames;
    for (size_t i = kLate; i < x.size(); ++i) {
      if (i >= stale && i < stale + kLate) continue;
      ASSERT_EQ(y[0][i], x[i - kLate]) << "frame " << i << (i >= size_t(kDryFrom) * kFrames && i < stale ? " (dry)" : "");
      ASSERT_EQ(y[1][i], x[i - kLate]) << "frame " << i;
    }
  }
}

// Whether this thread could take `lock` now without waiting (given back at once).
bool Free(ZLockable& lock) {
  if (!lock.Lock(false, true, false)) return false;
  lock.Unlock(true);
  return true;
}

// A thread holding a parameter lock and then waiting for a processing lock (an edit whose
// change rebuilds the graph) must not hold anything a set-up, which takes the processing
// lock first, waits for: every parameter lock of the tree takes the engine's processing
// lock first (and a module's table lock the engine's table lock).
TEST(ZAudioPluginModularBlock, EveryParameterLockOfTheTreeTakesTheEnginesProcessingLockFirst) {
  Block b;
  WatchedModule* module = b.Add(0);
  b.Build();
  ZLockable& processing = b.engine.ProcessingLock();
  for (ZLockable* lock : {&b.engine.ParameterLock(), &module->ParameterLock(), &module->ProcessingLock()}) {
    Holder hold(*lock);
    EXPECT_FALSE(Free(processing)) << "a holder of one of the tree's locks left the engine's processing lock free";
  }
  {
    // A module's table lock takes the engine's, which comes before the processing lock.
    Holder hold(module->TableLock());
    EXPECT_FALSE(Free(b.engine.TableLock()));
  }
  // While a set-up holds the processing lock, no other thread gets a parameter lock.
  Holder setup(processing);
  EXPECT_FALSE(Free(b.engine.ParameterLock()));
  EXPECT_FALSE(Free(module->ParameterLock()));
}

// A multiparameter moved in the editor maps its targets under the engine's parameter lock;
// a target that is a module's on switch rebuilds the graph under the processing lock. Set-
// ups of another module on a second thread take the processing locks, then the parameter
// locks, while blocks run on a third. The run ends (no deadlock), ThreadSanitizer finds no inverted lock
// order, and the switch and the graph follow the last move.
TEST(ZAudioPluginModularBlockThreads, AMultiparameterSwitchingAModuleRacesSetupsAndBlocks) {
  Block b(true, 1);
  b.Add(0);
  b.Add(1);
  b.Build();
  b.engine.RebuildParameterTable(false);
  const int32_t index = b.records[0]->Enabled().GetTableIndex();
  ASSERT_GE(index, 0);
  ZMultiParameter& macro = *b.engine.GetMultiParameter(0);
  ZTargetParameter& link = macro.AddLink(b.engine.ParameterTable().GetName(index));
  ASSERT_EQ(link.GetTarget(), &b.records[0]->Enabled());
  link.Value.SetNormalizedQuiet(0.0);
  link.MaxValue.SetNormalizedQuiet(1.0);
  // A move in the editor: the value, then its targets mapped on this thread.
  auto move = [&macro](double x) {
    macro.Value.Write(x);
    macro.UpdateTargets(false, true);
  };
  move(0.0);
  ASSERT_FALSE(b.records[0]->Enabled().IsOn());
  move(1.0);
  ASSERT_TRUE(b.records[0]->Enabled().IsOn());
  b.Fill(0.5f);
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    while (!stop.load()) b.Run();
  });
  std::thread setups([&] {
    while (!stop.load()) b.records[1]->SetupModule();
  });
  for (int32_t i = 0; i < 40; ++i) move(double((i + 1) % 2));
  stop.store(true);
  audio.join();
  setups.join();
  // A move that found a lock busy lands with the next blocks.
  for (int32_t i = 0; i < 4; ++i) {
    b.Run();
    ZEventQueue::GUIQueue().ExecutePendingEvents();
  }
  EXPECT_FALSE(b.records[0]->Enabled().IsOn());
  EXPECT_FALSE(b.records[0]->active);
}

// ThreadSanitizer watches the module's block state: set-ups and parameter changes of the
// module on one thread, engine blocks on another.
TEST(ZAudioPluginModularBlockThreads, ModuleSetupsAndParameterChangesRaceBlocks) {
  Block b;
  WatchedModule* module = b.Add(0);
  b.Add(1);
  b.Build();
  b.Fill(0.5f);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    while (!stop.load()) {
      b.Run();
      blocks.fetch_add(1);
    }
  });
  for (int32_t i = 0; i < 200; ++i) {
    b.records[0]->SetupModule();
    {
      ZScopedLock parameters(module->ParameterLock());
      module->level.SetNormalized(double(i % 10) / 10.0);
    }
    module->SetParameterFromHost(0, module->level.GetTableIndex(), double(i % 7) / 7.0);
  }
  while (blocks.load() < 50) std::this_thread::yield();
  stop.store(true);
  audio.join();
  EXPECT_GE(module->setups, 200);
}

// The module's own scan of its output feeds the engine's output meter: the same values as
// a scan of the finished output, a NaN cleared to 0 and an over-range sample at the bound
// included.
TEST(ZAudioPluginModularBlock, TheOutputMeterFollowsTheModulesOwnScan) {
  struct Case {
    float injected;
    double peak;  // of the module's output after its clamp
  } cases[] = {{0.0f, 0.25},
               {-0.5f, 0.5},
               {std::numeric_limits<float>::quiet_NaN(), 0.25},
               {std::numeric_limits<float>::infinity(), 1e5},
               {3.0e6f, 1e5}};
  for (const Case& c : cases) {
    Block b;
    WatchedModule* module = b.Add(0);
    b.Build();
    b.ShowEditor(true);
    b.Fill(0.25f);
    module->inject = c.injected;
    b.Run();
    EXPECT_NEAR(b.Meter(0, Record::kOutDB), std::min(20.0 * std::log10(c.peak), 0.0), 1e-6) << c.injected;
    EXPECT_NEAR(b.Meter(0, Record::kOut), std::min(std::sqrt(c.peak), 1.0), 1e-7) << c.injected;
    EXPECT_TRUE(std::isfinite(b.out[0][5])) << c.injected;
  }
}

TEST(ZAudioPluginModularBlock, MetersRunOnlyWhileShownAndThenMatchMetersThatNeverStopped) {
  Block always, shown;
  always.Add(0);
  shown.Add(0);
  always.Build();
  shown.Build();
  always.ShowEditor(true);
  // Levels that rise, fall and fall silent, the same in both.
  auto level = [](int32_t block) { return block % 900 < 300 ? 0.5f : block % 900 < 450 ? 0.05f : 0.0f; };
  const int32_t fallBlocks = int32_t(std::ceil(2.0 * 48000.0 / kFrames));  // 80 dB at 40 dB/s
  for (int32_t k = 0; k < 3 * fallBlocks; ++k) {
    if (k == 400) shown.ShowEditor(true);
    always.Fill(level(k));
    shown.Fill(level(k));
    always.Run();
    shown.Run();
    if (k < 400) {
      ASSERT_EQ(shown.Meter(0, Record::kInDB), -80.0) << "computed while nothing showed it, block " << k;
      ASSERT_EQ(shown.Meter(0, Record::kOut), 0.0) << k;
    } else if (k >= 400 + fallBlocks) {
      ASSERT_EQ(shown.Meter(0, Record::kInDB), always.Meter(0, Record::kInDB)) << k;
      ASSERT_EQ(shown.Meter(0, Record::kOutDB), always.Meter(0, Record::kOutDB)) << k;
      // The exponential meters lack only the faded rest of what was shown before.
      ASSERT_NEAR(shown.Meter(0, Record::kOut), always.Meter(0, Record::kOut), std::exp(-2.0) + 1e-9) << k;
      if (level(k) > 0.0f) {
        ASSERT_EQ(shown.Meter(0, Record::kOut), always.Meter(0, Record::kOut)) << k;
      }
    }
  }
}

// Counts a parameter's deferred changes (what repaints its control).
struct ChangeCounter : ZEventReceiver {
  explicit ChangeCounter(ZParameterBase& p) : parameter(p) { p.DeferredChangeEvent().Subscribe(this, &ChangeCounter::On); }
  ~ChangeCounter() override { parameter.DeferredChangeEvent().RemoveSubscriber(this); }
  void On(const ZParameterEvent&) { ++count; }
  ZParameterBase& parameter;
  int32_t count = 0;
};

// A nested engine's record meters reach their controls from the top engine's update: the
// modular engine's update does not pass on to its modules.
TEST(ZAudioPluginModularBlock, NestedEnginesRecordMetersReachTheirControls) {
  Block b;
  WatchedModule* inner = nullptr;
  ZAudioPluginModular* nested = b.AddNested(0, &inner);
  b.Build();
  b.ShowEditor(true);
  b.Fill(0.5f);
  Record& record = static_cast<Record&>(*nested->GetRecord(0));
  ChangeCounter shown(record.Meter(Record::kOutDB));
  for (int32_t i = 0; i < 10; ++i) b.Run();
  EXPECT_NEAR(record.Meter(Record::kOutDB).GetProcessing(), 20.0 * std::log10(0.5), 1e-6);
  b.engine.ProcessUpdate();
  EXPECT_EQ(shown.count, 1);
}

// A Meter-mode multiparameter of the top engine that follows a nested record's meter reads
// a live level with no editor open.
TEST(ZAudioPluginModularBlock, ATopMeterFollowerReadsANestedRecordWithoutAnEditor) {
  Block b(true, 1);
  WatchedModule* inner = nullptr;
  ZAudioPluginModular* nested = b.AddNested(0, &inner);
  b.Build();
  Record& record = static_cast<Record&>(*nested->GetRecord(0));
  b.Follow(0, record.Meter(Record::kOutDB));
  b.Fill(0.5f);
  for (int32_t i = 0; i < 10; ++i) b.Run();
  const ZParameterNumber& meter = record.Meter(Record::kOutDB);
  EXPECT_NEAR(meter.GetProcessing(), 20.0 * std::log10(0.5), 1e-6);
  EXPECT_GT(b.engine.GetMultiParameter(0)->Value.Value().Get(), 0.5);
  EXPECT_EQ(b.engine.GetMultiParameter(0)->Value.Value().Get(), meter.GetAutomationValue());
}

// Followers beyond the eight kept targets are not dropped: the block computes every meter.
// The ninth follows a nested record, which nothing else has its meters computed for.
TEST(ZAudioPluginModularBlock, MeterFollowersBeyondEightAreServed) {
  Block b(true, 9);
  b.Add(0);
  b.Add(1);
  WatchedModule* inner = nullptr;
  ZAudioPluginModular* nested = b.AddNested(2, &inner);
  b.Build();
  int32_t i = 0;
  for (size_t r = 0; r < 2; ++r)
    for (int32_t m : {Record::kIn, Record::kInDB, Record::kOut, Record::kOutDB}) b.Follow(i++, b.records[r]->Meter(m));
  Record& record = static_cast<Record&>(*nested->GetRecord(0));
  b.Follow(8, record.Meter(Record::kOutDB));
  b.Fill(0.5f);
  for (int32_t k = 0; k < 10; ++k) b.Run();
  EXPECT_NEAR(record.Meter(Record::kOutDB).GetProcessing(), 20.0 * std::log10(0.5), 1e-6);
  EXPECT_EQ(b.engine.GetMultiParameter(8)->Value.Value().Get(), record.Meter(Record::kOutDB).GetAutomationValue());
}

// A meter that starts again in silence (an editor reopened) shows its start value: its
// control repaints, though no later block moves the level.
TEST(ZAudioPluginModularBlock, AMeterStartingAgainMarksItsChange) {
  Block b;
  b.Add(0);
  b.Build();
  b.ShowEditor(true);
  b.Fill(0.5f);
  for (int32_t i = 0; i < 4; ++i) b.Run();
  b.engine.ProcessUpdate();
  ChangeCounter shown(b.records[0]->Meter(Record::kOutDB));
  b.ShowEditor(false);
  b.Fill(0.0f);
  for (int32_t i = 0; i < 4; ++i) b.Run();
  ASSERT_NEAR(b.Meter(0, Record::kOutDB), 20.0 * std::log10(0.5), 1e-6);  // held while not shown
  b.ShowEditor(true);
  b.Run();
  EXPECT_EQ(b.Meter(0, Record::kOutDB), -80.0);
  b.engine.ProcessUpdate();
  EXPECT_EQ(shown.count, 1);
}

// A table build decides whether a record's meter is offered to the host, and so whether
// every meter runs without an editor. Once a rebuild offers none, the meters that no
// Meter-mode multiparameter follows stop (and restart from their start values); the
// followed one runs on.
TEST(ZAudioPluginModularBlock, MetersStopWhenARebuildNoLongerOffersThemToTheHost) {
  Block b(true, 1);
  b.Add(0);
  b.Build();
  Record& record = *b.records[0];
  // Offered: the meters are host-exposed entries of the table (a build after the first
  // finds them there).
  b.engine.RebuildParameterTable(false);
  b.engine.RebuildParameterTable(false);
  const int32_t followed = b.engine.GetParameterIndexOf(&record.Meter(Record::kOutDB));
  ASSERT_GE(followed, 0);
  ZMultiParameter& follower = *b.engine.GetMultiParameter(0);
  follower.Mode = ZMultiParameter::kMeter;
  follower.AddLink(b.engine.GetParameterName(followed));
  ZMultiParameter::CheckTimedWork(b.engine);
  b.Fill(0.5f);
  for (int32_t k = 0; k < 20; ++k) b.Run();
  ASSERT_GT(b.Meter(0, Record::kInDB), -80.0) << "an offered meter runs without an editor";

  for (int32_t m = 0; m < Record::kMeterCount; ++m) record.Meter(m).SetFlag(ZParameterBase::kHostExposed, false);
  b.engine.RebuildParameterTable(false);
  b.engine.RebuildParameterTable(false);
  // The level drops: a meter that runs falls, one that stopped stands still.
  const double input = b.Meter(0, Record::kInDB);
  double output = b.Meter(0, Record::kOutDB);
  b.Fill(0.05f);
  for (int32_t k = 0; k < 20; ++k) {
    b.Run();
    ASSERT_EQ(b.Meter(0, Record::kInDB), input) << "computed while nothing showed or offered it, block " << k;
    ASSERT_LT(b.Meter(0, Record::kOutDB), output) << "the followed meter stopped, block " << k;
    output = b.Meter(0, Record::kOutDB);
  }
}

// The meters' values reach the GUI through the shown value and its mark: a block never
// waits for the process-wide event lock, which another thread holds meanwhile.
TEST(ZAudioPluginModularBlockThreads, MeteringBlocksNeverWaitForTheEventLock) {
  Block b;
  b.Add(0);
  b.Build();
  b.ShowEditor(true);
  b.Fill(0.5f);
  int32_t changes = 0;
  struct Counter : ZEventReceiver {
    int32_t* count;
    void OnChange(const ZParameterEvent&) { ++*count; }
  } counter;
  counter.count = &changes;
  b.records[0]->Meter(Record::kOutDB).DeferredChangeEvent().Subscribe(&counter, &Counter::OnChange);

  {
    // The event lock is taken only while the framework runs. The holder gives up after a
    // bound only when a block waited for it.
    ZFrameworkRunningScope running;
    ZHeldLock held(ZEventLock::Section());
    for (int32_t i = 0; i < 100; ++i) b.Run();
    held.Release();
    EXPECT_FALSE(held.GaveUp()) << "a block waited for the event lock";
  }
  // The GUI tick hands the change on, once for all the blocks.
  EXPECT_EQ(changes, 0);
  b.engine.ProcessUpdate();
  EXPECT_EQ(changes, 1);
  b.engine.ProcessUpdate();
  EXPECT_EQ(changes, 1);
  b.records[0]->Meter(Record::kOutDB).DeferredChangeEvent().RemoveSubscriber(&counter);
}

// A host automates a multiparameter while another thread holds the process-wide event
// lock: its value's change fires at once and posts for the GUI without waiting, so the
// blocks return and the multiparameter's target follows.
TEST(ZAudioPluginModularBlockThreads, AutomatedBlocksMoveTargetsWithoutWaitingForTheEventLock) {
  Block b(true, 1);
  WatchedModule* module = b.Add(0);
  b.Build();
  b.engine.RebuildParameterTable(false);
  ZPluginParameterTable& table = b.engine.ParameterTable();
  ZMultiParameter& macro = *b.engine.GetMultiParameter(0);
  int32_t target = -1, automated = -1;
  for (int32_t i = 0; i < table.Count(); ++i) {
    if (table.ParameterAt(i) == &module->level) target = i;
    if (table.ParameterAt(i) == &macro.Value) automated = i;
  }
  ASSERT_GE(target, 0);
  ASSERT_GE(automated, 0);
  ZTargetParameter& link = macro.AddLink(table.GetName(target));
  ASSERT_EQ(link.GetTarget(), &module->level);
  link.Value.SetNormalizedQuiet(0.0);
  link.MaxValue.SetNormalizedQuiet(1.0);
  b.Fill(0.5f);
  for (int32_t i = 0; i < 4; ++i) b.Run();
  // The GUI side listens, so posts have somebody to tell.
  struct Listener : ZEventReceiver {
    void OnChange(const ZParameterEvent&) {}
  } listener;
  macro.Value.DeferredChangeEvent().Subscribe(&listener, &Listener::OnChange);
  const double before = module->level.GetNormalized();

  ZRealTimeWatch watch;
  {
    ZFrameworkRunningScope running;
    ZHeldLock held(ZEventLock::Section());
    for (int32_t i = 0; i < 16; ++i) {
      // As a host's process call: the parameter changes, then the audio.
      ZRealTimeGuard::AudioCall call("test host");
      b.engine.SetParameterFromHost(8, automated, (i + 1) / 16.0);
      b.Run();
    }
    held.Release();
    EXPECT_FALSE(held.GaveUp()) << "a block waited for the event lock";
  }
  EXPECT_NEAR(macro.Value.GetNormalized(), 1.0, 1e-9);
  EXPECT_NE(module->level.GetNormalized(), before);
  EXPECT_NEAR(module->level.GetNormalized(), 1.0, 1e-6);
  EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kWait), 0) << watch.Describe();
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  macro.Value.DeferredChangeEvent().RemoveSubscriber(&listener);
}

// A module placed from the editor while blocks run: the table's clear, the record's making
// and the graph's build hold the root's locks only inside marked set-ups, and the next block
// runs the new module.
TEST(ZAudioPluginModularBlockThreads, AModulePlacedWhileBlocksRunHoldsTheRootsLocksOnlyInMarkedSetUps) {
  // The clock stands still: the blocks count as running for this thread.
  ZFakeClock clock(100000);
  Block b;
  b.Add(0);
  b.Build();
  b.engine.RebuildParameterTable(false);
  ASSERT_GT(b.engine.GetParameterCount(), 0);
  const auto block = [&b] {
    std::thread audio([&b] {
      ZRealTimeGuard::AudioCall call("test host");
      b.Run();
    });
    audio.join();
  };
  block();
  ZRealTimeWatch watch;
  WatchedModule* placed = b.Add(1, true);
  ASSERT_NE(placed, nullptr);
  if (ZRealTimeGuard::kEnabled) {
    EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kOffThread), 0) << watch.Describe();
  }
  block();
  EXPECT_TRUE(placed->covered.load()) << "the next block did not run the placed module";
}

} // namespace

// ---- Modules that pass their input unchanged ----------------------------------------------

// A pass-through that says so while `neutral` is set.
class NeutralModule : public ZTestModule {
public:
  NeutralModule() : ZTestModule(ZTestModule::kPassThrough) {}
  bool PassesInputUnchanged() const override { return neutral; }
  bool neutral = true;
};

// A stereo engine of three rows: a gain, then in one position a neutral module on its row
// and a gain reading that row; a gain after the neutral one; a neutral module on the second
// row, whose row reaches the output through a route; a bypassed one writing the output; a
// neutral module fed by the host's input on the third row.
struct PassingRig {
  PassingRig()
      : engine(ZCreationContext{nullptr, ZString("Test"), ZString()}, ZAudioPluginModular::Configuration{3, false}) {
    engine.SetMaxChannelsPerBus(2);
    engine.SetInputCount(1);
    engine.SetOutputCount(1);
    engine.SetSampleRate(48000.0);
    engine.SetEngineOption(ZAudioPluginWithFX::kMeteringOption, true);
    engine.optionSleepOnSilence = false;
    engine.optionSmartBypass = false;
    engine.PrepareParameters();
    engine.Setup();
    Place(0, 0, new ZTestModule(ZTestModule::kGain, 0.5));
    first = Neutral(0, 1);
    Place(1, 1, new ZTestModule(ZTestModule::kGain, 3.0))->inputRows[0] = 0;
    Place(0, 2, new ZTestModule(ZTestModule::kGain, 2.0));
    second = Neutral(1, 2);
    bypassed = Neutral(0, 3);
    bypassed->Bypass().SetOn(true);
    fromHost = Neutral(2, 0);
    engine.RebuildGraph(true);
    engine.Setup();
    engine.GetSharedContext().editorOpen.store(true);
    for (auto* list : {&in, &out}) list->assign(size_t(engine.GetChannelStride()), std::vector<float>(kFrames, 0.0f));
  }
  ~PassingRig() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

  Record* Place(int32_t row, int32_t position, ZTestModule* module) {
    module->optionSmartBypass = false;
    modules.Set("Delay", [module](const ZCreationContext&) -> ZAudioPlugin* { return module; });
    records.push_back(engine.CreateModule({row, position}, *engine.FindModuleInfo(ZString("Delay")), false));
    return records.back();
  }
  NeutralModule* Neutral(int32_t row, int32_t position) {
    auto* module = new NeutralModule;
    Place(row, position, module);
    return module;
  }
  ZAudioPluginModular::Processor* ItemOf(const ZAudioPlugin* module) {
    for (int32_t i = 0; i < engine.GetProcessorCount(); ++i)
      if (engine.GetProcessor(i)->module->GetModule() == module) return engine.GetProcessor(i);
    return nullptr;
  }
  void Run(int32_t block) {
    for (size_t c = 0; c < in.size(); ++c)
      for (int32_t i = 0; i < kFrames; ++i) in[c][size_t(i)] = float(std::sin(0.05 * (i + block * kFrames) + c)) * 0.7f;
    // A broken sample and one beyond the clamp's bound in the host's input.
    if (block == 3) in[0][7] = std::numeric_limits<float>::quiet_NaN();
    if (block == 4) in[1][9] = 4.0e5f;
    std::vector<float*> ins, outs;
    for (auto& v : in) ins.push_back(v.data());
    for (auto& v : out) outs.push_back(v.data());
    engine.ProcessHostBlock(ins.data(), outs.data(), kFrames, ZPlaybackInfo());
  }

  ZEngineTestModules modules;
  ZAudioPluginModular engine;
  std::vector<Record*> records;
  NeutralModule* first = nullptr;
  NeutralModule* second = nullptr;
  NeutralModule* bypassed = nullptr;
  NeutralModule* fromHost = nullptr;
  std::vector<std::vector<float>> in, out;
};

TEST(ZAudioPluginModularBlock, ModulesPassingTheirInputLeaveItInItsBufferAndSoundAsRunningThem) {
  std::atomic<int32_t>& pass = ZPluginProcessFlags::Get().passNeutralBlocks;
  struct Restore {
    std::atomic<int32_t>& flag;
    ~Restore() { flag.store(1); }
  } restore{pass};
  PassingRig passing, running;
  for (int32_t block = 0; block < 12; ++block) {
    // The first neutral module runs one block; the second is muted in two.
    for (PassingRig* r : {&passing, &running}) {
      r->first->neutral = block != 6;
      r->records[4]->mute = block == 8 || block == 9;
    }
    pass.store(1);
    passing.Run(block);
    pass.store(0);
    running.Run(block);
    for (size_t c = 0; c < passing.out.size(); ++c)
      for (int32_t i = 0; i < kFrames; ++i)
        ASSERT_EQ(std::memcmp(&passing.out[c][size_t(i)], &running.out[c][size_t(i)], sizeof(float)), 0)
            << "block " << block << ", channel " << c << ", frame " << i;
    for (size_t k = 0; k < passing.records.size(); ++k)
      for (int32_t meter : {Record::kInDB, Record::kOutDB})
        ASSERT_EQ(passing.records[k]->Meter(meter).GetProcessing(), running.records[k]->Meter(meter).GetProcessing())
            << "block " << block << ", record " << k;
    ASSERT_TRUE(std::isfinite(passing.out[0][7]) && std::isfinite(passing.out[1][9])) << block;
    // Outputs that read their input buffer in place: the row's next reader finds it there.
    const bool handed = block >= 1 && block != 6;
    EXPECT_EQ(passing.ItemOf(passing.first)->outputs[0] == passing.ItemOf(passing.first)->inputs[0], handed) << block;
    EXPECT_NE(running.ItemOf(running.first)->outputs[0], running.ItemOf(running.first)->inputs[0]) << block;
  }
  EXPECT_GT(passing.first->GetPassedBlockCount(), 0);
  EXPECT_GT(passing.second->GetPassedBlockCount(), 0);
  EXPECT_EQ(running.first->GetPassedBlockCount() + running.second->GetPassedBlockCount(), 0);
}

// A module with two output buses (the second at half the level) on row 0 feeds a reader of
// each bus in the next position, neutral or running: each reader's input meter, and its
// pass, follow the bus it reads, also when the producer's clamp cleared a NaN or bounded a
// sample beyond range. A reader of the host's input meters a NaN by passing over it.
TEST(ZAudioPluginModularBlock, ReadersOfAProducersBusesMeterThatBus) {
  struct Case {
    float injected;  // into the host's first input channel at frame 9
    double bus0, bus1;  // the producer's peaks after its clamp
  } cases[] = {{0.0f, 0.5, 0.25},
               {-0.75f, 0.75, 0.375},
               {std::numeric_limits<float>::quiet_NaN(), 0.5, 0.25},
               {4.0e5f, 1e5, 1e5}};
  for (const Case& c : cases)
    for (const bool neutral : {true, false}) {
      ZEngineTestModules modules;
      ZAudioPluginModular engine(ZCreationContext{nullptr, ZString("Test"), ZString()},
                                 ZAudioPluginModular::Configuration{3, false});
      engine.SetMaxChannelsPerBus(2);
      engine.SetInputCount(1);
      engine.SetOutputCount(1);
      engine.SetSampleRate(48000.0);
      engine.SetEngineOption(ZAudioPluginWithFX::kMeteringOption, true);
      engine.optionSleepOnSilence = false;
      engine.optionSmartBypass = false;
      engine.PrepareParameters();
      engine.Setup();
      auto place = [&](int32_t row, int32_t position, ZTestModule* module, const char* name = "Delay") {
        module->optionSmartBypass = false;
        modules.Set(name, [module](const ZCreationContext&) -> ZAudioPlugin* { return module; });
        return engine.CreateModule({row, position}, *engine.FindModuleInfo(ZString(name)), false);
      };
      Record* producer = place(0, 0, new ZTestModule(ZTestModule::kTwoOutputs), "LR to MS");
      NeutralModule* readers[2] = {new NeutralModule, new NeutralModule};
      Record* first = place(0, 1, readers[0]);
      Record* second = place(1, 1, readers[1]);
      Record* host = place(2, 1, new ZTestModule(ZTestModule::kGain, 1.0));
      for (NeutralModule* r : readers) r->neutral = neutral;
      engine.RebuildGraph(true);
      engine.Setup();
      engine.GetSharedContext().editorOpen.store(true);
      ASSERT_EQ(producer->outputRows[1], 1);
      std::vector<std::vector<float>> in(size_t(engine.GetChannelStride()), std::vector<float>(kFrames, 0.5f));
      std::vector<std::vector<float>> out(in.size(), std::vector<float>(kFrames, 0.0f));
      in[0][9] = c.injected == 0.0f ? 0.5f : c.injected;
      std::vector<float*> ins, outs;
      for (auto& v : in) ins.push_back(v.data());
      for (auto& v : out) outs.push_back(v.data());
      engine.ProcessHostBlock(ins.data(), outs.data(), kFrames, ZPlaybackInfo());
      const std::string what = std::to_string(c.injected) + (neutral ? " neutral" : " running");
      EXPECT_NEAR(first->Meter(Record::kInDB).GetProcessing(), std::min(20.0 * std::log10(c.bus0), 0.0), 1e-6) << what;
      EXPECT_NEAR(second->Meter(Record::kInDB).GetProcessing(), std::min(20.0 * std::log10(c.bus1), 0.0), 1e-6) << what;
      EXPECT_NEAR(second->Meter(Record::kOut).GetProcessing(), std::min(std::sqrt(c.bus1), 1.0), 1e-7) << what;
      // The host's input unclamped: NaN passed over, a large sample at full scale.
      const double raw = std::isnan(c.injected) ? 0.5 : std::max(0.5, double(std::fabs(c.injected)));
      EXPECT_NEAR(host->Meter(Record::kIn).GetProcessing(), std::min(std::sqrt(raw), 1.0), 1e-7) << what;
      EXPECT_EQ(readers[0]->GetPassedBlockCount() + readers[1]->GetPassedBlockCount(), neutral ? 2 : 0) << what;
      for (const auto& v : out)
        for (float x : v) ASSERT_TRUE(std::isfinite(x)) << what;
      ZEventQueue::GUIQueue().ExecutePendingEvents();
    }
}
