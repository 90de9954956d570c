// ZEditorMeterLevel.h
//
// The level a "meter" element shows: its multiparameter's value as a span of a ZMeter,
// from the bottom up to the value, or for the "Meter down" editor modes from the value up
// to the top (a bar hanging down, as a reduction reads), in two zones split at the middle.
//
//   auto* level = new ZEditorMeterLevel(&multiparameter.Value.Value(), false);
//   level->color[0] = 0xFF3FA0A0;  level->color[1] = 0xFFE0524A;
//   meter->AddIndicator(level);                  // owned by the meter
//
// GUI thread (the value is read at every paint of the meter).
#pragma once

#include "library/gui/controls/ZMeterIndicator.h"

class ZValueBase;

class ZEditorMeterLevel : public ZMeterIndicator2 {
public:
  ZEditorMeterLevel(const ZValueBase* value, bool down) : value_(value), down_(down) {}

  // The span from the value's position (0 .. 1; a value that is not a number reads as 0).
  void Update() override;

private:
  const ZValueBase* value_;
  bool down_;
};
