// ZParameterIntOff.h
//
// An integer parameter whose lowest value reads "Off" (a multiparameter's Step count, the
// arpeggiator's counts): 1..1000 shows "Off", "2", "3" ...; typing "Off" picks the
// minimum.
//
//   ZParameterIntOff steps;
//   steps.Value().SetRange(1, 1000);
//   steps.GetText();                          // "Off" at 1
//
// Texts belong to the GUI and host threads and allocate.
#pragma once

#include "plugin/parameters/ZParameterInt.h"

class ZParameterIntOff : public ZParameterInt {
public:
  ZParameterIntOff() = default;

  // The text shown at the minimum ("Off" unless changed).
  const ZString& GetOffText() const { return offText_; }
  void SetOffText(const ZString& text) { offText_ = text; }

  ZString GetText() const override;
  // The off text for positions up to 1e-10, else the integer's text.
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;

private:
  ZString offText_{"Off"};
};
