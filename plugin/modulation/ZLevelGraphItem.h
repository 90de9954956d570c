// ZLevelGraphItem.h
//
// A level line of the follower's graph: a level in decibels drawn on an axis from -80 dB
// (bottom, 0) to 0 dB (top, 1). The item reads and writes the parameter number it points
// at ("LevelMin" or "LevelMax").
//
//   ZLevelGraphItem line(&levelMin.Value());
//   line.ValueToAxis(-40.0);                 // 0.5
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZValue;

class ZLevelGraphItem {
public:
  explicit ZLevelGraphItem(ZValue* value = nullptr) : value_(value) {}
  virtual ~ZLevelGraphItem() = default;

  // x dB to the axis: x * 0.0125 + 1.
  virtual double ValueToAxis(double decibels) const { return decibels * 0.0125 + 1.0; }
  // The axis back to decibels: 80 y - 80.
  virtual double AxisToValue(double y) const { return 80.0 * y - 80.0; }
  // The item's value as its value shows it (empty without one).
  virtual ZString GetValueText() const;

  ZValue* GetItemValue() const { return value_; }
  void SetItemValue(ZValue* value) { value_ = value; }
  // A detector graph's threshold line: labelled, bound to `value`, line kind 2, marker 1
  // for the lower line and 0xFF for the upper one.
  void BindLine(const char* label, ZValue* value, bool upper) {
    Label = ZString(label);
    value_ = value;
    Setting = 2;
    Marker = upper ? 0xFF : 1;
  }

  // The label and the drawing settings the owner gives (line kind 1 unless set, and a
  // marker byte: 1 for a lower line, 0xFF for an upper one).
  ZString Label;
  int32_t Setting = 1;
  double Level = 0.0;
  uint8_t Marker = 0;

private:
  ZValue* value_;
};
