/*
 * Saving and loading both run the object's own Store on the preset element, and a refused base
 * save returns before Store writes anything.
 */
#include "library/io/xml/ZSettingsObject.h"

#include "library/io/xml/ZXMLStoreContext.h"

bool ZSettingsObject::SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) {
  if (!ZPresetObject::SavePreset(preset, index, owner, silent, name)) return false;
  Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &preset});
  return true;
}

bool ZSettingsObject::LoadPreset(ZXMLNode& preset, ZControl* /*parent*/) {
  Store(ZXMLStoreContext{0, &preset});
  return true;
}
