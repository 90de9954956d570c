/*
 * Hangs a preset group on a panel under one key and finds it again there.
 */
#include "plugin/editor/ZPanelPresetGroup.h"

#include "plugin/parameters/ZParameter.h"

ZPanelPresetGroup::ZPanelPresetGroup(ZParameter* panel, const ZString& category, int32_t option)
    : panel_(panel), category_(category), option_(option) {}

ZPanelPresetGroup* ZPanelPresetGroup::Attach(ZParameter& panel, const ZString& category, int32_t option) {
  auto* group = new ZPanelPresetGroup(&panel, category, option);
  if (panel.SetAttachment(kAttachmentKey, group, true)) return group;
  // The panel took no ownership, so the group is deleted here.
  delete group;
  return nullptr;
}

ZPanelPresetGroup* ZPanelPresetGroup::Of(const ZParameter& panel) {
  // An attachment of another type gives null.
  return dynamic_cast<ZPanelPresetGroup*>(panel.GetAttachment(kAttachmentKey));
}
