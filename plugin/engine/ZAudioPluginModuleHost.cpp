#include "plugin/engine/ZAudioPluginModuleHost.h"

#include "library/core/string/ZTextCompare.h"

ZAudioPluginModuleHost::ZAudioPluginModuleHost(const ZString& id, const ZCreationContext& context)
    : ZAudioPluginWithFX(id, context) {}

ZAudioPluginModuleHost::~ZAudioPluginModuleHost() {
  // The records hold pointers to the entries: they go first.
  DeleteRecords();
  bandModuleAliases_.Clear();
  moduleAliases_.Clear();
  catalogue_.clear();
}

const ZModuleInfo* ZAudioPluginModuleHost::FindModuleInfo(const ZString& name) const {
  for (const auto& entry : catalogue_)
    if (CompareTextNoCase(entry->name, name) == 0) return entry.get();
  for (const auto& entry : catalogue_)
    if (CompareTextNoCase(entry->shortName, name) == 0 || CompareTextNoCase(entry->longName, name) == 0)
      return entry.get();
  return nullptr;
}

const ZModuleInfo* ZAudioPluginModuleHost::FindModuleInfoOrAlias(const ZString& name) const {
  if (const ZModuleInfo* found = FindModuleInfo(name)) return found;
  ZStringMap& aliases = const_cast<ZStringMap&>(moduleAliases_);
  ZString key = name;
  for (size_t step = 0; step < catalogue_.size(); ++step) {
    const ZString* alias = aliases.Find(key);
    if (!alias) return nullptr;
    key = *alias;
    if (CompareTextNoCase(key, name) == 0) return nullptr;
    if (const ZModuleInfo* found = FindModuleInfo(key)) return found;
  }
  return nullptr;
}
