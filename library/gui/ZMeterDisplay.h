// ZMeterDisplay.h
//
// The display window of a modulator's meter set: the set asks it whether it is shown (its
// per-block update only feeds a display that shows), and a meter that offers a view of
// its own gets its view control here, added to the display's last layout.
//
//   auto* display = new ZMeterDisplay(section, "Meters");
//   new ZLayout(display);                        // where the views go
//   meters.SetWindow(display);
//   meters.AddMeter(new ScopeMeter);             // a ZMeterItem and a ZMeterViewSource
//
// GUI thread. The set keeps a pointer to the display: clear it (SetWindow(nullptr)) before
// the display goes.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/modulation/ZMeters.h"

// A meter item that shows itself in a control of its own.
class ZMeterViewSource {
public:
  virtual ~ZMeterViewSource() = default;
  // A new control under `parent` (owned by it), or null for none.
  virtual ZControl* CreateViewControl(ZControl* parent) = 0;
};

class ZMeterDisplay : public ZControl, public ZMeterWindow {
public:
  ZMeterDisplay(ZControl* parent, const ZString& id);

  // Shown: the control and every parent visible.
  bool IsShown() const override { return IsReallyVisible(); }
  // A meter offering a view that is a ZMeterViewSource: its control, in the last layout
  // (a child in no layout when the display has none).
  void AddMeterView(ZMeterItem& meter) override;
};
