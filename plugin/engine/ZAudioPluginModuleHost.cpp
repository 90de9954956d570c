/*
 * Looks up module types in a catalogue by id, by their other names or through an alias table, and
 * passes modulation-context calls on to the engine's modules. A trigger call writes a triggered
 * byte into the context part of each work item it reaches, and the notification calls read that
 * byte to choose which modules hear about the note. Both compare the context's graph version
 * first, so a context made for another work list does not reach the modules.
 */
#include "plugin/engine/ZAudioPluginModuleHost.h"
#include "plugin/engine/ZModuleLocks.h"

#include <algorithm>

#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "plugin/engine/ZAudioPluginWithFXModuleRecord.h"

ZAudioPluginModuleHost::ZAudioPluginModuleHost(const ZString& id, const ZCreationContext& context)
    : ZAudioPluginWithFX(id, context) {}

ZAudioPluginModuleHost::~ZAudioPluginModuleHost() {
  // The teardown: no deferred rebuild lists the records from here on. The records hold
  // pointers to the entries: they go first.
  CloseDeferredRequests();
  // Members of this class are destroyed before the base destructor runs, so leaving the records to
  // ~ZAudioPluginWithFX would delete the entries first. When the base calls this again, it finds
  // the list empty and returns.
  DeleteRecords();
  bandModuleAliases_.Clear();
  moduleAliases_.Clear();
  catalogue_.clear();
}

const ZModuleInfo* ZAudioPluginModuleHost::FindModuleInfo(const ZString& name) const {
  for (const auto& entry : catalogue_)
    if (CompareTextNoCase(entry->name, name) == 0) return entry.get();
  // A separate loop, not one combined test: an id match late in the catalogue must beat a short or
  // long name in an earlier entry.
  for (const auto& entry : catalogue_)
    if (CompareTextNoCase(entry->shortName, name) == 0 || CompareTextNoCase(entry->longName, name) == 0)
      return entry.get();
  return nullptr;
}

const ZModuleInfo* ZAudioPluginModuleHost::FindModuleInfoOrAlias(const ZString& name) const {
  if (const ZModuleInfo* found = FindModuleInfo(name)) return found;
  ZStringMap& aliases = const_cast<ZStringMap&>(moduleAliases_);
  ZString key = name;
  // The step limit also ends a loop that never comes back to `name`, such as A to B, B to C, C to
  // B, when none of them is in the catalogue.
  for (size_t step = 0; step < catalogue_.size(); ++step) {
    const ZString* alias = aliases.Find(key);
    if (!alias) return nullptr;
    key = *alias;
    if (CompareTextNoCase(key, name) == 0) return nullptr;
    if (const ZModuleInfo* found = FindModuleInfo(key)) return found;
  }
  return nullptr;
}


bool ZAudioPluginModuleHost::TriggerModulationContext(const ZMIDINoteEvent& event, ZModulationContextPart* part) {
  auto* context = static_cast<ZModulationContext*>(part);
  if (!context || context->graphVersion != GetGraphVersion()) return false;
  // The smaller of the two counts keeps Part(i) within the parts the context holds.
  const int32_t n = std::min(GetProcessorCount(), context->count);
  if (n < 1) return true;
  for (int32_t i = 0; i < n; ++i) {
    ModuleRecord* record = GetProcessorModule(i);
    if (!record) continue;
    ZAudioPlugin& module = *record->GetModule();
    ZModuleLocks locks(module);
    if (!locks.Held()) return false;
    ZModulationContextPart& p = context->Part(i);
    if (AcceptsNote(i, event, context)) {
      // Set before the call, so the module sees its part as triggered; a refusal takes it back.
      p.triggered = true;
      if (!module.TriggerModulationContext(event, &p)) p.triggered = false;
    } else {
      p.triggered = false;
    }
  }
  return true;
}

void ZAudioPluginModuleHost::Notify(int32_t which, const ZMIDINoteEvent& event, ZModulationContextPart* part) {
  auto* context = static_cast<ZModulationContext*>(part);
  if (!context || context->graphVersion != GetGraphVersion()) return;
  const int32_t n = std::min(GetProcessorCount(), context->count);
  for (int32_t i = 0; i < n; ++i) {
    ModuleRecord* record = GetProcessorModule(i);
    if (!record) continue;
    ZAudioPlugin& module = *record->GetModule();
    ZModuleLocks locks(module);
    if (!locks.Held()) continue;
    ZModulationContextPart& p = context->Part(i);
    if (!p.triggered) continue;
    switch (which) {
      case 1: module.NotifyModulationContext1(event, &p); break;
      case 2: module.NotifyModulationContext2(event, &p); break;
      case 3: module.NotifyModulationContext3(event, &p); break;
      default: module.NotifyModulationContext4(event, &p); break;
    }
  }
}

void ZAudioPluginModuleHost::NotifyModulationContext1(const ZMIDINoteEvent& e, ZModulationContextPart* c) { Notify(1, e, c); }
void ZAudioPluginModuleHost::NotifyModulationContext2(const ZMIDINoteEvent& e, ZModulationContextPart* c) { Notify(2, e, c); }
void ZAudioPluginModuleHost::NotifyModulationContext3(const ZMIDINoteEvent& e, ZModulationContextPart* c) { Notify(3, e, c); }
void ZAudioPluginModuleHost::NotifyModulationContext4(const ZMIDINoteEvent& e, ZModulationContextPart* c) { Notify(4, e, c); }

void ZAudioPluginModuleHost::PrepareModulatedBlock(int32_t value) {
  ParametersChangedIfFlagged();
  for (int32_t i = 0; i < GetProcessorCount(); ++i)
    if (ModuleRecord* record = GetProcessorModule(i)) record->GetModule()->PrepareModulatedBlock(value);
}
