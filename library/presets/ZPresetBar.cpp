/*
 * Hands clicks on the bar's buttons to the preset operations and works out wrapped list positions.
 * With null operations a click does nothing. SetPresetsButton ties the bar to the button's
 * destruction, which clears its pointers.
 */
#include "library/presets/ZPresetBar.h"

#include "library/presets/ZPresetBarOperations.h"

#include <algorithm>

ZPresetBar::ZPresetBar(ZPresetBarOperations* ops) : operations(ops) {}

int32_t ZPresetBar::AdjacentIndex(int32_t current, int32_t offset, int32_t count) {
  if (count <= 0) return -1;
  // The sum is 64-bit so it cannot overflow. With 5 presets, 0 and -1 give -1 + 500 = 499, and 499
  // % 5 = 4, the last one; an unlisted current (-1) with offset 1 gives 0.
  int64_t i = int64_t(current) + offset;
  if (i < 0) i = std::max<int64_t>(0, i + 100 * int64_t(count));
  return int32_t(i % count);
}

void ZPresetBar::OnPresetsButtonMenu(const ZControlEventInfo& click) {
  // Both nonzero answers, 1 and -1, open the window.
  if (operations && operations->ShowPresetsMenu(click.control, false) != 0)
    operations->ShowPresetsWindow(click.control, false);
}

void ZPresetBar::OnPreviousButton(const ZControlEventInfo& click) {
  if (operations) operations->LoadAdjacentPreset(click.control, -1);
}

void ZPresetBar::OnNextButton(const ZControlEventInfo& click) {
  if (operations) operations->LoadAdjacentPreset(click.control, 1);
}

void ZPresetBar::OnRandomButton(const ZControlEventInfo& click) {
  if (operations) operations->LoadRandomPreset(click.control);
}

void ZPresetBar::OnSaveButton(const ZControlEventInfo& click) {
  if (operations) operations->SaveCurrentPreset(click.control, false);
}

void ZPresetBar::SetPresetsButton(ZPresetBarButton* button) {
  presetsButton = button;
  if (button) button->destroyedEvent.Subscribe(this, &ZPresetBar::OnPresetBarDestroyed);
}

void ZPresetBar::OnPresetBarDestroyed(const ZPresetBarButtonEvent& /*event*/) {
  presetsButton = nullptr;
  // The other buttons belong to the parent control and go with it; the bar only forgets
  // them (and frees a heap list).
  buttons.Clear();
}
