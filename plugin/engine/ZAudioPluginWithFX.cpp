/*
 * Owns an engine's list of module records and makes the engine act as one plug-in: many calls run
 * the base version and are repeated on the module in each record. Answers such as the largest
 * block size or the ability to sleep are combined from the modules. Each module stores its
 * position in the list, and the meter reports use it to find the record again, so a change to the
 * list has to renumber the modules.
 */
#include "plugin/engine/ZAudioPluginWithFX.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "plugin/engine/ZAudioPluginWithFXModuleRecord.h"
#include "plugin/engine/ZMeterPeak.h"

#include <algorithm>
#include <limits>

namespace {

// The engine's catch-all: unlike ZGuard it reports every failure, the framework's own
// exceptions included, once with `label`, and the operation ends.
template <class Body>
void ReportingGuard(const char* label, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    // The function is noexcept, so an exception thrown by the reporting itself would end the
    // program; the inner try swallows it.
    try {
      ZReportSystemException(label);
    } catch (...) {
    }
  }
}

} // namespace

ZAudioPluginWithFX::ZAudioPluginWithFX(const ZString& id, const ZCreationContext& context)
    : ZAudioPlugin(id), creationContext_(context) {
  // The host lists its modules' parameters in its own table.
  SetHostingFlag(kHostImportsParameters, true);
}

ZAudioPluginWithFX::~ZAudioPluginWithFX() {
  // The teardown: no deferred rebuild lists the records from here on.
  CloseDeferredRequests();
  DeleteRecords();
}

void ZAudioPluginWithFX::DeleteRecords() {
  // An empty list returns before the lock is taken and leaves the parameter table as it is.
  if (records_.IsEmpty()) return;
  // A deferred build lists the records under the table lock: one running has ended, and
  // one waiting lists the records that follow (a layout load makes new ones; the gate
  // stays as it was, closed only by the teardown).
  ZScopedLock table(TableLock());
  // The table lists the records' parameters: it goes before they do.
  if (ZAudioPluginBase::GetParameterCount() > 0) ClearParameters();
  for (ModuleRecord* record : records_) delete record;
  records_.Free();
}

// Takes the record out of the list and renumbers the modules, because the meter reports look a
// record up by its module's index. Removing index 1 of three leaves the last module with index 1
// instead of 2. Nothing is deleted in this method.
void ZAudioPluginWithFX::RemoveRecord(ModuleRecord* record) {
  for (int32_t i = 0; i < records_.Count(); ++i) {
    if (records_[i] != record) continue;
    records_.RemoveAt(i, true);
    break;
  }
  for (int32_t i = 0; i < records_.Count(); ++i)
    if (ZAudioPlugin* module = records_[i]->GetModule()) module->SetIndexInParent(i);
}

void ZAudioPluginWithFX::DestroyParameters() {
  ZAudioPlugin::DestroyParameters();
  DeleteRecords();
}

void ZAudioPluginWithFX::Reinitialize() {
  for (ModuleRecord* record : records_) record->GetModule()->Reinitialize();
  ZAudioPlugin::Reinitialize();
}

void ZAudioPluginWithFX::FlushEditorUpdate() {
  for (ModuleRecord* record : records_) record->GetModule()->FlushEditorUpdate();
  ZAudioPlugin::FlushEditorUpdate();
}

void ZAudioPluginWithFX::Setup_Locked() {
  ZAudioPlugin::Setup_Locked();
  for (int32_t i = 0; i < records_.Count(); ++i) {
    // The index comes before the module's set-up, so a meter report made from there on already
    // finds its record.
    records_[i]->GetModule()->SetIndexInParent(i);
    records_[i]->SetupModule();
  }
  ModulesSetUp();
}

void ZAudioPluginWithFX::ReportHandedOverTree() {
  ZAudioPlugin::ReportHandedOverTree();
  for (ModuleRecord* record : records_)
    if (ZAudioPlugin* module = record->GetModule()) module->ReportHandedOverTree();
}

void ZAudioPluginWithFX::DropHandedOverTree() {
  ZAudioPlugin::DropHandedOverTree();
  for (ModuleRecord* record : records_)
    if (ZAudioPlugin* module = record->GetModule()) module->DropHandedOverTree();
}

void ZAudioPluginWithFX::ForgetParkedTree() {
  ZAudioPlugin::ForgetParkedTree();
  for (ModuleRecord* record : records_)
    if (ZAudioPlugin* module = record->GetModule()) module->ForgetParkedTree();
}

void ZAudioPluginWithFX::ProcessUpdate() {
  // One guard covers the whole round: a module that throws ends it, and the modules after it and
  // the meters get no update in this call.
  ReportingGuard("ZAudioPluginWithFX::ProcessUpdate", [&] {
    ZAudioPlugin::ProcessUpdate();
    for (ModuleRecord* record : records_) record->GetModule()->ProcessUpdate();
    ShowRecordMeters();
  });
}

void ZAudioPluginWithFX::ResetState() {
  for (ModuleRecord* record : records_) record->GetModule()->ResetState();
  ZAudioPlugin::ResetState();
}

void ZAudioPluginWithFX::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  // What this build offers the host, stored once: blocks read it meanwhile.
  metersOffered_ = false;
  for (ModuleRecord* record : records_) {
    record->RegisterParameters(*this, record->GetFullName());
    ImportModuleParameters(*record->GetModule(), record->GetFullName(), (engineOptions_ & kImportOption) != 0);
  }
  // The release store pairs with the acquire load in UpdateMetersShown.
  metersToHost_.store(metersOffered_, std::memory_order_release);
}

bool ZAudioPluginWithFX::UpdateMultiParameters() {
  bool changed = ZAudioPlugin::UpdateMultiParameters();
  // The module call stands left of `||`: the other way round, one change would short-circuit the
  // calls to the modules after it.
  for (ModuleRecord* record : records_) changed = record->GetModule()->UpdateMultiParameters() || changed;
  return changed;
}

bool ZAudioPluginWithFX::HasParameterId(const ZString& id) {
  if (ZAudioPlugin::HasParameterId(id)) return true;
  for (ModuleRecord* record : records_)
    if (record->GetModule()->HasParameterId(id)) return true;
  return false;
}

void ZAudioPluginWithFX::AddToList(PluginList& list) {
  list.Append(this);
  // The module itself is appended without a call to its own AddToList, so a nested engine appears
  // as one item.
  for (ModuleRecord* record : records_) list.Append(record->GetModule());
}

void ZAudioPluginWithFX::InvalidateLatency() {
  ZAudioPlugin::InvalidateLatency();
  for (ModuleRecord* record : records_) record->GetModule()->InvalidateLatency();
}

void ZAudioPluginWithFX::UpdateSleepOption() {
  ZAudioPlugin::UpdateSleepOption();
  if (!HasState(kSleepEffective)) return;
  // One active module without effective sleep is enough to switch it off for the engine and wake
  // it. The loop ends there, so the modules after that one are not updated in this call. Inactive
  // records have no say.
  for (ModuleRecord* record : records_) {
    if (!record->IsActive()) continue;
    ZAudioPlugin* module = record->GetModule();
    module->UpdateSleepOption();
    if (module->HasState(kSleepEffective)) continue;
    SetState(kSleepEffective, false);
    SetAsleep(false);
    return;
  }
}

void ZAudioPluginWithFX::UpdateMaxBlockSize() {
  ReportingGuard("ZAudioPluginWithFX::UpdateMaxBlockSize", [&] {
    ZAudioPlugin::UpdateMaxBlockSize();
    int32_t size = GetMaxBlockSize();
    // The tightest limit wins: an own size of 512 with modules at 256 and 1024 gives 256. A module
    // that answers 0 still leaves a size of 1.
    for (ModuleRecord* record : records_) size = std::min(size, record->GetModule()->GetMaxBlockSize());
    SetMaxBlockSize(std::max(size, 1));
  });
}

// The longest tail among the active records, not their sum: 100 and 400 give 400, and no active
// record gives 0.
int32_t ZAudioPluginWithFX::GetSleepTail() {
  int32_t delay = 0;
  for (ModuleRecord* record : records_)
    if (record->IsActive()) delay = std::max(delay, record->GetModule()->GetSleepTail());
  return delay;
}

// Inactive, disabled and bypassed modules do not keep the engine awake. With no records the answer
// is true.
bool ZAudioPluginWithFX::CanSleep() {
  for (ModuleRecord* record : records_) {
    if (!record->IsActive() || !record->Enabled().IsOn()) continue;
    ZAudioPlugin* module = record->GetModule();
    if (!module->Bypass().IsOn() && !module->CanSleep()) return false;
  }
  return true;
}

void ZAudioPluginWithFX::ResetStatus(bool) {
  for (ModuleRecord* record : records_) record->GetModule()->ResetStatus(true);
  ZAudioPlugin::ResetStatus(true);
}

void ZAudioPluginWithFX::ShowRecordMeters() {
  for (ModuleRecord* record : records_) {
    for (int32_t m = 0; m < ModuleRecord::kMeterCount; ++m) record->Meter(m).RunShownChange();
    // A nested engine's records too: the modular engine's update does not reach its modules.
    if (auto* nested = dynamic_cast<ZAudioPluginWithFX*>(record->GetModule())) nested->ShowRecordMeters();
  }
}

// Caches the decision in allMeters_, which MeterSides then reads without touching the two atomics.
// All sides are metered while an editor is open or the host was offered the meters.
void ZAudioPluginWithFX::UpdateMetersShown() {
  allMeters_ = IsMetering() && (GetSharedContext().editorOpen.load(std::memory_order_acquire) ||
                                metersToHost_.load(std::memory_order_acquire));
}

uint8_t ZAudioPluginWithFX::MeterSides(const ModuleRecord& record) const {
  if (!IsMetering()) return 0;
  if (allMeters_) return ModuleRecord::kAllSides;
  // Meter-mode multiparameters belong to the top plug-in and may follow a nested record.
  const ZAudioPlugin* top = this;
  while (top->GetParent()) top = top->GetParent();
  // After an overflow the list of followed meters can no longer rule a side out, so all are
  // metered.
  if (top->FollowedMetersOverflow) return ModuleRecord::kAllSides;
  return record.FollowedSides(top->FollowedMeters, top->FollowedMeterCount);
}

// The index only proposes a record; the comparison with `module` rejects a stale index or a module
// that belongs elsewhere. The meter gets the smallest gain of the block: curves of 0.9, 0.5 and
// 0.8, 0.7 give 0.5.
void ZAudioPluginWithFX::ReportGainReduction(ZAudioPlugin* module, float* const* buffers, int32_t count,
                                             int32_t channels) {
  if (records_.IsEmpty() || !module) return;
  ModuleRecord* record = GetRecord(module->GetIndexInParent());
  if (!record || record->GetModule() != module || !record->BeginMeters(ModuleRecord::kDetectorSide, MeterSides(*record))) return;
  double gain = 1.0;
  if (buffers && count >= 1) {
    float smallest = std::numeric_limits<float>::infinity();
    bool any = false;
    for (int32_t k = 0; k < channels; ++k) {
      const float* curve = buffers[k];
      if (!curve) continue;
      for (int32_t i = 0; i < count; ++i) smallest = std::min(smallest, curve[i]);
      any = true;
    }
    // Without a single usable curve `smallest` is still infinity, so the gain stays at 1.0, which
    // means no reduction.
    if (any) gain = smallest;
  }
  DecayMeterDecibel(record->Meter(ModuleRecord::kGainReduction), gain, count);
}

void ZAudioPluginWithFX::ReportLevelDetector(ZAudioPlugin* module, float* const* buffers, int32_t count,
                                             int32_t channels) {
  if (records_.IsEmpty() || !module) return;
  ModuleRecord* record = GetRecord(module->GetIndexInParent());
  if (!record || record->GetModule() != module || !record->BeginMeters(ModuleRecord::kDetectorSide, MeterSides(*record))) return;
  // Without buffers the level is 0.0, and the decay below still runs for `count` samples.
  double level = 0.0;
  if (buffers && count >= 1) level = ZMeterPeak(buffers, channels, count);
  DecayMeterExponential(record->Meter(ModuleRecord::kLevelDetector), level, count);
}

// Returns the lowest free number, ignoring case: with "comp 1" and "Comp 3" present, "Comp" gives
// "Comp 2". The loop ends because n records can block at most n candidates.
ZString ZAudioPluginWithFX::MakeUniqueName(const ZString& base) const {
  for (int64_t k = 1;; ++k) {
    ZString candidate = base;
    candidate.Append(" ");
    candidate.Append(ZString::Int(k));
    bool taken = false;
    for (const ModuleRecord* record : records_) {
      if (CompareTextNoCase(record->GetFullName(), candidate) == 0) {
        taken = true;
        break;
      }
    }
    if (!taken) return candidate;
  }
}
