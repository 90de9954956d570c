// ZPanelPresetGroup.h
//
// A panel's own preset group: the preset category the panel's presets belong to and the
// option value that tells the preset manager how to handle them. It attaches itself to
// the panel item, which owns it from then on (an object the panel held under the same
// key is deleted). The preset manager that lists, saves and loads the group's presets
// joins with the editor; until then the group only records what it was made with.
//
//   ZPanelPresetGroup::Attach(bandPanel, ZString("ZRotaryBand"), 7);   // the panel owns it
//   ZPanelPresetGroup::Of(bandPanel)->GetCategory();                // "ZRotaryBand"
//
// Set-up thread; allocates.
#pragma once

#include "library/core/string/ZString.h"
#include "library/io/xml/ZPresetObject.h"

#include <cstdint>

class ZParameter;

class ZPanelPresetGroup : public ZPresetObject {
public:
  // The attachment key under which panels hold their group.
  static constexpr int32_t kAttachmentKey = 0x50475250;  // "PRGP"

  // Makes a group and attaches it to `panel`; null (nothing made) when the panel has no
  // free attachment slot.
  static ZPanelPresetGroup* Attach(ZParameter& panel, const ZString& category, int32_t option);

  // The group attached to `panel`, or null.
  static ZPanelPresetGroup* Of(const ZParameter& panel);

  const ZString& GetCategory() const { return category_; }
  int32_t GetOption() const { return option_; }
  ZParameter* GetPanel() const { return panel_; }

private:
  ZPanelPresetGroup(ZParameter* panel, const ZString& category, int32_t option);

  ZParameter* panel_;
  ZString category_;
  int32_t option_;
};
