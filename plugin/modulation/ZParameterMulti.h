// ZParameterMulti.h
//
// The kind of a multiparameter's Value parameter: a 0..1 number that answers its name,
// help, host steps and texts (through its ZMultiValue) by asking its multiparameter. Its quiet setter also moves
// the transition position of a Switch multiparameter without a switch time, and the host
// sees its value quantised to the steps it reports.
//
//   multi.Value.SetNormalizedQuiet(0.7);      // the editor's value
//   multi.Value.GetItemCount();               // 2 in Switch mode
//
// The setters and GetAutomationValue never allocate (audio thread); names and texts
// belong to the GUI and host threads.
#pragma once

#include "plugin/modulation/ZMultiValue.h"
#include "plugin/parameters/ZValueParameter.h"

class ZMultiParameter;

class ZParameterMulti : public ZValueParameterT<ZMultiValue> {
public:
  explicit ZParameterMulti(ZMultiParameter& owner);

  ZMultiParameter& GetMultiParameter() const { return owner_; }

  // False when the value is within 1e-8 of n; otherwise a Switch multiparameter without
  // switch time takes n as its transition position, then the value takes n.
  bool SetNormalizedQuiet(double n) override;
  bool SetValueNormalized(double n) override;
  // The value's position, quantised to the host steps when they are 3 or more.
  double GetAutomationValue() const override;
  // The embedded value's normalised position, never quantised to the host steps: what an
  // mpN reference of a link expression reads.
  double GetEmbeddedNormalized() const;
  // Host steps: 2 in Switch and Trigger mode; banks (+1 cyclic) for a bank selector in
  // Banks mode; Step count when 3 or more; else 0 (continuous).
  int32_t GetItemCount() const override;
  ZString GetHelpText() const override;
  bool HasDynamicName() const override;
  // Grouped: Name, or Group -> Name. Plain: empty for a name starting with "*", else
  // Name with " (Group)".
  ZString GetDynamicName(bool grouped) const override;
  ZString GetDisplayName(bool shortName) const override;

  // Limits x to the range and makes it the processing number and the value (both
  // changed), without notifying.
  void Write(double x) {
    if (!processing_.IsHeld()) {
      SetBoth(x);
      return;
    }
    // A walk's own recall holds the rest mark both numbers move (ZMultiParameter::WatchRest):
    // the same writes, without asking per number.
    x = InRange(x);
    processing_.WriteHeld(x);
    value_.GetStorage().ChangeHeld(x);
  }

private:
  ZMultiParameter& owner_;
};
