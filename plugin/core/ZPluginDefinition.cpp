#include "plugin/core/ZPluginDefinition.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"

ZPluginDefinition::ZPluginDefinition() { AddPresetId(ZString()); }

void ZPluginDefinition::AddPresetId(const ZString& id) {
  presetIds.Add(id);
  for (int slot = 0; slot < 2; ++slot) {
    folders[slot].Add(ZString());
    names[slot].Add(ZString("INIT"));
  }
}

int32_t ZPluginDefinition::GetPresetIdIndex(const ZString& id) const {
  for (int32_t i = 0; i < presetIds.Count(); ++i) {
    if (CompareTextNoCase(presetIds[i], id) == 0) return i;
  }
  throw ZException(ZString("Unknown preset ID."));
}

void ZPluginDefinition::SizeSlotValues(int32_t count) {
  if (count < 0) count = 0;
  for (auto& values : slotValues) values.assign(size_t(count), 0.0);
}
