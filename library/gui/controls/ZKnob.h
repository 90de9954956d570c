// ZKnob.h
//
// The knob: a control bound to a value, with a key and wheel repeat interval of 1000
// divided by the value's number of steps (at least 1), its own label content and control
// type 14 ("knob"; a "rotator" element makes it 13). This is its least form: binding,
// interval and label; dragging and painting come with the value controls.
//
//   ZKnob* knob = dialog->CreateKnob(ZString("Gain"), ZString("Gain"), &gain, 0);
//
// The value classes live above the toolkit; their layer installs how many steps a value
// has (SetStepCounter). GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/io/ui/ZContentRef.h"

class ZValueBase;

// What AddKnob builds a knob from.
struct ZKnobDescription {
  ZContentRef label;
  ZString id;
  ZValueBase* value = nullptr;
  uint8_t flag = 0;
};

class ZKnob : public ZControl {
public:
  ZKnob(ZControl* parent, const ZString& id, ZValueBase* value, int32_t flag);

  // Takes the label content: a private copy with format byte 25 (a new empty one for
  // none), then invalidates.
  void SetLabel(const ZContentRef& content);
  const ZContentRef& GetLabel() const { return label_; }

  // The number of steps of a bound value (0: none).
  static void SetStepCounter(int32_t (*counter)(const ZValueBase* value));
  static int32_t RepeatIntervalFor(const ZValueBase* value);

  ZValueBase* value;
  int32_t flag;
  int32_t repeatInterval;

private:
  ZContentRef label_;
};
