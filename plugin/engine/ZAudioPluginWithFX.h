// ZAudioPluginWithFX.h
//
// A plug-in that hosts effect modules, each a complete ZAudioPlugin kept in a module
// record. It passes the plug-in-wide operations on to its modules so that host, editor
// and framework treat the whole as one plug-in: set-up, the per-block update, the block
// limit, the parameter table (every module's parameters appear under its record's full
// name), sleeping on silence, latency invalidation and the meter reports that modules
// send their host. It is the base of the engine classes; no object has it as its final
// class.
//
//   class Engine : public ZAudioPluginWithFX { ... };   // adds records, processes them
//   engine.MakeUniqueName("Delay");                      // "Delay 1", "Delay 2", ...
//
// Threads: records are added and removed by the engine under the root plug-in's locks;
// Setup_Locked runs with the set-up locks held; ProcessUpdate and the meter reports run
// on the audio thread inside the block and never allocate; the rest on the thread that
// calls them (GUI or set-up).
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/engine/ZCreationContext.h"

#include <atomic>
#include <cstdint>

class ZAudioPluginWithFX : public ZAudioPlugin {
public:
  class ModuleRecord;
  using RecordList = ZInlineArray<ModuleRecord*, 0>;

  // Engine options: the flag handed to the parameter import, the flag handed to the
  // module attachment, and metering (the records' meters are listed and updated).
  enum : uint8_t { kImportOption = 0x1, kAttachOption = 0x2, kMeteringOption = 0x4 };

  // Deletes every record (and with it its module).
  ~ZAudioPluginWithFX() override;

  // The teardown before deletion: the plug-in's own, then every record is deleted.
  void DestroyParameters() override;
  // Every module's, then the own.
  void Reinitialize() override;
  void FlushEditorUpdate() override;
  // The plug-in's set-up, then each record's module learns its index and is configured
  // and set up; finally ModulesSetUp.
  void Setup_Locked() override;
  // The own update, then every module's; a failure is reported once ("SYSTEM EXCEPTION!
  // ZAudioPluginWithFX::ProcessUpdate") and ends the update.
  void ProcessUpdate() override;
  void ResetState() override;
  // The own parameters, then per record its own parameters and its module's, named
  // after the record's full name.
  void CreateParameters() override;
  bool UpdateMultiParameters() override;
  bool HasParameterId(const ZString& id) override;
  // The own hand-over, then every module's.
  void ReportHandedOverTree() override;
  void DropHandedOverTree() override;
  // The own kept changes, then every module's.
  void ForgetParkedTree() override;
  // Appends itself, then every module (one level).
  void AddToList(PluginList& list) override;
  void InvalidateLatency() override;
  // Sleeping needs every active module's consent.
  void UpdateSleepOption() override;
  // The own limit, then the smallest of it and every module's, at least 1.
  void UpdateMaxBlockSize() override;
  // The largest sleep tail of the active records' modules (0 without any).
  int32_t GetSleepTail() override;
  // False while an active, enabled record holds an unbypassed module that cannot sleep.
  bool CanSleep() override;
  void ResetStatus(bool clearing) override;
  // Feed the reporting module's record meters: the smallest gain of the curves (1
  // without buffers) and the largest absolute level (0 without buffers).
  void ReportGainReduction(ZAudioPlugin* module, float* const* buffers, int32_t count, int32_t channels) override;
  void ReportLevelDetector(ZAudioPlugin* module, float* const* buffers, int32_t count, int32_t channels) override;
  // After every set-up of the modules; nothing here.
  virtual void ModulesSetUp() {}

  // base + " " + k for the first k from 1 whose name no record carries (case and accents
  // ignored).
  ZString MakeUniqueName(const ZString& base) const;
  int32_t GetRecordCount() const { return records_.Count(); }
  ModuleRecord* GetRecord(int32_t i) const { return i >= 0 && i < records_.Count() ? records_[i] : nullptr; }
  uint8_t GetEngineOptions() const { return engineOptions_; }
  void SetEngineOption(uint8_t bit, bool on) {
    engineOptions_ = uint8_t(on ? engineOptions_ | bit : engineOptions_ & ~bit);
  }
  bool IsMetering() const { return (engineOptions_ & kMeteringOption) != 0; }
  // Which records' meters this block computes: with metering, all of them while an
  // editor is open or the host is offered one; else those of a record whose meter a
  // multiparameter in Meter mode follows (that side: input, output, or the gain-reduction
  // and level-detector pair). Meters left out restart from their start values
  // (ModuleRecord::BeginMeters). The engine's block, once per block.
  void UpdateMetersShown();
  // The record's sides (ModuleRecord::kInputSide...) computed this block.
  uint8_t MeterSides(const ModuleRecord& record) const;
  // GUI thread, from the update tick: the meters the blocks moved since the last tick
  // reach their controls (each meter's deferred change, run here).
  void ShowRecordMeters();
  // The context the modules are created with.
  const ZCreationContext& GetCreationContext() const { return creationContext_; }

protected:
  ZAudioPluginWithFX(const ZString& id, const ZCreationContext& context);

  // Deletes every record in list order and empties the list, under the table lock. A
  // table that lists their parameters is cleared first. The deferred gate stays as it is:
  // a layout load replaces the records of a live engine, whose modules' requests go on.
  void DeleteRecords();
  // Removes one record from the list (not deleting it); the later modules' indexes move.
  void RemoveRecord(ModuleRecord* record);

  RecordList records_;

private:
  friend class ModuleRecord;

  ZCreationContext creationContext_;
  uint8_t engineOptions_ = kImportOption | kAttachOption;
  bool allMeters_ = false;
  // Some record's meter is offered to the host (RegisterParameters): the latest table
  // build's answer, which every block reads, and the build's own under the table lock.
  std::atomic<bool> metersToHost_{false};
  bool metersOffered_ = false;
};
