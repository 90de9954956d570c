// ZParameterSwitch.h
//
// An on/off switch ("Enabled", "Bypass", "Freeze"): its state changes through
// SetValueNormalized, which posts the change and also notifies at once.
//
//   ZParameterSwitch bypass;
//   bypass.SetValueNormalized(1.0);
#pragma once

#include "plugin/parameters/ZOnOffParameter.h"

class ZParameterSwitch : public ZOnOffParameter {
public:
  ZParameterSwitch() = default;

  int32_t GetType() const override { return 4; }
  void Store(const ZXMLStoreContext& context, bool full) override { StoreState(context, full); }

  uint8_t GetSwitchOptions() const { return switchOptions_; }
  void SetSwitchOptions(uint8_t options) { switchOptions_ = options; }
  int32_t GetSwitchMode() const { return switchMode_; }
  void SetSwitchMode(int32_t mode) { switchMode_ = mode; }

protected:
  void StateChanged() override { NotifyChanged(); }

private:
  uint8_t switchOptions_ = 0;
  int32_t switchMode_ = 0;
};
