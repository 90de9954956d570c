/*
 * Turns one panel's parameter values into a preset element and back by asking the panel's owner
 * group to store them. Loading first takes a snapshot through the same group call, so a throw
 * halfway can be undone from it.
 */
#include "plugin/editor/ZPresetManagerPluginGroupBase.h"

#include "library/core/string/ZException.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterGroup.h"
#include "plugin/parameters/ZParameterPanel.h"

bool ZPresetManagerPluginGroupBase::SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent,
                                               const ZString& name) {
  ZParameterGroup* group = panel_ ? panel_->GetOwner() : nullptr;
  // Checked before the names are handled, so nobody is asked for a name that could not be used.
  if (!group) return false;
  if (!ZPresetObject::SavePreset(preset, index, owner, silent, name)) return false;
  return group->StorePanel(panel_, ZXMLStoreContext{ZXMLStoreContext::kSave, &preset});
}

bool ZPresetManagerPluginGroupBase::LoadPreset(ZXMLNode& preset, ZControl*) {
  ZParameterGroup* group = panel_ ? panel_->GetOwner() : nullptr;
  if (!group) return false;
  bool loaded = false;
  // The run as it stands, so that a damaged preset leaves the panel's values as they were.
  ZXMLNode before(ZString("preset"));
  try {
    group->StorePanel(panel_, ZXMLStoreContext{ZXMLStoreContext::kSave, &before});
    loaded = group->StorePanel(panel_, ZXMLStoreContext{0, &preset});
  } catch (...) {
    ZReportSystemException("ZPresetManagerPluginGroupBase::LoadPreset");
    try {
      // Putting the values back is a load too and can throw as well; its own try lets AfterLoad
      // still run.
      group->StorePanel(panel_, ZXMLStoreContext{0, &before});
    } catch (...) {
      ZReportSystemException("ZPresetManagerPluginGroupBase::LoadPreset");
    }
    loaded = false;
  }
  AfterLoad(*group);
  return loaded;
}

void ZPresetManagerPluginGroupBase::AfterLoad(ZParameterGroup& group) {
  group.MarkParametersChanged();
  group.PresetLoaded();
}
