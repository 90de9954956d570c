// The rotary's slow/fast switch mapped from MIDI inside an engine's block: the block never
// waits for the table lock a state load holds, and the switch's edit reaches the host and
// undo from the GUI side, once, with the value it has then; a table rebuild forgets what
// the blocks handed over; the rotary's band storage completes inside its marked set-up.
#include "library/core/sync/ZGUIEventPump.h"
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/testing/ZDrivenAudioThread.h"
#include "modules/rotary/ZRotaryModules.h"
#include "modules/rotary/ZRotaryPlugin.h"
#include "plugin/equalizer/ZEqualizerBandParameters.h"
#include "plugin/midi/ZMIDIController.h"
#include "plugin/core/ZUndoHistory.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// An engine holding one rotary whose record takes MIDI, under a recording host.
struct Engine {
  explicit Engine(int32_t controllers = 0) {
    ZRotaryModules::Register();
    engine = new ZAudioPluginModular(ZCreationContext{nullptr, ZString("Test"), ZString()},
                                     ZAudioPluginModular::Configuration{2, false});
    engine->SetControllerCount(controllers);
    engine->optionSleepOnSilence = false;
    // The module's parameters stay exposed through the engine: the host hears of the edit.
    engine->SetEngineOption(ZAudioPluginWithFX::kImportOption, false);
    host.AttachPlugin(engine, ZString("Test"));
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.ApplyChannelCounts(false);
    ZAudioPluginModular::ModuleRecord* record = engine->CreateModule({0, 0}, *engine->FindModuleInfo(ZString("Rotary")), false);
    record->midiInput = true;
    engine->RebuildParameterTable(false);
    engine->RebuildGraph(true);
    engine->Setup();
    rotary = dynamic_cast<ZRotaryPlugin*>(record->GetModule());
    // The set-up's own reports out of the way.
    host.OnGUITick();
    host.Forget();
  }
  // One block with the mod wheel at 127 on a thread of its own; false when it has not
  // returned after 20 s (it finishes once `busy` lets go).
  bool BlockWithModWheel(std::optional<ZLockHolder>& busy) {
    const uint8_t wheel[4] = {0xB0, 1, 127, 0};
    engine->ScheduleMIDIEvent(0, wheel);
    std::promise<void> returned;
    std::thread audio([&] {
      float l[64] = {}, r[64] = {}, outL[64], outR[64];
      float* ins[2] = {l, r};
      float* outs[2] = {outL, outR};
      host.ProcessAudio(ins, outs, 64);
      returned.set_value();
    });
    const bool inTime = returned.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    busy.reset();
    audio.join();
    return inTime;
  }

  // `n` blocks on the audio thread, the first with `midi` (if any) at its start; the
  // clock moves 2 ms a block, so they count as running for the test's thread.
  void Blocks(int64_t n, const uint8_t* midi = nullptr) {
    if (!audio) {
      audio = std::make_unique<ZDrivenAudioThread>(clock, [this] {
        float l[64] = {}, r[64] = {}, outL[64], outR[64];
        float* ins[2] = {l, r};
        float* outs[2] = {outL, outR};
        host.ProcessAudio(ins, outs, 64);
      }, 2);
    }
    if (midi) engine->ScheduleMIDIEvent(0, midi);
    audio->Run(n);
  }
  std::vector<double> Automated(int32_t index) {
    std::vector<double> values;
    for (const ZRecordingHost::Call& call : host.Calls())
      if (call.what == "automate" && call.index == index) values.push_back(call.value);
    return values;
  }

  ZFakeClock clock{100000};
  ZRecordingHost host;
  ZAudioPluginModular* engine = nullptr;
  ZRotaryPlugin* rotary = nullptr;
  std::unique_ptr<ZDrivenAudioThread> audio;
};

constexpr uint8_t kWheelUp[4] = {0xB0, 1, 127, 0};

// A control's step, as a knob or a switch makes it.
void Step(ZParameterBase& parameter, double normalized) {
  parameter.SetNormalizedQuiet(normalized);
  parameter.Changed(true, false, true);
}

// A load holds the table lock and waits for the processing lock the block holds: a block
// waiting for the table lock would never return.
TEST(ZRotaryPluginMIDI, TheModWheelSwitchesFastWithoutTheTableLockAndTheGUISideReportsIt) {
  Engine e;
  ASSERT_NE(e.rotary, nullptr);
  ASSERT_TRUE(e.rotary->modulationWheel.IsOn());
  ASSERT_FALSE(e.rotary->fast.IsOn());
  const int32_t index = e.engine->GetParameterIndexOf(&e.rotary->fast);
  ASSERT_GE(index, 0);
  ASSERT_LT(index, e.engine->GetHostParameterCount());
  std::optional<ZLockHolder> busy(std::in_place, e.engine->TableLock());
  ASSERT_TRUE(e.BlockWithModWheel(busy)) << "the block waited for the table lock";
  EXPECT_TRUE(e.rotary->fast.IsOn());
  EXPECT_TRUE(e.host.Calls().empty()) << "the block reported";

  e.host.OnGUITick();
  const std::vector<ZRecordingHost::Call> expected = {{"begin", index, 0.0}, {"automate", index, 1.0}};
  EXPECT_EQ(e.host.Calls(), expected);
  for (const std::thread::id thread : e.host.Threads()) EXPECT_EQ(thread, std::this_thread::get_id());
  ASSERT_TRUE(e.engine->CanUndo());
  EXPECT_EQ(e.engine->GetUndoHistory().Count(), 1);
  const size_t reported = e.host.Calls().size();
  e.host.OnGUITick();
  EXPECT_EQ(e.host.Calls().size(), reported);
}

// A GUI edit between the block's edit and the tick: the host hears the block's value first
// and the GUI's last, and ends on it; each edit is an undo step of its own.
TEST(ZRotaryPluginMIDI, AGUIEditBeforeTheTickLeavesTheHostOnTheGUIsValue) {
  Engine e;
  ASSERT_NE(e.rotary, nullptr);
  const int32_t index = e.engine->GetParameterIndexOf(&e.rotary->fast);
  ASSERT_LT(index, e.engine->GetHostParameterCount());
  e.Blocks(2, kWheelUp);
  ASSERT_TRUE(e.rotary->fast.IsOn());
  Step(e.rotary->fast, 0.0);
  e.host.OnGUITick();
  e.Blocks(2);
  e.host.OnGUITick();
  EXPECT_EQ(e.Automated(index), (std::vector<double>{1.0, 0.0}));
  EXPECT_FALSE(e.rotary->fast.IsOn());
  ASSERT_EQ(e.engine->GetUndoHistory().Count(), 2);
  e.engine->Undo();
  EXPECT_TRUE(e.rotary->fast.IsOn()) << "the GUI's step undone";
  e.engine->Undo();
  EXPECT_FALSE(e.rotary->fast.IsOn()) << "the block's step undone";
}

// A learned controller's block, then the module before the learned one replaced (its
// replacement is listed last): the index handed over names another parameter now, and
// the tick reports nothing for it.
TEST(ZRotaryPluginMIDI, ATableRebuildDropsWhatTheBlocksHandedOver) {
  Engine e(2);
  ZAudioPluginModular::ModuleRecord* second =
      e.engine->CreateModule({0, 1}, *e.engine->FindModuleInfo(ZString("Rotary")), true);
  ASSERT_NE(second, nullptr);
  auto* learned = dynamic_cast<ZRotaryPlugin*>(second->GetModule());
  ASSERT_NE(learned, nullptr);
  const int32_t index = e.engine->GetParameterIndexOf(&learned->dampening);
  ASSERT_GE(index, 0);
  ASSERT_LT(index, e.engine->GetHostParameterCount());
  e.engine->ControllersEnabled = true;
  ZMIDIController& controller = *e.engine->GetMIDIController(0);
  controller.ParameterName = e.engine->ParameterTable().GetName(index);
  controller.ResolveTarget();
  controller.Enabled.SetOn(true);
  controller.Controller.Value().Set(20);
  e.host.OnGUITick();
  e.host.Forget();
  const uint8_t cc[4] = {0xB0, 20, 127, 0};
  e.Blocks(2, cc);
  ASSERT_DOUBLE_EQ(learned->dampening.GetAutomationValue(), 1.0);
  e.clock.Advance(2000);
  ASSERT_NE(e.engine->CreateModule({0, 0}, *e.engine->FindModuleInfo(ZString("Rotary")), true), nullptr);
  ASSERT_NE(e.engine->ParameterTable().ParameterAt(index), &learned->dampening) << "the index still names it";
  const int32_t steps = e.engine->GetUndoHistory().Count();
  e.host.Forget();
  e.host.OnGUITick();
  EXPECT_TRUE(e.Automated(index).empty());
  EXPECT_EQ(e.engine->GetUndoHistory().Count(), steps);
}

// Band storage a running block asked for (a band's window automated longer than its
// set-up reserved) completes on the set-up queue inside its marked set-up, and the next
// blocks run the longer window.
TEST(ZRotaryPluginMIDI, TheBandStorageCompletesInsideItsMarkedSetUp) {
  Engine e;
  ASSERT_NE(e.rotary, nullptr);
  ZEqualizerBand& band = e.rotary->equalizer.Bands()[1];
  band.Enabled = true;
  band.Gain = 9.0;
  band.Frequency = 3.0;
  band.Dynamics.Depth = -9.0;
  band.Dynamics.RMSLength = 0.05;
  e.engine->Setup();
  e.Blocks(4);
  e.rotary->equalizer.BandParameters.Row(1).RMSLength.SetNormalized(0.9);
  const int32_t automated = int32_t(band.Dynamics.RMSLength * 48000.0);
  e.Blocks(4);
  ASSERT_TRUE(e.rotary->equalizer.IsStoragePending());
  ZRealTimeWatch watch;
  ZGUIEventPump::Tick();
  if (ZRealTimeGuard::kEnabled) {
    EXPECT_EQ(watch.Count(ZRealTimeGuard::Kind::kOffThread), 0) << watch.Describe(10);
  }
  EXPECT_FALSE(e.rotary->equalizer.IsStoragePending());
  e.Blocks(2);
  for (ZDynamicEqualizerChannelState* state : e.rotary->equalizer.channelStates.equalizerStates)
    EXPECT_EQ(state->Stages[0]->Detector.RMSWindow.GetLength(), automated);
}

} // namespace
