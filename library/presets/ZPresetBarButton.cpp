/*
 * Fills the sub-control's fields from the description and raises destroyedEvent in the destructor
 * body, where the event and other members still exist.
 */
#include "library/presets/ZPresetBarButton.h"

#include "library/core/string/ZGuardReport.h"

ZPresetBarButton::ZPresetBarButton(Description description)
    : manager(description.manager) {
  caption = description.caption;
  if (description.icon) icon = *description.icon;
  state = 0;
}

ZPresetBarButton::~ZPresetBarButton() {
  ZGuardReportVoid("ZPresetBarButton::~ZPresetBarButton",
                   [&] { destroyedEvent.ExecuteImmediately(ZPresetBarButtonEvent{nullptr, this, 0}); });
}
