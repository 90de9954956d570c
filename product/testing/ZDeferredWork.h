// ZDeferredWork.h
//
// For the entries' lifecycle tests: posts, as a round of the message thread would, every
// kind of deferred work a product instance's tree has, to the queues the tree uses: the
// root's clear and rebuild requests, a module record's Enabled change and the graph
// request, the mixer's merger request, the crossover's reconfigure request, the delay's
// line request, the rotary's cabinet and band-storage events (inside the nested engine),
// the set-up GUI request and the missing-resources report; besides them an edit handed over
// as a block does (reported by every other round, as the GUI tick does, so that some are
// still waiting when the instance goes) and a merger the mixer prepared for a changed Mode
// that no block takes (no block runs).
//
//   ZScopedLock gui(ZGUIEventPump::WindowLock());   // the instance cannot go meanwhile
//   ZPostEveryDeferredWork(*plugin, round);
//   ZGUIEventPump::Tick();
//
// Any thread holding the window lock.
#pragma once

#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZScopedLock.h"
#include "modules/delay/ZDelay.h"
#include "modules/rotary/ZRotaryPlugin.h"
#include "modules/utility/ZCrossover.h"
#include "modules/utility/ZMixer.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "product/CustomPlugin.h"

#include <cstdint>

// The module of the record named `name` in `engine`, as T; null when there is none.
template <class T>
T* ZFindProductModule(ZAudioPluginModular& engine, const char* name) {
  for (int32_t i = 0; i < engine.GetRecordCount(); ++i) {
    ZAudioPluginWithFX::ModuleRecord* record = engine.GetRecord(i);
    if (record->GetFullName() == name) return dynamic_cast<T*>(record->GetModule());
  }
  return nullptr;
}

// `round` alternates the record's switch, so that every other round rebuilds the graph.
inline void ZPostEveryDeferredWork(CustomPlugin& plugin, int32_t round) {
  ZEventQueue& setup = plugin.SetupQueue();
  if ((round & 1) == 0) plugin.ReportHandedOverEdits();
  {
    ZScopedLock table(plugin.TableLock());
    if (ZParameterBase* parameter = plugin.ParameterTable().ParameterAt(0)) plugin.HandOverEdit(0, parameter->GetAutomationValue());
  }
  plugin.ClearRequest().AppendPendingEvent(&setup, {nullptr, &plugin, 0});
  plugin.RebuildRequest().AppendPendingEvent(&setup, {nullptr, &plugin, 0});
  for (int32_t i = 0; i < plugin.GetRecordCount(); ++i) {
    auto* record = static_cast<ZAudioPluginModular::ModuleRecord*>(plugin.GetRecord(i));
    // Set and posted, as an edit would: the switch's deferred change rebuilds the graph.
    if (record->GetFullName() == "LR-M&S") record->Enabled().SetValueNormalized((round & 1) ? 1.0 : 0.0);
  }
  plugin.PostGraphRequest();
  if (ZMixer* mixer = ZFindProductModule<ZMixer>(plugin, "Mix")) {
    // A Mode change posts the request itself; the merger it prepares waits for a block.
    if (mixer->GetMixerInputCount() > 1) mixer->Input(1).Mode.Value().Set((round & 1) ? 3 : 1);
    mixer->MergerRequest().ExecuteLater(&mixer->SetupQueue(), {nullptr, mixer, 0});
  }
  if (ZCrossover* crossover = ZFindProductModule<ZCrossover>(plugin, "Crossover 1"))
    crossover->ReconfigureRequest().ExecuteLater(&crossover->SetupQueue(), {nullptr, crossover, 0});
  if (ZDelay* delay = ZFindProductModule<ZDelay>(plugin, "Delay A"))
    delay->ReserveRequest().ExecuteLater(&delay->SetupQueue(), {nullptr, delay, 0});
  if (auto* nested = ZFindProductModule<ZAudioPluginModular>(plugin, "Mod")) {
    if (ZRotaryPlugin* rotary = ZFindProductModule<ZRotaryPlugin>(*nested, "Rotary 1")) {
      rotary->CabinetRequest().ExecuteLater(&rotary->SetupQueue(), {nullptr, rotary, 0});
      rotary->equalizer.StorageRequest().ExecuteLater(&rotary->SetupQueue(), {nullptr, rotary, 0});
    }
  }
  plugin.SetupGUIRequest().ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, &plugin, 0});
  plugin.AddMissingResource(ZString("lifecycle.wav"));
  plugin.ReportMissingResources();
}

// Whether the instance's mixer holds a merger that no block took: the test's check that an
// instance goes with a prepared object still waiting.
inline bool ZHasPreparedMerger(CustomPlugin& plugin) {
  ZMixer* mixer = ZFindProductModule<ZMixer>(plugin, "Mix");
  return mixer && mixer->CountOfferedMergers() > 0;
}

// How many of the modules above the instance has: the test's check that it reached them.
inline int32_t ZCountDeferredWorkModules(CustomPlugin& plugin) {
  int32_t found = 0;
  found += ZFindProductModule<ZMixer>(plugin, "Mix") ? 1 : 0;
  found += ZFindProductModule<ZCrossover>(plugin, "Crossover 1") ? 1 : 0;
  found += ZFindProductModule<ZDelay>(plugin, "Delay A") ? 1 : 0;
  if (auto* nested = ZFindProductModule<ZAudioPluginModular>(plugin, "Mod"))
    found += ZFindProductModule<ZRotaryPlugin>(*nested, "Rotary 1") ? 1 : 0;
  return found;
}
