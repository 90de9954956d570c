// ZPresetBar.h
//
// What a preset manager keeps of its preset bar and runs behind its buttons: the
// "Presets" button, the list of bar buttons, and the click handlers ("Presets" in menu
// mode, "Previous", "Next", "Random", "Save"), each passing the clicked control to one
// preset operation. When the "Presets" button is destroyed the bar forgets its buttons.
//
//   ZPresetBar bar(&operations);
//   button->mouseEvents[ZControl::kLeftClick].Subscribe(&bar, &ZPresetBar::OnNextButton);
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/sync/ZEvent.h"
#include "library/gui/controls/ZControl.h"
#include "library/presets/ZPresetBarButton.h"

#include <cstdint>

class ZPresetBarOperations;
class ZSubControl;

class ZPresetBar : public ZEventReceiver {
public:
  explicit ZPresetBar(ZPresetBarOperations* operations);

  // Click handlers; the payload's control is the anchor of menus and windows.
  void OnPresetsButtonMenu(const ZControlEventInfo& click);
  void OnPreviousButton(const ZControlEventInfo& click);
  void OnNextButton(const ZControlEventInfo& click);
  void OnRandomButton(const ZControlEventInfo& click);
  // Does not catch: "No preset is selected." goes to the event dispatch.
  void OnSaveButton(const ZControlEventInfo& click);
  // The "Presets" button goes: the pointer is cleared and the button list emptied.
  void OnPresetBarDestroyed(const ZPresetBarButtonEvent& event);
  // Remembers the bar's "Presets" button and hears of its destruction.
  void SetPresetsButton(ZPresetBarButton* button);

  // The index of the preset `offset` places from `current` (-1: not listed) among
  // `count` presets: below 0 it wraps by 100 * count (at least 0), then modulo count.
  static int32_t AdjacentIndex(int32_t current, int32_t offset, int32_t count);

  ZPresetBarOperations* operations;
  ZPresetBarButton* presetsButton = nullptr;
  ZInlineArray<ZSubControl*, 8> buttons;
};
