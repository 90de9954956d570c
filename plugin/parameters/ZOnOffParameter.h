// ZOnOffParameter.h
//
// The on/off state shared by switches and panels: a bool bound through a storage record
// (its own or an outside one), a default, "On"/"Off" texts, positions 0 and 1 (0.5 and
// above is on) and the store of the state as an 8-bit 0 or 1.
//
//   ZParameterSwitch freeze;
//   freeze.SetValueNormalized(1.0);            // on; posts the change
//   freeze.TextToNormalized("Off");            // 0
//
// Changes post to the GUI queue; Store and texts belong to the GUI and storage paths.
#pragma once

#include "plugin/parameters/ZParameter.h"
#include "plugin/parameters/ZValueStorage.h"

class ZOnOffParameter : public ZParameter {
public:
  ~ZOnOffParameter() override;

  // On for n >= 0.5; false when that is the state already.
  bool SetValueNormalized(double n) override;
  // The state alone, without posting or StateChanged.
  bool SetNormalizedQuiet(double n) override;
  double GetNormalized() const override { return GetAutomationValue(); }
  double GetAutomationValue() const override { return state_.Get() ? 1.0 : 0.0; }
  double GetDefaultNormalized() const override { return default_ ? 1.0 : 0.0; }
  int32_t GetItemCount() const override { return 2; }
  ZString GetText() const override;
  ZString NormalizedToText(double n) const override;
  // 0 for "0" and "Off" (case and accents ignored), 1 for any other text.
  double TextToNormalized(const ZString& text) const override;

  bool IsOn() const { return state_.Get(); }
  // Writes the state (changed flag set); true when it changed.
  bool SetOn(bool on);
  bool GetDefault() const { return default_; }
  void SetDefault(bool on) { default_ = on; }
  ZBoolStorage& GetState() { return state_; }
  // Binds the state to a bool owned elsewhere (copying the record's rule).
  void BindState(const ZBoolStorage& record) { state_ = record; }

  // Attaches an object owned by the parameter (the previous one is deleted).
  void SetOwnedObject(ZPresetObject* object);
  ZPresetObject* GetOwnedObject() const { return ownedObject_; }

protected:
  ZOnOffParameter() = default;
  // Saves the state as 0 or 1 under the "#" name unless full is false and it is the
  // default; loads it (non-zero is on; the default when missing).
  void StoreState(const ZXMLStoreContext& context, bool full);
  // Runs after a change made by SetValueNormalized, before it returns.
  virtual void StateChanged() {}
  // Set-up: default and state become `on` (state changed flag set).
  void StartState(bool on) {
    default_ = on;
    state_.Write(on);
  }

  ZBoolStorage state_{false, true};
  bool default_ = false;

private:
  ZPresetObject* ownedObject_ = nullptr;
};
