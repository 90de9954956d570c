/*
 * Builds, measures, orders and ticks a popup row around one preset name. The constructor fixes
 * whether the row shows its caller's content or text made from the name, and Measure goes through
 * GetContent so that size and display agree.
 */
#include "library/presets/ZPresetMenuRow.h"

#include "library/core/string/ZTextCompare.h"

ZPresetMenuRow::ZPresetMenuRow(const ZString& presetName) : ZPopupRow(ZContentRef()), name(presetName), shown_(false) {}

ZPresetMenuRow::ZPresetMenuRow(const ZContentRef& nameContent)
    : ZPopupRow(nameContent), name(nameContent.GetText()), shown_(!nameContent.IsNull()) {}

ZContentRef ZPresetMenuRow::GetContent(ZControl*, uint8_t) {
  if (shown_) return content;
  return ZContentRef(name, 24);
}

int32_t ZPresetMenuRow::Measure(ZControl* list, int32_t width, bool) {
  return MeasureContent(list, GetContent(list, GetState()), width);
}

int32_t ZPresetMenuRow::Compare(ZListItem* other) { return other ? Sign(CompareTextNoCase(name, other->GetText())) : 1; }

int32_t ZPresetMenuRow::Compare(const ZString& text) { return Sign(CompareTextNoCase(name, text)); }

bool ZPresetMenuRow::SetCheckState(int32_t state) {
  // The qualified call is needed: the SetCheck override calls this method, so a virtual call would
  // recurse without end.
  ZPopupRow::SetCheck(state);
  checkStateSet = true;
  *boundFlag = state != 0 ? 1 : 0;
  return *boundFlag != 0;
}
