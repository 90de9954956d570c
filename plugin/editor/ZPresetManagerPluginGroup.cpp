/*
 * Hands a new preset manager to its panel and carries the current preset's path and name to and
 * from a store context.
 */
#include "plugin/editor/ZPresetManagerPluginGroup.h"

#include "library/io/xml/ZCurrentPreset.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterPanel.h"

ZPresetManagerPluginGroup::ZPresetManagerPluginGroup(ZParameterPanel* panel, const ZString& presetType, void* target)
    : ZPresetManagerPluginGroupBase(panel, target) {
  SetPresetType(this, presetType, nullptr, ZString());
  // The panel owns its manager; the one it had goes.
  if (panel) panel->SetGroupPresets(this);
}

ZPresetManagerPluginGroup::~ZPresetManagerPluginGroup() = default;

void ZPresetManagerPluginGroup::StoreCurrentPreset(const ZXMLStoreContext& context) {
  ZString id = GetCurrentPresetPath(), name = GetCurrentPresetName();
  // On a load this replaces both locals, so the manager takes them over afterwards; on a save they
  // are just read.
  ZCurrentPreset::Store(context, id, name);
  if (context.IsLoading()) SetCurrentPreset(id, name);
}
