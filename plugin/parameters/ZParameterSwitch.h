// ZParameterSwitch.h
//
// An on/off switch ("Enabled", "Bypass", "Freeze"): its state changes through
// SetValueNormalized, which posts the change and also notifies at once.
//
//   ZParameterSwitch bypass;
//   bypass.SetValueNormalized(1.0);
#pragma once

#include "library/core/string/ZHashedString.h"
#include "plugin/parameters/ZOnOffParameter.h"

class ZVariant;

class ZParameterSwitch : public ZOnOffParameter {
public:
  ZParameterSwitch() = default;

  // Set-up: registers the parameter (ZParameter::Register), sets the immediate flag,
  // starts default and state at `on`, sets the switch options (0x8, and 0x1 with `flag`,
  // else 0x4; the top four bits kept) and the switch mode (1 for momentary kinds such as
  // "Mute", "Solo" and "Freeze"). Allocates.
  void Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help, bool on, int32_t mode,
            bool flag);

  int32_t GetType() const override { return 4; }
  void Store(const ZXMLStoreContext& context, bool full) override { StoreState(context, full); }
  // Keyed storage with a caller's default: saving writes the state as an 8-bit 0 or 1
  // unless it equals `fallback` (a stale attribute goes); loading takes the stored state,
  // or `fallback` when the key is missing, without notifying.
  void StoreValue(const ZXMLStoreContext& context, const ZHashedString& key, bool fallback);
  // StoreValue's load from an attribute the caller found (null when the key is missing).
  void LoadValue(const ZVariant* stored, bool fallback);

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
