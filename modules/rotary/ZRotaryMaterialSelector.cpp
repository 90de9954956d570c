/*
 * Sets the selector up and looks up option contents, answering with an empty content when the
 * list, the index or the item is missing.
 */
#include "modules/rotary/ZRotaryMaterialSelector.h"

void ZRotaryMaterialSelector::Init(ZParameterGroup* owner, const ZString& id, const ZString& name, ZString help,
                                   int32_t index) {
  ZParameterSelector::Init(owner, name, id, help, index);
  // Keeps the upper three option bits and replaces the lower five.
  SetSelectorOptions(uint8_t((GetSelectorOptions() & 0xE0) | 0x15));
  contents = nullptr;
}

ZContentRef ZRotaryMaterialSelector::GetOptionContent(int32_t i) const {
  if (contents && i >= 0 && i < contents->Count() && (*contents)[i]) return (*contents)[i]->content;
  return ZContentRef(ZString(), 0);
}
