// ZAudioPluginModuleHost.h
//
// The engine's intermediate class between ZAudioPluginWithFX and ZAudioPluginModular:
// the module catalogue (one ZModuleInfo per module type the engine can host, in a fixed
// order), the two alias tables that translate module ids of older settings, the graph
// version that every rebuild of the engine's work list increases, and the lookups by
// name.
//
//   const ZModuleInfo* info = engine.FindModuleInfoOrAlias("Cross");   // "Crossover"
//   ZAudioPlugin* module = info->factory(engine.GetCreationContext());
//
// The catalogue and the alias tables are filled by the constructor and never change
// afterwards, so lookups need no lock; any thread.
#pragma once

#include "library/core/containers/ZStringMap.h"
#include "plugin/engine/ZAudioPluginWithFX.h"
#include "plugin/engine/ZModuleInfo.h"
#include "plugin/engine/ZModulationContext.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ZAudioPluginModuleHost : public ZAudioPluginWithFX {
public:
  // Empties the alias tables, then deletes the catalogue entries; the records go with
  // the base.
  ~ZAudioPluginModuleHost() override;

  int32_t GetCatalogueCount() const { return int32_t(catalogue_.size()); }
  const ZModuleInfo& GetCatalogueEntry(int32_t i) const { return *catalogue_[size_t(i)]; }
  ZStringMap& ModuleAliases() { return moduleAliases_; }
  ZStringMap& BandModuleAliases() { return bandModuleAliases_; }

  // The entry whose id equals `name` (case and accents ignored), else the first whose
  // short or long name does; null when none.
  const ZModuleInfo* FindModuleInfo(const ZString& name) const;
  // FindModuleInfo, else the module-id aliases followed (at most once per catalogue
  // entry; a chain that returns to `name` gives null).
  const ZModuleInfo* FindModuleInfoOrAlias(const ZString& name) const;

  // Increased by every completed graph build; modulation contexts compare it.
  int32_t GetGraphVersion() const { return graphVersion_.load(std::memory_order_acquire); }

  // The engine's work items as the context protocol sees them: here the records.
  virtual int32_t GetProcessorCount() { return GetRecordCount(); }
  virtual ModuleRecord* GetProcessorModule(int32_t index) { return GetRecord(index); }
  // Whether work item `index` takes the note; true here.
  virtual bool AcceptsNote(int32_t /*index*/, const ZMIDINoteEvent& /*event*/, ZModulationContextPart* /*context*/) {
    return true;
  }

  // The context protocol passed on to the modules (`context` is this engine's
  // ZModulationContext). A context of another graph version triggers nothing (false)
  // and notifies nothing. A module whose processing lock is busy ends the trigger with
  // false (the parts after it keep their triggered byte) and is skipped by the
  // notifications; a module's set-up lock is waited for, shared. Never waits for a
  // processing lock.
  bool TriggerModulationContext(const ZMIDINoteEvent& event, ZModulationContextPart* context) override;
  void NotifyModulationContext1(const ZMIDINoteEvent& event, ZModulationContextPart* context) override;
  void NotifyModulationContext2(const ZMIDINoteEvent& event, ZModulationContextPart* context) override;
  void NotifyModulationContext3(const ZMIDINoteEvent& event, ZModulationContextPart* context) override;
  void NotifyModulationContext4(const ZMIDINoteEvent& event, ZModulationContextPart* context) override;
  // The own parameters-changed reaction, then every work item's module, without locks.
  void PrepareModulatedBlock(int32_t value) override;

protected:
  ZAudioPluginModuleHost(const ZString& id, const ZCreationContext& context);

  void AddCatalogueEntry(std::unique_ptr<ZModuleInfo> entry) { catalogue_.push_back(std::move(entry)); }
  void IncreaseGraphVersion() { graphVersion_.fetch_add(1, std::memory_order_acq_rel); }

private:
  void Notify(int32_t which, const ZMIDINoteEvent& event, ZModulationContextPart* context);

  std::vector<std::unique_ptr<ZModuleInfo>> catalogue_;
  ZStringMap moduleAliases_;
  ZStringMap bandModuleAliases_;
  std::atomic<int32_t> graphVersion_{0};
};
