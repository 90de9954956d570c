// ZPresetBarButton.h
//
// The "Presets" button of a preset bar: a sub-control of the bar's parent (caption and icon
// in the sub-control's own fields) that announces its own destruction, so the bar forgets
// its buttons before they go.
//
//   auto* button = new ZPresetBarButton({&bar, ZString("Presets"), &icon});
//   button->destroyedEvent.Subscribe(&bar, &ZPresetBar::OnPresetBarDestroyed);
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEvent.h"
#include "library/gui/controls/ZSubControl.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>

class ZPresetBar;
class ZPresetBarButton;

struct ZPresetBarButtonEvent {
  ZEventQueue* queue;
  ZPresetBarButton* button;
  intptr_t value;
};

class ZPresetBarButton : public ZSubControl {
public:
  struct Description {
    ZPresetBar* manager;
    ZString caption;
    const ZContentRef* icon;
  };

  explicit ZPresetBarButton(Description description);
  // Announces the destruction first, while the button is whole; nothing thrown leaves it.
  ~ZPresetBarButton() override;

  ZPresetBar* manager;
  ZEventT<ZPresetBarButtonEvent> destroyedEvent;
};
