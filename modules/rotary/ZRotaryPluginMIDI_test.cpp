// The rotary's slow/fast switch mapped from MIDI inside an engine's block: the block never
// waits for the table lock a state load holds, and the switch's edit reaches the host and
// undo from the GUI side, once.
#include "modules/rotary/ZRotaryModules.h"
#include "modules/rotary/ZRotaryPlugin.h"
#include "plugin/core/ZUndoHistory.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

// An engine holding one rotary whose record takes MIDI, under a recording host.
struct Engine {
  Engine() {
    ZRotaryModules::Register();
    engine = new ZAudioPluginModular(ZCreationContext{nullptr, ZString("Test"), ZString()},
                                     ZAudioPluginModular::Configuration{2, false});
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

  ZRecordingHost host;
  ZAudioPluginModular* engine = nullptr;
  ZRotaryPlugin* rotary = nullptr;
};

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

} // namespace
